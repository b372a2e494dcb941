#include "game/effects/Scaler.h"

namespace game {

void Scaler::onStart() {}

}  // namespace game
