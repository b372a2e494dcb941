/*
 * Estimates braking from how far the car moved between frames, so it works without a driver, and
 * each late frame writes the lamp colours into whichever materials addTo found. The countdown
 * hold_ links the two: both brake tests feed it and braking() reads it.
 */
#include "game/scenes/CarLamps.h"

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "game/driving/PathFollover.h"
#include "game/scenes/WorldLook.h"
#include "game/traffic/TrafficSignal.h"

namespace game {

using engine::vec4;

namespace {

void glow(engine::Material* m, vec4 c) {
  if (m) m->setColor("_EmissionColor", c);
}

}  // namespace

CarLamps& CarLamps::addTo(engine::SceneObject& car) {
  auto& l = car.add<CarLamps>();
  auto mat = [&](const char* n) -> std::shared_ptr<engine::Material> {
    engine::SceneObject* o = car.findChild(n);
    auto* r = o ? o->get<engine::MeshRenderer>() : nullptr;
    return r ? r->material : nullptr;
  };
  l.brake = mat("BrakeLights");
  l.head = mat("HeadLights");
  l.left = mat("LeftSignal");
  l.right = mat("RightSignal");
  return l;
}

// The next frame then only records the position, since a step from before the pause would mean
// nothing.
void CarLamps::onEnabled() { have_ = false; }

void CarLamps::onLateFrame() {
  const float dt = clock().dt();
  const engine::vec3 at = transform().position();
  if (dt > 0.f) {
    const engine::vec3 step = at - last_;
    // The world is moved back now and then (recentring): a jump is no motion.
    if (have_ && glm::length(step) < 30.f) {
      const float speed = glm::dot(step, transform().forward()) / dt;
      // Slowing from 20 to 19.9 m/s in 0.02 s is 5 m/s per second, over the default 2, so the hold
      // restarts. Standing or reversing never counts.
      if ((speed_ - speed) / dt > brakeDecel && speed > 0.5f) hold_ = holdSeconds;
      speed_ = speed;
    }
    last_ = at;
    have_ = true;
    hold_ = std::max(0.f, hold_ - dt);
  }
  // Renewed each frame while the pedal is down, without cutting a longer hold short.
  if (PathFollover* p = driver.get(); p && p->brakeInput < 0.f && p->Speed > 1.f) hold_ = std::max(hold_, 0.05f);
  lights_ = WorldLook::atSunset(engine());

  glow(head.get(), lights_ ? vec4(1.f, 0.95f, 0.78f, 1.f) : vec4(0.f));
  // The tail lamps glow dim with the lights on, bright on the brake.
  glow(brake.get(), braking() ? vec4(1.f, 0.12f, 0.06f, 1.f) : lights_ ? vec4(0.45f, 0.04f, 0.02f, 1.f) : vec4(0.f));
  const vec4 amber(1.f, 0.6f, 0.08f, 1.f);
  glow(left.get(), leftSignal && leftSignal->lampOn() ? amber : vec4(0.f));
  glow(right.get(), rightSignal && rightSignal->lampOn() ? amber : vec4(0.f));
}

}  // namespace game
