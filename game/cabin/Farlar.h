#pragma once
// Pop-up headlights. Each time the component is switched on the lights flip: going up
// they swing the beams out and back, then turn the lenses down and up, one phase per
// frame, and switch the component off; going down they drop at once. The scene adds it
// switched off (headlights down).
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class Material;
}

namespace game {

class Farlar : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> Beams;      // two; the second mirrors the first
  std::vector<engine::Ref<engine::SceneObject>> Mercekler;  // two lenses, turning together
  float acilmaacisi = 30.f;                                 // beam swing, degrees
  float indirmeacisi = 30.f;                                // lens turn, degrees
  std::shared_ptr<engine::Material> Mercek;                 // lens: white when on, grey when off

  // Run time.
  bool open = false;
  bool ac = false, topla = false, indir = false, kaldir = false;
  float acilma = 0.f, indirme = 0.f;

  void onEnabled() override;
  void onFrame() override;

 private:
  void showBeams(bool shown);
  void pose();
};

}  // namespace game
