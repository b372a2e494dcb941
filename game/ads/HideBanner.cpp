/*
 * Enabling this component clears the native ads' CanShowBanner flag before the other banners are
 * taken down. Disabling sets the flag again, then leaves the choice of banner to the policy. A
 * manager or policy with no instance is skipped.
 */
#include "game/ads/HideBanner.h"

#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/AdNetworkUtils.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/NativeAdsManager.h"
#include "game/ads/AddsCalling.h"

namespace game {

void HideBanner::onEnabled() {
  if (auto* natives = NativeAdsManager::Instance()) natives->CanShowBanner = false;
  if (auto* admob = AdmobAdsManager::Instance()) admob->HideBanner();
  AdNetworkUtils::HideInHouse(&IH_AdsManager::TopBanner);
  AdNetworkUtils::HideInHouse(&IH_AdsManager::SmartBanner);
}

void HideBanner::onDisabled() {
  if (auto* natives = NativeAdsManager::Instance()) natives->CanShowBanner = true;
  if (auto* policy = AddsCalling::Instance()) policy->ShowBanner();
}

}  // namespace game
