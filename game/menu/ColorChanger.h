#pragma once
// A paint swatch in the garage: a press that began on its collider paints the car with
// the swatch's colour when it is released, unless the paint cover is up or a panel has
// frozen the garage camera.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/render/material.h"

namespace engine {
class Collider;
class Engine;
}  // namespace engine

namespace game {

class MenuEngine;

// The collider nearest the camera under the primary pointer (the main camera's view),
// or null.
engine::Collider* colliderUnderPointer(engine::Engine& e);

class ColorChanger : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> Araba;  // the garage car's paint
  std::shared_ptr<engine::Material> myMat;  // the swatch's own material, taken at start
  engine::Ref<MenuEngine> myengine;

  void onStart() override;
  void onFrame() override;

 private:
  void Paint();
  bool pressed_ = false;
};

}  // namespace game
