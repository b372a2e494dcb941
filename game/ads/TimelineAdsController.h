#pragma once
// While a timeline screen plays, the adaptive banner of the first network is up, but only
// when the game's banner mode is None (otherwise the ordinary top banner serves).
#include "engine/core/behaviour.h"

namespace game {

class TimelineAdsController : public engine::Behaviour {
 public:
  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace game
