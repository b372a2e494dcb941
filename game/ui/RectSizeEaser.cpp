/*
 * Closes a share of the remaining gap each frame, starting from the rect's size when enabled.
 */
#include "game/ui/RectSizeEaser.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/math/math.h"
#include "engine/ui/ui_rect.h"

namespace game {

void RectSizeEaser::onEnabled() {
  rt = object().get<engine::UiRect>();
  if (rt) currentVal = rt->sizeDelta[axis_];
}

void RectSizeEaser::onFrame() {
  if (std::fabs(currentVal - TargetVal) > 3.f) {
    // At 0.02 s the share is 0.4, so a gap of 100 becomes 60.
    currentVal += (TargetVal - currentVal) * engine::clamp01(clock().unscaledDt() * 20.f);
  } else {
    currentVal = TargetVal;
    setEnabled(false);
  }
  if (rt) rt->sizeDelta[axis_] = currentVal;
}

}  // namespace game
