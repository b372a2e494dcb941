#pragma once
// Turns a car's wheels by the distance its object travels along its forward.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace game {

class WheelSpin : public engine::Behaviour {
 public:
  float radius = 0.32f;
  std::vector<engine::Ref<engine::SceneObject>> wheels;

  // The wheels under a car model ("Model/Wheels/Wheel 0..3").
  static WheelSpin& addTo(engine::SceneObject& model, float radius);
  float angle() const { return angle_; }

  void onEnabled() override;
  void onFrame() override;

 private:
  engine::vec3 last_{0.f};
  bool have_ = false;
  float angle_ = 0.f;  // degrees
};

}  // namespace game
