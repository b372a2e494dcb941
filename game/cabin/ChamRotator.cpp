#include "game/cabin/ChamRotator.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/math/math.h"

namespace game {

void ChamRotator::onFrame() {
  engine::SceneObject* cam = MyCam.get();
  if (!cam) return;
  float dt = clock().dt();
  for (const engine::Touch& t : input().touches()) {
    Angle = std::clamp(Angle - t.delta.x * dt * 10.f, -60.f, 60.f);
    bakici = engine::approach(bakici, Angle, dt * 10.f);
    cam->transform().setLocalRotation(engine::eulerToQuat({0.f, bakici, 0.f}));
    timer = 1.f;
  }
  if (timer > 0.f) {
    timer -= dt;
  } else if (Angle != 0.f) {
    Angle = engine::approach(Angle, 0.f, dt * 10.f);
    bakici = Angle;
    cam->transform().setLocalRotation(engine::eulerToQuat({0.f, Angle, 0.f}));
  }
}

}  // namespace game
