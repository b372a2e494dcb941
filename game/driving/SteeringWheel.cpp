/*
 * Turns pointer drags on a wheel picture into a steering angle. onStart hooks up the pointer
 * events; a press notes the finger's angle round the centre, a drag adds the change since the last
 * event, and a release ends the hold. onFrame lets a released wheel run back to zero and rotates
 * the picture to match.
 */
#include "game/driving/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_pointer.h"

namespace game {

void SteeringWheel::onStart() {
  engine::UiGraphic* wheel = UI_Element.get();
  if (!wheel) return;
  engine::UiEvents& events = engine::UiEvents::of(wheel->object());
  listenedOn_ = &wheel->object();
  listenerIds_[0] = events.addPointerDown([this](const engine::PointerEvent& e) { PressEvent(e); });
  listenerIds_[1] = events.addDrag([this](const engine::PointerEvent& e) { DragEvent(e); });
  listenerIds_[2] = events.addPointerUp([this](const engine::PointerEvent& e) { ReleaseEvent(e); });
  const auto corners = wheel->layout().corners();
  centerPoint = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
}

void SteeringWheel::onDestroyed() {
  // The picture may outlive the wheel: leave no listener pointing at us.
  if (engine::SceneObject* o = listenedOn_.get())
    if (auto* events = o->get<engine::UiEvents>())
      for (int id : listenerIds_) events->removeListener(id);
}

float SteeringWheel::fingerAngle(engine::vec2 screen) const {
  return engine::angleBetween(engine::vec2(0.f, 1.f), screen - centerPoint);
}

void SteeringWheel::PressEvent(const engine::PointerEvent& e) {
  wheelBeingHeld = true;
  // Only changes from this angle steer, so the wheel doesn't jump to where the finger lands.
  wheelPrevAngle = fingerAngle(e.position);
}

void SteeringWheel::DragEvent(const engine::PointerEvent& e) {
  const float a = fingerAngle(e.position);
  // Near the centre the angle jumps about wildly, so small circles there don't steer.
  if (glm::distance(centerPoint, e.position) > 20.f) {
    // The angle from (0, 1) grows downwards on both sides, so the left half takes the opposite
    // sign: 30 to 50 on the right and 50 to 30 on the left both add 20.
    if (e.position.x > centerPoint.x)
      wheelAngle += a - wheelPrevAngle;
    else
      wheelAngle -= a - wheelPrevAngle;
  }
  wheelAngle = std::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
  // Updated near the centre too, so leaving that zone brings no jump.
  wheelPrevAngle = a;
}

void SteeringWheel::ReleaseEvent(const engine::PointerEvent& e) {
  DragEvent(e);
  wheelBeingHeld = false;
}

void SteeringWheel::onFrame() {
  if (!wheelBeingHeld && !engine::approximately(wheelAngle, 0.f)) {
    const float step = wheelReleasedSpeed * clock().dt();
    // A step larger than the angle left ends at 0 instead of swinging past it.
    if (std::fabs(step) > std::fabs(wheelAngle))
      wheelAngle = 0.f;
    else if (wheelAngle > 0.f)
      wheelAngle -= step;
    else
      wheelAngle += step;
  }
  if (UI_Element) UI_Element->transform().setLocalEuler(engine::vec3(0.f, 0.f, -wheelAngle));
}

}  // namespace game
