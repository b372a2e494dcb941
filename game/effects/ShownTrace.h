#pragma once
// Puts an object's showing and hiding in the run's trace ("indicator <name> on|off"),
// for HUD lamps whose state a player reads at a glance.
#include <string>

#include "engine/core/behaviour.h"

namespace game {

class ShownTrace : public engine::Behaviour {
 public:
  std::string word = "indicator";

  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace game
