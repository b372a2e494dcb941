#include "game/menu/colorspectrum.h"

#include "engine/core/clock.h"
#include "engine/render/material.h"
#include "engine/ui/ui_graphic.h"

namespace game {

void colorspectrum::onFrame() {
  const int n = static_cast<int>(colorList.size());
  if (n < 2) return;  // nothing to blend between
  _color = glm::mix(colorList[static_cast<size_t>(colorCount)], colorList[static_cast<size_t>(colorCount + 1)],
                    engine::clamp01(colorTimer));
  if (colorTimer < 1.f) {
    colorTimer += clock().unscaledDt();
  } else {
    ++colorCount;
    // The blend always needs a next colour, so the last index is never a start.
    if (colorCount == n - 1) colorCount = 0;
    colorTimer = 0.f;
  }
  if (_img) _img->color = _color;
  if (_mat) _mat->mainColor = _color;
}

}  // namespace game
