#pragma once
// The diamond pick-up on the road: only the player's car collects it.
#include "engine/core/behaviour.h"

namespace game {

class Diamond : public engine::Behaviour {
 public:
  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
