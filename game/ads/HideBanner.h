#pragma once
// Keeps the banners down while its object is shown (a full-screen panel); when the
// object goes, the banner is requested again through the policy.
#include "engine/core/behaviour.h"

namespace game {

class HideBanner : public engine::Behaviour {
 public:
  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace game
