#pragma once
// The hinged side doors of a car whose gadgets list them: Toggle() swings every door
// hinge to its open angle (about the hinge's own x axis) or back to 0 at a fixed rate,
// and switches itself off when they are there. Each door panel follows its hinge through
// a DMCSideDoor.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class SideDoors : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> Hinges;
  std::vector<float> Directions;  // per hinge, 1 or -1 (mirrored doors); 1 when missing
  float OpenAngle = 70.f;         // degrees
  float Rate = 45.f;              // degrees per second
  bool Open = false;              // the target

  void Toggle();
  float angle() const { return angle_; }

  void onFrame() override;

 private:
  float angle_ = 0.f;
};

}  // namespace game
