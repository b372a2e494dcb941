#pragma once
// The HUD's side-menu button: turns to 90 (folded), 180 (open) or 0 degrees on request.
// Runs on unscaled time so it still turns while the game is paused.
#include "engine/core/behaviour.h"

namespace game {

class HudButtonRotator : public engine::Behaviour {
 public:
  bool Up = false;       // toward (0, 0, 90)
  bool Reverse = false;  // toward (0, 0, 180)
  bool Open = false;     // toward (0, 0, 0)

  void onFrame() override;
};

}  // namespace game
