#pragma once
// Keyboard and game-controller driving for desktop play, on top of the on-screen controls.
// The keys are the player's bindings (KeyBindings.h; by default arrows or WASD for gas,
// brake and steering, P or Escape to pause, C cruise control, V camera, F flash, R radio,
// Q and E to look), read as input actions; Return or Space continues on the crash screen.
// A game controller: the left stick steers as far as it leans, the triggers are pedals
// as far as they are pressed, Start pauses, A continues, X flashes, Y the radio, the left
// shoulder cruise control, the right shoulder the camera, the d-pad like the arrow keys.
// Every one of them goes through what the on-screen button does. The flash, radio and
// look actions are read by the car, the radio and the cabin view themselves.
//
// Steering keys work like a stick, not a switch: a held key ramps the steering in at a
// steady rate, so full lock takes fullLockSeconds(); a released key lets it back to the
// centre three times as fast; pressing the other way first runs back through the centre
// at that faster rate. The rate follows the sensitivity option ("Sens", 0 to 1). A tap
// nudges the car within its lane, a hold takes a curve. A leaning stick steers directly.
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

  void onStart() override;
  void onFrame() override;

  float keySteer() const { return steer_; }

 private:
  void pedals();
  void steering();
  bool steeringByKeys_ = false;
  float steer_ = 0.f;
  float gas_ = 0.f, brake_ = 0.f;  // the pedals as the keys and triggers hold them
};

}  // namespace game
