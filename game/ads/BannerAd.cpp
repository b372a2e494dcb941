/*
 * Asks the policy for banners and takes down those of the network and the in-house windows. HasAd
 * ties the calls together: LoadBannerAd sets it, DestroyBanner clears it, and while it is set
 * onFrame hides banners in the main menu.
 */
#include "game/ads/BannerAd.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/AdNetworkUtils.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/NativeAdsManager.h"
#include "game/ads/AddsCalling.h"
#include "game/core/SceneNames.h"

namespace game {

void BannerAd::onStart() { engine().keepAcrossLoads(object()); }

void BannerAd::onFrame() {
  if (!HasAd) return;
  const engine::Scene* scene = engine().loadedScene();
  // HasAd stays set here, so the hiding repeats every frame and also catches a banner that comes
  // up late.
  if (scene && scene->name() == scene_names::MainMenu) hideBanners();
}

void BannerAd::hideBanners() {
  if (auto* natives = NativeAdsManager::Instance()) natives->CanShowBanner = false;
  if (auto* admob = AdmobAdsManager::Instance()) admob->HideBanner();
  AdNetworkUtils::HideInHouse(&IH_AdsManager::TopBanner);
  AdNetworkUtils::HideInHouse(&IH_AdsManager::SmartBanner);
}

void BannerAd::LoadBannerAd() {
  // The permission must be raised before the policy is asked, because a withheld permission makes
  // it skip the banner.
  if (auto* natives = NativeAdsManager::Instance()) natives->CanShowBanner = true;
  if (auto* policy = AddsCalling::Instance()) policy->ShowBanner();
  // Set even when no banner came up, since ShowBanner reports no result.
  HasAd = true;
}

void BannerAd::DestroyBanner() {
  hideBanners();
  HasAd = false;
}

void BannerAd::RequestBanner() {
  requesting = true;
  OnMenu = true;
}

void BannerAd::HandleAdFailedToLoad() { engine::Log::info("banner failed"); }
void BannerAd::HandleAdOpened() { engine::Log::info("banner opened"); }
void BannerAd::HandleAdClicked() { engine::Log::info("banner clicked"); }
void BannerAd::HandleAdExpired() { engine::Log::info("banner expired"); }

}  // namespace game
