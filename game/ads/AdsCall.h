#pragma once
// An interstitial opportunity each time its object is shown (a pause menu, a panel).
#include "engine/core/behaviour.h"

namespace game {

class AdsCall : public engine::Behaviour {
 public:
  void onEnabled() override;
};

}  // namespace game
