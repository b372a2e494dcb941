/*
 * Places its object on the path, then advances percent, restarting past 1.
 */
#include "game/traffic/follower.h"

#include "engine/core/clock.h"

namespace game {

void follower::onFrame() {
  engine::putOnPath(object(), path, percent);
  percent += 0.1f * clock().dt();
  if (percent > 1.f) percent = 0.f;
}

}  // namespace game
