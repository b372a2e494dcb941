/*
 * Swaps banners as the panel is enabled and disabled, asking the placement policy for the new one
 * and taking the old one down itself.
 */
#include "game/adnetworks/NativeAdsController.h"

#include "game/adbase/AdPolicyHooks.h"
#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/AdNetworkUtils.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/NativeAdsManager.h"

namespace game {

void NativeAdsController::onEnabled() {
  if (auto* m = NativeAdsManager::Instance()) {
    // Lowered first, or the manager's next frame could hide the in-house windows opened for this
    // panel.
    m->CheckBanner = false;
    m->CheckNative = false;
  }
  if (auto* admob = AdmobAdsManager::Instance()) admob->HideBanner();
  AdNetworkUtils::HideInHouseBanners();
  if (auto* policy = AdPolicyHooks::Current()) policy->ShowNativeAd();
  if (AdNetworkUtils::BannerMode() == Adds::BannerType::None) AdNetworkUtils::ShowInHouse(&IH_AdsManager::SmartBanner);
}

void NativeAdsController::onDisabled() {
  auto* m = NativeAdsManager::Instance();
  if (m) {
    // From now on the manager hides in-house windows that a late fallback still opens.
    m->CheckBanner = true;
    m->CheckNative = true;
  }
  if (auto* policy = AdPolicyHooks::Current()) policy->ShowBanner();
  AdNetworkUtils::HideInHouse(&IH_AdsManager::Native);
  if (auto* admob = AdmobAdsManager::Instance()) admob->HideNativeBanner();
  if (AdNetworkUtils::BannerMode() == Adds::BannerType::None) AdNetworkUtils::HideInHouse(&IH_AdsManager::SmartBanner);
  // Started last: it limits the raised flags to five seconds.
  if (m) m->Reset();
}

}  // namespace game
