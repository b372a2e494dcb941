/*
 * Steps the pedal's angles toward its pressed pose at 100 degrees per second, 0.4 seconds from
 * upright.
 */
#include "game/driving/ButtonPress.h"

#include "engine/core/clock.h"
#include "engine/math/math.h"

namespace game {

void ButtonPress::onFrame() {
  engine::Transform& t = transform();
  t.setLocalEuler(engine::moveToward(t.localEuler(), engine::vec3(40.f, 0.f, 0.f), 100.f * clock().dt()));
  if (t.localEuler().x == 40.f) setEnabled(false);
}

}  // namespace game
