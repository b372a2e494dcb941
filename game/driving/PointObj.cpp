/*
 * Lifts a text and its copy while their shared opacity falls to zero, then destroys the object.
 */
#include "game/driving/PointObj.h"

#include "engine/core/engine.h"

namespace game {

void PointObj::putPoint(std::string x) {
  if (auto* t = childText.get()) t->text = x;
  if (auto* t = myText.get()) t->text = std::move(x);
}

void PointObj::onFrame() {
  const float dt = clock().dt();
  transform().translate(engine::kWorldUp * (kRiseSpeed * dt));
  // moveToward stops exactly at 0, so this equality holds on the frame after the fade ends.
  if (a == 0.f) {
    engine().destroy(object());
    return;
  }
  a = engine::moveToward(a, 0.f, dt);
  if (auto* t = myText.get()) t->color.w = a;
  if (auto* t = childText.get()) t->color.w = a;
}

}  // namespace game
