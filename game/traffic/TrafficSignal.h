#pragma once
// One turn signal of a traffic car. The car sets Work and enables the component; the lamp
// (the first child) blinks in step with every other signal and the component switches
// itself off once the lamp is out after Work was cleared.
#include "engine/core/behaviour.h"

namespace game {

class TrafficSignal : public engine::Behaviour {
 public:
  bool Work = false;

  bool lampOn() const;

  void onEnabled() override;
  void onFrame() override;

 private:
  void setLamp(bool on);

  float signaltimer = 0.f;
};

}  // namespace game
