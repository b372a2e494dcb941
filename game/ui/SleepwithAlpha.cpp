#include "game/ui/SleepwithAlpha.h"

#include "engine/core/clock.h"

namespace game {

void SleepwithAlpha::onStart() { showtimer = kHold; }

void SleepwithAlpha::onFrame() {
  float dt = clock().dt();
  if (auto* img = myelement.get()) img->color = engine::vec4(0.f, 0.f, 0.f, a);
  if (Active) {
    // The hold is counted while fading in, so the notice lasts about 3.8 s in all.
    showtimer -= dt;
    if (showtimer <= 0.f) Active = false;
    a = engine::moveToward(a, kMaxAlpha, dt);
  } else {
    showtimer = kHold;
    a = engine::moveToward(a, 0.f, dt);
    if (a == 0.f) object().setActive(false);
  }
}

}  // namespace game
