#include "game/menu/RadioButtonSlider.h"

#include "engine/core/clock.h"
#include "engine/math/math.h"

namespace game {

void RadioButtonSlider::onFrame() {
  const engine::vec3 target = Sleep ? engine::vec3(0.f, 115.f, 0.f) : engine::vec3(0.f);
  engine::Transform& t = transform();
  // Only the height decides: the buttons only ever slide vertically.
  if (t.localPosition().y == target.y) {
    setEnabled(false);
    return;
  }
  t.setLocalPosition(engine::moveToward(t.localPosition(), target, 500.f * clock().dt()));
}

}  // namespace game
