#pragma once
// A car's lamps as a driver sees them: the brake lamps light while the car slows hard
// (or its driver brakes), the turn-signal lamps of the model follow the car's signals,
// and head and tail lamps come on at sunset. Lamps light by their material's emission.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"
#include "engine/render/material.h"

namespace game {

class PathFollover;
class TrafficSignal;

class CarLamps : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> brake, head, left, right;
  engine::Ref<TrafficSignal> leftSignal, rightSignal;  // traffic cars: the signals to follow
  engine::Ref<PathFollover> driver;                    // the player's car: its brake pedal
  float brakeDecel = 2.f;                              // m/s per second of slowing that counts as braking
  float holdSeconds = 0.3f;                            // a brake lamp stays on at least this long

  // Lamps for a car model made by props::carModel (its lamp children's materials).
  static CarLamps& addTo(engine::SceneObject& car);

  bool braking() const { return hold_ > 0.f; }
  bool lightsOn() const { return lights_; }

  void onEnabled() override;
  void onLateFrame() override;  // after the signals and the drivers have had their frame

 private:
  engine::vec3 last_{0.f};
  float speed_ = 0.f;
  float hold_ = 0.f;
  bool have_ = false;
  bool lights_ = false;
};

}  // namespace game
