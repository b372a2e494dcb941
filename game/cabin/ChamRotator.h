#pragma once
// The cabin look-around: dragging a finger turns the camera holder up to 60 degrees
// either way (drag right looks left); a second after the last touch the view springs
// back to straight ahead. Every touch counts, also those on the driving controls.
// On a desktop the mouse dragged with its button held does the same as a finger, and a
// pair of look keys (or a game controller's right stick, as far as it leans) turns the
// view while held and lets it spring back the same way.
#include <string>

#include "engine/math/math.h"
#include "game/driving/LookAroundControls.h"

namespace game {

class ChamRotator : public LookAroundControls {
 public:
  std::string lookLeftAction = "look left";  // input actions (engine/input/input.h)
  std::string lookRightAction = "look right";
  float keyTurnSpeed = 120.f;  // degrees per second while a look key is held

  // Run time.
  float Angle = 0.f;
  float bakici = 0.f;  // smoothed angle
  float timer = 0.8f;

  void onFrame() override;

 private:
  void turn(float dAngle, float dt);
  bool mouseHeld_ = false;
  engine::vec2 lastMouse_{0.f};
};

}  // namespace game
