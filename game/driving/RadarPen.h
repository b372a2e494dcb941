#pragma once
// The speed radar's trigger: fines the player once per showing above 125 km/h.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class RadarPen : public engine::Behaviour {
 public:
  static constexpr float kSpeedLimit = 125.f;  // km/h

  engine::Ref<engine::SceneObject> Flash;

  bool fired() const { return Once; }

  void onEnabled() override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  bool Once = false;
};

}  // namespace game
