#include "game/driving/HudButtonRotator.h"

#include "engine/core/clock.h"
#include "engine/math/math.h"

namespace game {
namespace {
// One request: turn toward (0, 0, angle); true once there.
bool turnToward(engine::Transform& t, float angle, float step) {
  t.setLocalEuler(engine::moveToward(t.localEuler(), engine::vec3(0.f, 0.f, angle), step));
  return t.localEuler().z == angle;
}
}  // namespace

void HudButtonRotator::onFrame() {
  // Unscaled: the menu button turns while the game is paused.
  const float step = 500.f * clock().unscaledDt();
  engine::Transform& t = transform();
  if (Up && turnToward(t, 90.f, step)) {
    Up = false;
    setEnabled(false);
  }
  if (Reverse && turnToward(t, 180.f, step)) {
    Reverse = false;
    setEnabled(false);
  }
  if (Open && turnToward(t, 0.f, step)) {
    Open = false;
    setEnabled(false);
  }
}

}  // namespace game
