#include "game/effects/LoseAlpha.h"

#include "engine/core/clock.h"

namespace game {

void LoseAlpha::onStart() {
  if (auto* img = m.get()) img->color = engine::vec4(0.f, 0.f, 0.f, 1.f);
}

void LoseAlpha::onFrame() {
  float dt = clock().dt();
  auto* img = m.get();
  if (t < kWait) {
    t += dt;
    return;
  }
  if (!img) return;
  const float k = engine::clamp01(dt);
  const float faded = img->color.w + (0.f - img->color.w) * k;
  // The geometric fade stalls a few steps above zero in float arithmetic and would never
  // reach the exact 0 that ends it; once a step no longer changes anything, it is done.
  img->color.w = (k > 0.f && faded == img->color.w) ? 0.f : faded;
  if (img->color.w == 0.f) setEnabled(false);
}

}  // namespace game
