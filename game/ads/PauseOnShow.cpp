#include "game/ads/PauseOnShow.h"

#include "engine/audio/audio_system.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"

namespace game {

void PauseOnShow::PauseApp(bool pause) {
  if (!pause) {
    resume();
    return;
  }
  engine::AudioSystem::of(engine()).setPaused(true);
  currentTimeScale = clock().timeScale();
  // Almost stopped rather than 0, so what waits on game time still creeps on.
  clock().setTimeScale(0.0001f);
}

void PauseOnShow::onDisabled() { resume(); }

void PauseOnShow::resume() {
  engine::AudioSystem::of(engine()).setPaused(false);
  clock().setTimeScale(currentTimeScale);
}

}  // namespace game
