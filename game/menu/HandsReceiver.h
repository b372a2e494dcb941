#pragma once
// Receives the options' "Hands" message on the object tagged "Hands": x is the stored
// value, 1 shows the driver's hands.
#include "engine/core/behaviour.h"

namespace game {

class HandsReceiver : public engine::Behaviour {
 public:
  virtual void Hands(int x) = 0;
};

}  // namespace game
