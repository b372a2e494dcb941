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
  img->color.w += (0.f - img->color.w) * engine::clamp01(dt);
  if (img->color.w == 0.f) setEnabled(false);
}

}  // namespace game
