#pragma once
// A drive pauses when the game's window loses the focus (another window was clicked, the
// desktop switched): the pause menu opens as with Escape, and the sound pauses with it.
// Play goes on only when the player resumes. Nothing happens while the drive is already
// paused or on the crash screen.
#include "engine/core/behaviour.h"

namespace game {

class FocusPause : public engine::Behaviour {
 public:
  void onFocus(bool focused) override;
};

}  // namespace game
