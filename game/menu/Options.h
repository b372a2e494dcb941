#pragma once
// The options panel of the menu and of the play scene: steering method, graphics
// quality, sensitivity, hands, mirrors, mute, and the radio station list. Every choice is
// stored at once and applied to the running scene.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class UiSlider;
}

namespace game {

class PickColor;

class Options : public engine::Behaviour {
 public:
  std::vector<engine::Ref<PickColor>> Controllers;  // per steering method, in method order
  std::vector<engine::Ref<PickColor>> Qualities;    // per quality index
  engine::Ref<engine::UiSlider> Sensitivity;
  engine::Ref<PickColor> Hands, Mirrors, Mute;
  engine::Ref<engine::SceneObject> RadioStations;  // the station list panel

  void PickController(int method);
  void PickQuality(int qual);
  void SensDepolizer();
  void ToggleHands(int x);
  void ToggleMirrors(int x);
  void ToggleMute(int x);
  void ToggleRAdioStations();

  void onStart() override;

 private:
  bool inMenu() const;
  bool inPlay() const;
  int flipped(const char* key, int x);
};

}  // namespace game
