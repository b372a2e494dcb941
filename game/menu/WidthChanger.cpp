/*
 * Closes a share of the remaining width gap each frame, starting from the width the rect has when
 * this is enabled.
 */
#include "game/menu/WidthChanger.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/math/math.h"
#include "engine/ui/ui_rect.h"

namespace game {

void WidthChanger::onEnabled() {
  rt = object().get<engine::UiRect>();
  if (rt) currentVal = rt->sizeDelta.x;
}

void WidthChanger::onFrame() {
  if (std::fabs(currentVal - TargetVal) > 3.f) {
    // A 0.01 s frame gives a share of 0.2, so a gap of 100 shrinks by 20; the clamp keeps a long
    // frame from overshooting.
    currentVal += (TargetVal - currentVal) * engine::clamp01(clock().unscaledDt() * 20.f);
  } else {
    currentVal = TargetVal;
    setEnabled(false);
  }
  if (rt) rt->sizeDelta.x = currentVal;
}

}  // namespace game
