#pragma once
// Pedal pressed: tips the pedal forward to 40 degrees, then switches itself off.
#include "engine/core/behaviour.h"

namespace game {

class ButtonPress : public engine::Behaviour {
 public:
  void onFrame() override;
};

}  // namespace game
