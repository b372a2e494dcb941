#pragma once
// Moves its object along a MotionPath at a constant speed, facing the way it goes.
// Steps with physics so the pace doesn't depend on the frame rate.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class MotionPath;

class FollowMotionPath : public engine::Behaviour {
 public:
  engine::Ref<MotionPath> motionPath;
  float startPosition = 0.f;  // normalised distance along the path
  float speed = 1.f;          // the path's local units per second; negative runs backwards
  bool loop = false;          // wrap around; otherwise stop at the far end

  float position() const { return uv; }  // current normalised distance

  void onStart() override;
  void onPhysicsStep() override;

 private:
  float uv = 0.f;
};

}  // namespace game
