#pragma once
// Speed-dependent camera shake, with one-shot jolts for close passes and crashes.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/render/camera_shaker.h"

namespace game {

class PathFollover;

class shakeControl : public engine::Behaviour {
 public:
  engine::ShakeHandle shake;        // the running sustained shake (runtime)
  engine::Ref<PathFollover> myCar;  // found by the tag "Player" when unset
  float mag = 0.f;                  // the sustained shake's starting magnitude
  float rou = 0.f;                  // and roughness

  void ShakeOnce();
  void ShakeCrash();

  void onStart() override;
  void onFrame() override;

 private:
  engine::Ref<engine::CameraShaker> shaker_;
  bool lookedForCar_ = false;  // the car is looked up on the first frame only
};

}  // namespace game
