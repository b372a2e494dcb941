#include "game/effects/waitndisable.h"

namespace game {

void waitndisable::onEnabled() {}
void waitndisable::onFrame() {}

}  // namespace game
