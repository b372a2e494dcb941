#include "game/effects/ShownTrace.h"

#include "engine/core/engine.h"

namespace game {

void ShownTrace::onEnabled() { engine().trace(word, object().name() + " on"); }

void ShownTrace::onDisabled() {
  // Only a hiding by the game: a scene that goes away takes its objects still shown.
  if (!object().activeSelf()) engine().trace(word, object().name() + " off");
}

}  // namespace game
