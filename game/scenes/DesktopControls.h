#pragma once
// Keyboard driving for desktop play, on top of the on-screen controls: arrows or WASD for
// gas, brake and steering (as the chosen steering method expects), Escape or P to pause,
// C for cruise control, V to detach the camera, Return or Space to continue on the crash
// screen. The headlight flash (F) and the radio (R) keys are the car's own.
#include "engine/core/behaviour.h"

namespace game {

class DesktopControls : public engine::Behaviour {
 public:
  float tiltPerSecond = 2.f;  // how fast a held steering key leans the simulated tilt
  void onFrame() override;

 private:
  bool steeringByKeys_ = false;
  float tilt_ = 0.f;
};

}  // namespace game
