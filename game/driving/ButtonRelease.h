#pragma once
// Pedal released: brings the pedal back upright, then switches itself off.
#include "engine/core/behaviour.h"

namespace game {

class ButtonRelease : public engine::Behaviour {
 public:
  void onFrame() override;
};

}  // namespace game
