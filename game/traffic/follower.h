#pragma once
// Moves its object round a path at a fixed rate: a full lap every 10 seconds.
#include "engine/core/behaviour.h"
#include "engine/path/path_curve.h"

namespace game {

class follower : public engine::Behaviour {
 public:
  engine::ControlPoints path;
  float percent = 0.f;

  void onFrame() override;
};

}  // namespace game
