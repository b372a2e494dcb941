#include "game/cabin/ChamRotator.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/math/math.h"

namespace game {

void ChamRotator::turn(float dAngle, float dt) {
  Angle = std::clamp(Angle + dAngle, -60.f, 60.f);
  bakici = engine::approach(bakici, Angle, dt * 10.f);
  MyCam->transform().setLocalRotation(engine::eulerToQuat({0.f, bakici, 0.f}));
  timer = 1.f;
}

void ChamRotator::onFrame() {
  engine::SceneObject* cam = MyCam.get();
  if (!cam) return;
  const engine::Input& in = input();
  float dt = clock().dt();
  for (const engine::Touch& t : in.touches()) turn(-t.delta.x * dt * 10.f, dt);

  // The mouse, when no finger is down: its movement while a button is held.
  const bool mouse = in.touches().empty() && in.pointerHeld();
  const engine::vec2 at = in.pointerPosition();
  if (mouse && mouseHeld_) turn(-(at.x - lastMouse_.x) * dt * 10.f, dt);
  mouseHeld_ = mouse;
  lastMouse_ = at;

  // The look keys (Q and E unless rebound) or a pad's right stick, as far as it leans.
  const float keys = std::clamp(
      (in.action(lookRightAction) ? 1.f : 0.f) - (in.action(lookLeftAction) ? 1.f : 0.f) + in.padAxis("rightx"), -1.f,
      1.f);
  if (keys != 0.f) turn(keys * keyTurnSpeed * dt, dt);

  if (timer > 0.f) {
    timer -= dt;
  } else if (Angle != 0.f) {
    Angle = engine::approach(Angle, 0.f, dt * 10.f);
    bakici = Angle;
    cam->transform().setLocalRotation(engine::eulerToQuat({0.f, Angle, 0.f}));
  }
}

}  // namespace game
