#include "game/effects/LoseAlpha.h"

namespace game {

void LoseAlpha::onStart() {}
void LoseAlpha::onFrame() {}

}  // namespace game
