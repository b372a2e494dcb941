/*
 * Rolls the wheels from movement alone: the distance covered along forward since the last frame
 * becomes an angle, set on each wheel that still exists.
 */
#include "game/scenes/WheelSpin.h"

#include <cmath>

#include "engine/core/scene_object.h"

namespace game {

WheelSpin& WheelSpin::addTo(engine::SceneObject& model, float radius) {
  auto& spin = model.add<WheelSpin>();
  spin.radius = radius;
  if (engine::SceneObject* set = model.findChild("Model/Wheels"))
    for (const auto& w : set->children()) spin.wheels.emplace_back(*w);
  return spin;
}

// Forgets the last position, so a move made while disabled does not spin the wheels.
void WheelSpin::onEnabled() { have_ = false; }

void WheelSpin::onFrame() {
  const engine::vec3 at = transform().position();
  const engine::vec3 step = at - last_;
  last_ = at;
  if (!have_ || glm::length(step) > 30.f) {  // first frame, or the world moved back
    have_ = true;
    return;
  }
  const float travelled = glm::dot(step, transform().forward());
  if (travelled == 0.f) return;
  // Distance over radius is the turn in radians, then degrees: 0.32 travelled on a 0.32 radius
  // adds 57.3. Reversing subtracts.
  angle_ = std::fmod(angle_ + travelled / std::max(radius, 0.05f) * 57.2957795f, 360.f);
  for (auto& w : wheels)
    if (engine::SceneObject* o = w.get()) o->transform().setLocalEuler(engine::vec3(angle_, 0.f, 0.f));
}

}  // namespace game
