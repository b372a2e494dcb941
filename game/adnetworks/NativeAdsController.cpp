#include "game/adnetworks/NativeAdsController.h"

#include "game/adnetworks/AdNetworkUtils.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/NativeAdsManager.h"
#include "game/ads/AddsCalling.h"
#include "game/ads/IH_AdsManager.h"

namespace game {

void NativeAdsController::onEnabled() {
  if (auto* m = NativeAdsManager::Instance()) {
    m->CheckBanner = false;
    m->CheckNative = false;
  }
  if (auto* admob = AdmobAdsManager::Instance()) admob->HideBanner();
  AdNetworkUtils::HideInHouse(&IH_AdsManager::TopBanner);
  AdNetworkUtils::HideInHouse(&IH_AdsManager::SmartBanner);
  if (auto* policy = AddsCalling::Instance()) policy->ShowNativeAd();
  if (AdNetworkUtils::BannerMode() == Adds::BannerType::None) AdNetworkUtils::ShowInHouse(&IH_AdsManager::SmartBanner);
}

void NativeAdsController::onDisabled() {
  auto* m = NativeAdsManager::Instance();
  if (m) {
    m->CheckBanner = true;
    m->CheckNative = true;
  }
  if (auto* policy = AddsCalling::Instance()) policy->ShowBanner();
  AdNetworkUtils::HideInHouse(&IH_AdsManager::Native);
  if (auto* admob = AdmobAdsManager::Instance()) admob->HideNativeBanner();
  if (AdNetworkUtils::BannerMode() == Adds::BannerType::None) AdNetworkUtils::HideInHouse(&IH_AdsManager::SmartBanner);
  if (m) m->Reset();
}

}  // namespace game
