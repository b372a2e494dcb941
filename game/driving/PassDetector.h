#pragma once
// A trigger volume on one side of the player car: a traffic car sliding through it is a
// close pass, scored by the points collector on "Canvas" and felt as a camera shake.
#include "engine/core/behaviour.h"

namespace game {

class PointCollector;
class shakeControl;

class PassDetector : public engine::Behaviour {
 public:
  static constexpr int kLeft = -1;
  static constexpr int kRadar = 5;  // reserved for the radar penalty

  int side = 1;  // -1 left, anything else right

  PointCollector* mypc = nullptr;  // runtime: the collector on "Canvas"
  shakeControl* mys = nullptr;     // runtime: the camera shake on "Canvas"

  void onStart() override;
  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
