/*
 * A countdown refilled on each enable drains by frame time, then deactivates the object.
 */
#include "game/effects/waitndisable.h"

#include "engine/core/clock.h"

namespace game {

void waitndisable::onEnabled() { timer = kSeconds; }

void waitndisable::onFrame() {
  if (timer > 0.f) {
    timer -= clock().dt();
    return;
  }
  object().setActive(false);
}

}  // namespace game
