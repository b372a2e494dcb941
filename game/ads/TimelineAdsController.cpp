/*
 * Both steps act only in banner mode None. The mode is read again on disabling, so in other modes
 * this component leaves the network's banner alone.
 */
#include "game/ads/TimelineAdsController.h"

#include "game/adnetworks/AdNetworkUtils.h"
#include "game/adnetworks/AdmobAdsManager.h"

namespace game {

void TimelineAdsController::onEnabled() {
  if (AdNetworkUtils::BannerMode() != Adds::BannerType::None) return;
  if (auto* admob = AdmobAdsManager::Instance()) admob->RequestAdaptiveBanner();
}

void TimelineAdsController::onDisabled() {
  if (AdNetworkUtils::BannerMode() != Adds::BannerType::None) return;
  if (auto* admob = AdmobAdsManager::Instance()) admob->HideBanner();
}

}  // namespace game
