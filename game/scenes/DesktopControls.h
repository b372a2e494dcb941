#pragma once
// Keyboard driving for desktop play, on top of the on-screen controls: arrows or WASD for
// gas, brake and steering (as the chosen steering method expects), Escape or P to pause,
// C for cruise control, V to detach the camera, Return or Space to continue on the crash
// screen. The headlight flash (F) and the radio (R) keys are the car's own.
//
// Steering keys work like a stick, not a switch: a held key ramps the steering in at a
// steady rate, so full lock takes fullLockSeconds(); a released key lets it back to the
// centre three times as fast; pressing the other way first runs back through the centre
// at that faster rate. The rate follows the sensitivity option ("Sens", 0 to 1). A tap
// nudges the car within its lane, a hold takes a curve.
#include "engine/core/behaviour.h"

namespace game {

class DesktopControls : public engine::Behaviour {
 public:
  static constexpr float kSlowestLock = 1.2f;  // seconds to full lock at sensitivity 0
  static constexpr float kFastestLock = 0.4f;  // and at sensitivity 1
  static constexpr float kReturnFactor = 3.f;  // back to the centre this much faster

  // Seconds a held steering key takes from the centre to full lock at this sensitivity.
  static float fullLockSeconds(float sensitivity);
  // One step of the ramp: the steering value after dt with this key direction (-1, 0, 1).
  static float ramp(float steer, int direction, float dt, float sensitivity);

  void onFrame() override;

  float keySteer() const { return steer_; }

 private:
  bool steeringByKeys_ = false;
  float steer_ = 0.f;
};

}  // namespace game
