#pragma once
// Nearly stops the game (time scale 0.0001, audio paused) while its object is shown, and
// restores the time scale it found when the object goes.
#include "engine/core/behaviour.h"

namespace game {

class PauseOnShow : public engine::Behaviour {
 public:
  void onEnabled() override { PauseApp(true); }
  void onDisabled() override;

  void PauseApp(bool pause);

 private:
  void resume();

  float currentTimeScale = 1.f;  // the time scale saved when pausing
};

}  // namespace game
