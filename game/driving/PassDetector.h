#pragma once
// A trigger volume on one side of the player car: a traffic car sliding through it is a
// close pass, scored by the points collector on "Canvas" and felt as a camera shake.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class PointCollector;
class shakeControl;

class PassDetector : public engine::Behaviour {
 public:
  static constexpr int kLeft = -1;
  static constexpr int kRadar = 5;  // reserved for the radar penalty

  int side = 1;  // -1 left, anything else right

  // Runtime, found on "Canvas" at start; checked, so a canvas that went reads as empty.
  engine::Ref<PointCollector> mypc;  // the collector
  engine::Ref<shakeControl> mys;     // the camera shake

  void onStart() override;
  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
