/*
 * Steps the pedal's angles back to zero at 100 degrees per second, 0.4 seconds from fully pressed.
 */
#include "game/driving/ButtonRelease.h"

#include "engine/core/clock.h"
#include "engine/math/math.h"

namespace game {

void ButtonRelease::onFrame() {
  engine::Transform& t = transform();
  t.setLocalEuler(engine::moveToward(t.localEuler(), engine::vec3(0.f), 100.f * clock().dt()));
  if (t.localEuler().x == 0.f) setEnabled(false);
}

}  // namespace game
