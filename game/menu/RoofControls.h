#pragma once
// The garage's roof control (on the menu controller's object): the garage tells it which
// car is on display, and it picks that car's sliding sunroof or folding hard-top.
#include "engine/core/behaviour.h"

namespace game {

class RoofControls : public engine::Behaviour {
 public:
  virtual void TargetCar(engine::SceneObject* car) = 0;
};

}  // namespace game
