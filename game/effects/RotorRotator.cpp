#include "game/effects/RotorRotator.h"

namespace game {

void RotorRotator::onFrame() {}

}  // namespace game
