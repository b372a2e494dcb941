/*
 * Both callbacks are empty, so neither starting nor a frame changes anything.
 */
#include "game/effects/SleepwithAlpha.h"

namespace game {

void SleepwithAlpha::onStart() {}
void SleepwithAlpha::onFrame() {}

}  // namespace game
