/*
 * Copies a swatch's colour to the car material and the store. On a press, onFrame records whether
 * the nearest hit under the pointer is this object's collider; the release that follows calls
 * Paint, which may still refuse. The colour comes from myMat.
 */
#include "game/menu/ColorChanger.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/store.h"
#include "engine/ui/ui_event_system.h"
#include "game/core/StoreKeys.h"
#include "game/menu/MenuEngine.h"
#include "game/menu/OrbitCamera.h"

namespace game {

engine::Collider* colliderUnderPointer(engine::Engine& e) {
  auto* cam = engine::Camera::main(e);
  if (!cam) return nullptr;
  const auto& device = e.device();
  if (device.width() <= 0 || device.height() <= 0) return nullptr;
  engine::vec2 p = e.input().pointerPosition();
  // Pixels become fractions of the screen: 320 on a 1280-wide device gives 0.25. The size test
  // above keeps the divisor from being zero.
  engine::vec2 viewport{p.x / static_cast<float>(device.width()), p.y / static_cast<float>(device.height())};
  engine::CameraRay ray = cam->viewportPointToRay(viewport);
  auto hit = engine::PhysicsWorld::of(e).raycast(ray.origin, ray.direction, cam->farClip);
  return hit ? hit->collider : nullptr;
}

void ColorChanger::onStart() {
  if (!myMat)
    if (auto* r = object().get<engine::MeshRenderer>()) myMat = r->material;
}

void ColorChanger::onFrame() {
  auto& in = input();
  if (in.pointerDown()) {
    // A press on the interface never reaches the swatch under it.
    const auto* ui = engine().system<engine::UiEventSystem>();
    auto* own = object().get<engine::Collider>();
    // Testing own first keeps an object without a collider from matching a ray that hit nothing,
    // since both would be null.
    pressed_ = own && !(ui && ui->primaryPressOnUi()) && colliderUnderPointer(engine()) == own;
  }
  // The release counts wherever it happens, as long as the press began here.
  if (in.pointerUp() && pressed_) {
    pressed_ = false;
    Paint();
  }
}

void ColorChanger::Paint() {
  MenuEngine* menu = myengine.get();
  if (menu && menu->paintcover) return;
  if (menu && menu->corb && !menu->corb->Work) return;
  if (!myMat) return;
  if (Araba) Araba->mainColor = myMat->mainColor;
  // Stored even when Araba is unset, so MenuEngine::applyPaint finds the choice at its next start.
  store().setColor(keys::carcol, myMat->mainColor);
}

}  // namespace game
