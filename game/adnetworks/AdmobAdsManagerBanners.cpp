// The banner half of AdmobAdsManager: the top banner (fixed or adaptive), the timeline
// banner and the native-style banner, each with its in-house stand-in.
#include "engine/core/engine.h"
#include "game/adbase/AddIds.h"
#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/AdNetworkUtils.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/DeviceTypeChecker.h"
#include "sdk/mobileads/banner_view.h"

namespace game {

using namespace sdk::mobileads;

// In SmartBanner mode the width follows the screen in its current orientation. Other modes use a
// fixed size: 468 by 90 on a tablet, the SDK's standard banner on a phone.
AdSize AdmobAdsManager::topBannerSize() const {
  if (AdNetworkUtils::BannerMode() == Adds::BannerType::SmartBanner)
    return AdSize::currentOrientationAnchoredAdaptive();
  return DeviceTypeChecker::GetDeviceType(engine().device()) == ENUM_Device_Type::Tablet ? AdSize(468, 90)
                                                                                         : AdSize::banner();
}

void AdmobAdsManager::attachTopBannerHandlers(BannerView& view, bool timeline) {
  // The handlers capture a tracked reference, not the raw pointer, because the SDK may call them
  // after the adapter is gone. Each one checks it before touching a member.
  engine::Ref<AdmobAdsManager> self(this);
  view.onAdLoaded += [self] {
    auto* me = self.get();
    if (!me) return;
    me->AdmobLog("Banner ad loaded.");
    // An in-house banner put up by an earlier fallback would otherwise remain next to the
    // network's banner.
    AdNetworkUtils::HideInHouseBanners();
    me->BannerShowing = true;
  };
  view.onAdLoadFailed += [self, timeline](const LoadAdError& error) {
    auto* me = self.get();
    if (!me) return;
    me->AdmobLog("Banner ad failed to load with error: " + error.message);
    me->BannerShowing = false;
    me->startRoutine(timeline ? me->ShowInHouseAdaptiveBanner() : me->ShowInHouseBanner());
  };
  view.onFullScreenContentOpened += [self] {
    if (auto* me = self.get()) me->AdmobLog("Banner ad opening.");
  };
  view.onFullScreenContentClosed += [self] {
    if (auto* me = self.get()) me->AdmobLog("Banner ad closed.");
  };
}

void AdmobAdsManager::requestTopBanner(std::shared_ptr<BannerView>& view, AdSize size, bool timeline) {
  ClearMemory();
  // This must come before the new view is stored: HideBanner destroys and resets both top views,
  // and the reference passed in is one of them. Called later, it would destroy the banner just
  // created.
  HideBanner();
  view = BannerView::create(engine(), AddIds::AdmobBannerId, size, AdPosition::Top);
  // Handlers go on before loadAd, so that no load result can arrive unheard.
  attachTopBannerHandlers(*view, timeline);
  view->loadAd(CreateRequest());
}

void AdmobAdsManager::RequestBanner() {
  // The policy never asks for a top banner in mode None.
  if (AdNetworkUtils::BannerMode() == Adds::BannerType::None) {
    // A request in mode None still takes down what is showing, and creates nothing.
    ClearMemory();
    HideBanner();
    return;
  }
  requestTopBanner(bannerView, topBannerSize(), false);
}

engine::Routine AdmobAdsManager::ShowInHouseBanner() {
  // May run on the policy's component: the adapter is looked at again after the wait.
  engine::Ref<AdmobAdsManager> self(this);
  // Real time keeps the fallback working while the game is paused. The wait also means that the
  // failed view is destroyed later, not inside its own failure callback.
  co_await engine::waitRealSeconds(0.1);
  auto* me = self.get();
  if (!me) co_return;
  if (me->bannerView) {
    me->bannerView->destroy();
    me->bannerView.reset();
  }
  AdNetworkUtils::ShowInHouseBanner();
  // The flag covers in-house banners too: the failure handler cleared it, and it is set again
  // here.
  me->BannerShowing = true;
}

void AdmobAdsManager::RequestAdaptiveBanner() {
  requestTopBanner(AdaptivebannerView, AdSize::currentOrientationAnchoredAdaptive(), true);
}

engine::Routine AdmobAdsManager::ShowInHouseAdaptiveBanner() {
  engine::Ref<AdmobAdsManager> self(this);
  co_await engine::waitRealSeconds(0.1);
  auto* me = self.get();
  if (!me) co_return;
  // The failed timeline view itself stays until the next HideBanner; it shows nothing.
  if (me->bannerView) {
    me->bannerView->destroy();
    me->bannerView.reset();
  }
  // Only mode None opens the SmartBanner window for a failed timeline banner.
  if (AdNetworkUtils::BannerMode() == Adds::BannerType::None) AdNetworkUtils::ShowInHouse(&IH_AdsManager::SmartBanner);
  me->BannerShowing = true;
}

// Takes down both top views and the in-house banners in one go, so at most one top banner remains
// after a new request. Views that do not exist are skipped, so repeated calls do no harm.
void AdmobAdsManager::HideBanner() {
  if (bannerView) {
    bannerView->destroy();
    bannerView.reset();
  }
  if (AdaptivebannerView) {
    AdaptivebannerView->destroy();
    AdaptivebannerView.reset();
  }
  BannerShowing = false;
  AdNetworkUtils::HideInHouseBanners();
}

void AdmobAdsManager::RequestNativeBanner() {
  const std::string unit = AddIds::AdmobNativeBannerId;
  ClearMemory();
  // Only the previous network view goes here. An in-house Native window stays up until the new ad
  // has loaded, which avoids an empty corner.
  HideNativeBanner();
  // Tablets get a 360 by 300 box, phones the SDK's medium rectangle.
  const AdSize size = DeviceTypeChecker::GetDeviceType(engine().device()) == ENUM_Device_Type::Tablet
                          ? AdSize(360, 300)
                          : AdSize::mediumRectangle();
  NativebannerView = BannerView::create(engine(), unit, size, AdPosition::BottomLeft);
  engine::Ref<AdmobAdsManager> self(this);
  NativebannerView->onAdLoaded += [self] {
    auto* me = self.get();
    if (!me) return;
    me->AdmobLog("Native Banner ad loaded.");
    AdNetworkUtils::HideInHouse(&IH_AdsManager::Native);
  };
  NativebannerView->onAdLoadFailed += [self](const LoadAdError& error) {
    auto* me = self.get();
    if (!me) return;
    me->AdmobLog("Native Banner ad failed to load with error: " + error.message);
    me->startRoutine(me->ShowNativeInhouse());
  };
  NativebannerView->onFullScreenContentOpened += [self] {
    if (auto* me = self.get()) me->AdmobLog("Native Banner ad opening.");
  };
  NativebannerView->onFullScreenContentClosed += [self] {
    if (auto* me = self.get()) me->AdmobLog("Native Banner ad closed.");
  };
  NativebannerView->loadAd(CreateRequest());
}

engine::Routine AdmobAdsManager::ShowNativeInhouse() {
  engine::Ref<AdmobAdsManager> self(this);
  co_await engine::waitRealSeconds(0.1);
  auto* me = self.get();
  if (!me) co_return;
  // The failed view is dropped before the in-house window takes its place.
  me->HideNativeBanner();
  AdNetworkUtils::ShowInHouse(&IH_AdsManager::Native);
}

void AdmobAdsManager::HideNativeBanner() {
  if (!NativebannerView) return;
  NativebannerView->destroy();
  NativebannerView.reset();
}

}  // namespace game
