#pragma once
// The game's only contact with the first ad network: starts its SDK, keeps one ad of each
// full-screen format loaded (two interstitials, rewarded, rewarded interstitial, app
// open), shows them when the placement policy asks, reloads what was used, and owns the
// top banners and the native-style banner. It decides nothing about when an ad is shown;
// when nothing can be, the in-house windows of IH_AdsManager stand in.
//
// Ad units are read from AddIds at every load, never kept here. Everything runs on the
// main thread; the SDK answers from its queue inside a frame.
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "sdk/mobileads/ad_types.h"

namespace sdk::mobileads {
class FullScreenAd;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
class AppOpenAd;
class BannerView;
}  // namespace sdk::mobileads

namespace game {

class AdmobAdsManager : public engine::Behaviour {
 public:
  bool ShowDebug = false;      // AdmobLog writes only when set (the test panel toggles it)
  bool CanShowAppOpen = true;  // the app-open gate; closed while another full-screen ad is up
  bool BannerShowing = false;  // a top banner (network or in-house) is meant to be up

  // The first adapter created while no other lives; null when there is none.
  static AdmobAdsManager* Instance() { return _Instance.get(); }

  void onCreated() override;
  void onStart() override;
  void onDestroyed() override;

  // Start-up.
  void InitializeAdmob();
  void HandleInitCompleteAction(const sdk::mobileads::InitializationStatus& initstatus);
  void InitializeAppOpen();

  // Interstitials: both slots load from the same unit, so two can be ready at once.
  void LoadInterstitial();
  void LoadSecondInterstitial();
  bool isInterstitialLoaded() const;
  bool isSecondInterstitialLoaded() const;
  void ShowInterstitial();
  void ShowSecondInterstitial();

  // Rewarded formats: never on a low-memory device.
  void LoadRewardedAd();
  bool isRewardedLoaded() const { return RewardedAdLoaded; }
  void ShowRewardedAd();
  void LoadRewardedInterstitial();
  bool isRewardedInterstitialLoaded() const { return RewardedInterstitialAdLoaded; }
  void ShowRewardedInterstitial();

  // App open.
  bool IsAppOpenAdAvailable() const;
  void OnAppStateChanged(sdk::mobileads::AppState state);
  void LoadAppOpenAd();
  void DestroyAppOpenAd();
  void ShowAppOpenAd();

  sdk::mobileads::AdRequest CreateRequest() const { return {}; }

  // The single reload routine: a burst of calls gives one pass, 1 s after the last.
  void LoadAds();
  engine::Routine LoadingAds();

  void AdmobLog(const std::string& str) const;
  void ClearMemory();

  // Banners. The routines are also started by the placement policy on its own component.
  void RequestBanner();
  engine::Routine ShowInHouseBanner();
  void RequestAdaptiveBanner();
  engine::Routine ShowInHouseAdaptiveBanner();
  void HideBanner();
  void RequestNativeBanner();
  engine::Routine ShowNativeInhouse();
  void HideNativeBanner();
  bool NativeStatus() const { return static_cast<bool>(NativebannerView); }

  // Read-only views of the held banners, for the test panel and a renderer.
  const sdk::mobileads::BannerView* topBanner() const { return bannerView.get(); }
  const sdk::mobileads::BannerView* timelineBanner() const { return AdaptivebannerView.get(); }
  const sdk::mobileads::BannerView* nativeBanner() const { return NativebannerView.get(); }

 private:
  // Lifetime of a loaded app-open ad, in real seconds (4 hours).
  static constexpr double APPOPEN_TIMEOUT = 4 * 60 * 60;

  enum class Slot { First, Second };
  void loadInterstitialInto(Slot slot);
  void showInterstitialFrom(Slot slot);
  std::shared_ptr<sdk::mobileads::InterstitialAd>& slotAd(Slot slot) {
    return slot == Slot::First ? interstitial : secondinterstitial;
  }
  const std::shared_ptr<sdk::mobileads::InterstitialAd>& slotAd(Slot slot) const {
    return slot == Slot::First ? interstitial : secondinterstitial;
  }
  // The handlers every full-screen format shares: log lines named after the format, the
  // app-open gate closed while it shows, a reload once it is gone; `readyFlag` (if any) is
  // the format's loaded flag, cleared from the moment it opens.
  void attachHandlers(sdk::mobileads::FullScreenAd& ad, const char* format, const char* opened,
                      bool AdmobAdsManager::*readyFlag = nullptr);
  void attachTopBannerHandlers(sdk::mobileads::BannerView& view, bool timeline);
  // The top banner (or, for the timeline, the adaptive one) into `view`, replacing any.
  void requestTopBanner(std::shared_ptr<sdk::mobileads::BannerView>& view, sdk::mobileads::AdSize size, bool timeline);
  sdk::mobileads::AdSize topBannerSize() const;
  engine::Routine scheduleAppOpenLoad();

  engine::RoutineHandle LoadingCoroutine;
  std::shared_ptr<sdk::mobileads::BannerView> bannerView;
  std::shared_ptr<sdk::mobileads::BannerView> AdaptivebannerView;
  std::shared_ptr<sdk::mobileads::BannerView> NativebannerView;
  std::shared_ptr<sdk::mobileads::InterstitialAd> interstitial;
  std::shared_ptr<sdk::mobileads::InterstitialAd> secondinterstitial;
  bool RewardedAdLoaded = false;
  std::shared_ptr<sdk::mobileads::RewardedAd> rewardedAd;
  std::shared_ptr<sdk::mobileads::RewardedInterstitialAd> rewardedInterstitialAd;
  bool RewardedInterstitialAdLoaded = false;
  double appOpenExpireTime = 0;  // engine real time after which the held app-open ad is stale
  std::shared_ptr<sdk::mobileads::AppOpenAd> appOpenAd;
  int appStateSubscription = 0;

  static inline engine::Ref<AdmobAdsManager> _Instance;
};

}  // namespace game
