#pragma once
// A traffic car's front sensor: brakes the car for a traffic car, the player or an
// accident ahead, and asks a traffic car ahead to make way. Also runs the car's speed.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class AIC;

class AIFrontTrigger : public engine::Behaviour {
 public:
  static constexpr float kBrake = 56.f;   // m/s^2
  static constexpr float kRecover = 3.f;  // m/s^2

  bool HaveAiInFront = false;
  bool HavePlayerInFront = false;
  bool HaveAccidentInFront = false;

  // Clears the three flags and the braking state.
  void CLR();

  bool braking() const { return stoping; }
  AIC* car() const { return myPar.get(); }
  AIC* carAhead() const { return AiCar.get(); }

  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerLeave(engine::Collider& other) override;

 private:
  void bindCar();
  void aiLeft();
  bool stillAhead(engine::Collider& c) const;

  engine::Ref<AIC> myPar;
  engine::Ref<AIC> AiCar;
  bool stoping = false;
  // The collider through which AiCar was seen, and its registration then: a collider that
  // is switched off leaves the world without a leave event, so the sensor checks for
  // itself when it has gone out of the volume.
  engine::Ref<engine::Collider> aiCollider_;
  uint32_t aiColliderId_ = 0;
};

}  // namespace game
