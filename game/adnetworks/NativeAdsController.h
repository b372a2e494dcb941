#pragma once
// On a native-ad panel: while the panel is up, the native-style banner stands in for the
// top banner; when it goes, the top banner comes back.
#include "engine/core/behaviour.h"

namespace game {

class NativeAdsController : public engine::Behaviour {
 public:
  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace game
