#include "game/traffic/follower.h"

namespace game {

void follower::onFrame() {}

}  // namespace game
