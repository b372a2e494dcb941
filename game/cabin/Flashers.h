#pragma once
// One group of hazard lamps that light one after another and go dark together.
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace game {

class Flashers : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> FlashObjects;  // in lighting order
  std::shared_ptr<engine::Material> OpenMat;
  std::shared_ptr<engine::Material> CloseMat;
  float SlideTimer = 0.1f;  // seconds before each lamp lights

  // Starts a lighting sequence.
  void LightThem();
  // Every lamp dark at once; a sequence still running lights its remaining lamps.
  void CloseThem();

 private:
  engine::Routine Sequence();
};

}  // namespace game
