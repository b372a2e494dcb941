#pragma once
// Turns its object about its own up axis at a constant rate.
#include "engine/core/behaviour.h"

namespace game {

class RotorRotator : public engine::Behaviour {
 public:
  float rotateVal = 90.f;  // degrees per second

  void onFrame() override;
};

}  // namespace game
