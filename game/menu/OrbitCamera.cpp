/*
 * Turns drags and pinches into two angles and a distance, and moves the camera toward the point
 * they describe around TargetLookAt. onFrame handles the pinch and leaves Zooming and
 * desiredDistance for onLateFrame, which adds the drag, limits the pitch, smooths the motion and
 * aims the camera. Angles written by other code between two late steps are noticed by comparison
 * with the ones the last step left.
 */
#include "game/menu/OrbitCamera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/ui_event_system.h"

namespace game {

namespace {
// Presses on the interface are the interface's: they neither orbit nor zoom.
const engine::UiEventSystem* uiOf(engine::Engine& e) { return e.system<engine::UiEventSystem>(); }
}  // namespace

void OrbitCamera::onStart() {
  if (auto* t = TargetLookAt.get()) Distance = glm::distance(t->transform().position(), transform().position());
  // Reset returns to this measured distance, while the opening view settles at 4.4.
  startingDistance = Distance;
  DistanceMax = 4.4f;
  desiredDistance = 4.4f;
  mouseX = 0.f;
  mouseY = 0.f;
  Work = true;
  leftX_ = leftY_ = 0.f;
}

void OrbitCamera::Reset() {
  mouseX = 0.f;
  mouseY = 0.f;
  Distance = startingDistance;
  desiredDistance = startingDistance;
}

void OrbitCamera::onFrame() {
  if (!Work) return;
  const auto& touches = input().touches();
  const engine::UiEventSystem* ui = uiOf(engine());
  const bool onUi = ui && touches.size() == 2 && (ui->pressOnUi(touches[0].id) || ui->pressOnUi(touches[1].id));
  if (touches.size() == 2 && !onUi) {
    Zooming = true;
    engine::vec2 a = touches[0].position, b = touches[1].position;
    engine::vec2 aPrev = a - touches[0].delta, bPrev = b - touches[1].delta;
    // With fingers going from 200 to 250 apart, the change is (200 - 250) * 0.01 = -0.5, so 4.4
    // becomes 3.9.
    float before = glm::length(aPrev - bPrev);
    float now = glm::length(a - b);
    // Spreading the fingers shortens the distance: zoom in.
    desiredDistance += (before - now) * MouseWheelSensitivity;
    desiredDistance = std::clamp(desiredDistance, DistanceMin, std::max(DistanceMin, DistanceMax));
  } else {
    Zooming = false;
  }
}

void OrbitCamera::onLateFrame() {
  // Cleared before the early returns, so a stopped camera does not keep reporting an old drag.
  handled_ = false;
  if (!Work) return;
  auto* target = TargetLookAt.get();
  if (!target) return;
  // Compared before the drag is added, so the player's own movement is not counted as a swing.
  if (mouseX != leftX_ || mouseY != leftY_) ++swings_;
  auto& in = input();
  engine::vec2 p = in.pointerPosition();
  if (in.pointerDown()) {
    startxp = p.x;
    startyp = p.y;
  }
  const engine::UiEventSystem* ui = uiOf(engine());
  const bool dragging = !Zooming && in.pointerHeld() && !(ui && ui->primaryPressOnUi());
  handled_ = dragging || Zooming;
  if (dragging) {
    mouseX -= X_MouseSensitivity * (startxp - p.x);
    startxp = p.x;
    mouseY += Y_MouseSensitivity * (startyp - p.y);
    startyp = p.y;
  }
  // Wrapping comes before the clamp: a written pitch of 370 becomes 10, where clamping alone would
  // give 60.
  if (mouseY < -360.f) mouseY += 360.f;
  if (mouseY > 360.f) mouseY -= 360.f;
  mouseY = std::clamp(mouseY, Y_MinLimit, std::max(Y_MinLimit, Y_MaxLimit));
  // Kept after wrapping and clamping, so those corrections do not look like a swing next time.
  leftX_ = mouseX;
  leftY_ = mouseY;

  const float dt = clock().dt();
  Distance = engine::smoothDamp(Distance, desiredDistance, velocityDistance, DistanceSmooth, dt);

  const engine::vec3 aim = target->transform().position();
  desiredPosition = aim + engine::eulerToQuat(engine::vec3(mouseY, mouseX, 0.f)) * engine::vec3(0.f, 0.f, -Distance);
  position.x = engine::smoothDamp(position.x, desiredPosition.x, velX, X_Smooth, dt);
  position.y = engine::smoothDamp(position.y, desiredPosition.y, velY, Y_Smooth, dt);
  // Depth shares X_Smooth with x, so horizontal motion settles evenly in both directions.
  position.z = engine::smoothDamp(position.z, desiredPosition.z, velZ, X_Smooth, dt);

  transform().setPosition(position);
  transform().lookAt(aim);
}

}  // namespace game
