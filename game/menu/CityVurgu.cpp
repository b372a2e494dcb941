/*
 * Eases the scale toward 1.3 and the alpha toward zero while a one-second countdown runs, then
 * snaps both back for the next pulse.
 */
#include "game/menu/CityVurgu.h"

#include "engine/core/clock.h"
#include "engine/math/math.h"
#include "engine/ui/ui_graphic.h"

namespace game {

void CityVurgu::onStart() { vurgu = 1.f; }

void CityVurgu::onFrame() {
  const float dt = clock().dt();
  engine::Transform& t = transform();
  if (vurgu > 0.f) {
    t.setLocalScale(engine::approach(t.localScale(), engine::vec3(1.3f), dt * 2.f));
    a = engine::approach(a, 0.f, dt * 2.f);
    vurgu -= dt;
  } else {
    t.setLocalScale(engine::vec3(1.f));
    a = 0.8f;
    vurgu = 1.f;
  }
  // Without an image the scale still pulses.
  if (m) m->color.w = a;
}

}  // namespace game
