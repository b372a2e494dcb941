#pragma once
// Receives the options' "Mirrors" message on the object tagged "Mirrors": x is the stored
// "Mirror" value, 1 shows the mirrors.
#include "engine/core/behaviour.h"

namespace game {

class MirrorsReceiver : public engine::Behaviour {
 public:
  virtual void Mirrors(int x) = 0;
};

}  // namespace game
