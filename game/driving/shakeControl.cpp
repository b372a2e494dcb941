/*
 * Starts one sustained camera shake and rescales it from the car's Speed on each frame that has
 * both. The one-shot jolts read that shake's current strength, so they follow the speed too, and
 * are skipped while the handle gives no shake.
 */
#include "game/driving/shakeControl.h"

#include <algorithm>
#include <memory>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/camera_shaker.h"
#include "game/core/ObjectNames.h"
#include "game/driving/PathFollover.h"

namespace game {

void shakeControl::onStart() {
  engine::CameraShaker* s = engine::CameraShaker::of(engine());
  // The shaker belongs on the main camera; put one there if the scene has none yet.
  if (!s)
    if (engine::Camera* cam = engine::Camera::main(engine())) s = &engine::CameraShaker::of(cam->object());
  if (!s) return;
  shaker_ = s;
  shake = s->handle(s->startShake(mag, rou, 1.f));
}

void shakeControl::onFrame() {
  if (!lookedForCar_) {
    lookedForCar_ = true;
    if (!myCar)
      if (engine::SceneObject* p = engine().findWithTag(tags::Player)) myCar = p->get<PathFollover>();
  }
  PathFollover* car = myCar.get();
  engine::ShakeInstance* s = shake.get();
  if (!car || !s) return;
  // At Speed 100 the magnitude is 0.025 and the roughness 1. The 0.5 cap is reached only at Speed
  // 2000, and a negative Speed gives magnitude 0.
  s->magnitude = std::clamp(car->Speed / 200.f * 0.05f, 0.f, 0.5f);
  s->roughness = car->Speed / 100.f;
}

void shakeControl::ShakeOnce() {
  if (engine::ShakeInstance* s = shake.get())
    shaker_->shakeOnce(s->currentRoughness(), s->currentMagnitude() * 2.f, 0.2f, 0.8f);
}

void shakeControl::ShakeCrash() {
  if (engine::ShakeInstance* s = shake.get())
    shaker_->shakeOnce(s->currentRoughness() * 4.f, s->currentMagnitude() * 4.f, 0.1f, 2.f);
}

}  // namespace game
