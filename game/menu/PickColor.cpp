/*
 * Works only during a colour change: highlightChoice enables the component, and onFrame disables
 * it once the target is reached.
 */
#include "game/menu/PickColor.h"

#include "engine/core/clock.h"
#include "engine/ui/ui_graphic.h"

namespace game {
namespace {
// Compares squared distance with a tolerance, because easing by fractions may never land exactly
// on the target.
bool sameColor(const engine::vec4& a, const engine::vec4& b) {
  engine::vec4 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}
}  // namespace

void PickColor::onStart() {
  iam = object().get<engine::UiImage>();
  if (HasChild)
    if (engine::SceneObject* c = object().child(0)) myc = c->get<engine::UiImage>();
}

void PickColor::onFrame() {
  if (!iam) return;
  const engine::vec4 target = active ? ActiveColor : InactiveColor;
  if (sameColor(iam->color, target)) {
    setEnabled(false);
  } else {
    // At 0.02 s a frame this covers a tenth of the remaining difference; the clamp prevents
    // overshoot on frames longer than 0.2 s.
    iam->color += (target - iam->color) * engine::clamp01(clock().unscaledDt() * 5.f);
  }
  if (HasChild && myc) myc->color = iam->color;
}

}  // namespace game
