/*
 * Registers the default package name for the promoted game's setting.
 */
#include "game/ads/AdPolicySettings.h"

#include "engine/core/settings.h"

namespace game {

void registerAdPolicySettings(engine::Settings& settings) {
  settings.setDefault(kPromotedGameKey, "com.velmoric.Korvanta2");
}

}  // namespace game
