/*
 * Runs the second ad network as a chain of SDK events. Init starts the SDK, its initialized event
 * subscribes the full-screen handlers and asks for the first ads, and a closed or failed display
 * leads to LoadAds, which refills both networks. Banner and MREC requests go straight to the SDK,
 * and their failure events bring up the in-house windows instead. Every subscription leaves a
 * remover in one shared list, which is run when the adapter is destroyed.
 */
#include "game/adnetworks/AppLovinAdsManager.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/adbase/AddIds.h"
#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/AdNetworkUtils.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/core/StoreKeys.h"
#include "sdk/maxads/max_sdk.h"

namespace game {

using namespace sdk::maxads;

// Binds a member function to an SDK event through a tracked reference, so an event that outlives
// the adapter calls nothing. The stored remover keeps a reference to the event itself, which must
// therefore still exist when onDestroyed runs.
template <class Event, class Fn>
void AppLovinAdsManager::subscribe(Event& event, Fn fn) {
  engine::Ref<AppLovinAdsManager> self(this);
  const int id = event.add([self, fn](const auto&... args) {
    if (auto* me = self.get()) (me->*fn)(args...);
  });
  unsubscribe.push_back([&event, id] { event.remove(id); });
}

void AppLovinAdsManager::onCreated() {
  // The first adapter wins: a second one neither replaces the shared instance nor registers as the
  // loader.
  if (_Instance) return;
  _Instance = this;
  // The remote identifier file asks for a reload once it has brought new units.
  AdLoaderHooks::Register(*this, *this);
}

void AppLovinAdsManager::onStart() { startRoutine(Init()); }

void AppLovinAdsManager::onDestroyed() {
  AdLoaderHooks::Unregister(*this);
  // Each remover takes one handler off its SDK event; the list is cleared afterwards so that none
  // can run twice.
  for (auto& off : unsubscribe) off();
  unsubscribe.clear();
}

void AppLovinAdsManager::Logger(const std::string& str) const {
  if (ShowDebug) engine::Log::info(str);
}

void AppLovinAdsManager::ClearMemory() {
  // As on the first network: nothing is collected in this engine, memory goes back to the
  // system when its last owner lets go.
}

void AppLovinAdsManager::OpenDebugger() { MaxSdk::of(engine()).showMediationDebugger(); }

void AppLovinAdsManager::AppOpenState(bool status) {
  // The gate is a flag on the first network's adapter. Without that adapter the call does nothing.
  if (auto* admob = AdmobAdsManager::Instance()) admob->CanShowAppOpen = status;
}

// Start-up.

engine::Routine AppLovinAdsManager::Init() {
  co_await engine::waitRealSeconds(3);
  // Leaving here means that the SDK is never initialized by this routine, so no full-screen
  // handlers are subscribed and no first ads are requested.
  if (AdNetworkUtils::LowMemory()) co_return;
  MaxSdk& max = MaxSdk::of(engine());
  // The handler is added before initializeSdk, because the first loads depend on hearing that
  // event. The flag keeps a repeated Init from adding it twice.
  if (!initSubscribed) {
    subscribe(max.onSdkInitialized, &AppLovinAdsManager::OnSdkInitialized);
    initSubscribed = true;
  }
  max.setSdkKey(AddIds::ApplovinSdkKey);
  max.initializeSdk();
  Logger("Initializing");
}

void AppLovinAdsManager::OnSdkInitialized(const SdkConfiguration&) {
  InitializeInterstitialAds();
  InitializeRewardedAds();
}

void AppLovinAdsManager::InitializeInterstitialAds() {
  // A repeated initialization skips the subscriptions and only asks for a load.
  if (!interstitialSubscribed) {
    FullScreenEvents& ev = MaxSdk::of(engine()).interstitial;
    subscribe(ev.onLoaded, &AppLovinAdsManager::OnInterstitialLoadedEvent);
    subscribe(ev.onLoadFailed, &AppLovinAdsManager::OnInterstitialLoadFailedEvent);
    subscribe(ev.onDisplayed, &AppLovinAdsManager::OnInterstitialDisplayedEvent);
    subscribe(ev.onDisplayFailed, &AppLovinAdsManager::OnInterstitialAdFailedToDisplayEvent);
    subscribe(ev.onHidden, &AppLovinAdsManager::OnInterstitialHiddenEvent);
    subscribe(ev.onClicked, &AppLovinAdsManager::OnInterstitialClickedEvent);
    interstitialSubscribed = true;
  }
  LoadInterstitial();
}

void AppLovinAdsManager::InitializeRewardedAds() {
  // Same guard as for interstitials, with two more events: revenue and reward.
  if (!rewardedSubscribed) {
    RewardedEvents& ev = MaxSdk::of(engine()).rewarded;
    subscribe(ev.onLoaded, &AppLovinAdsManager::OnRewardedAdLoadedEvent);
    subscribe(ev.onLoadFailed, &AppLovinAdsManager::OnRewardedAdLoadFailedEvent);
    subscribe(ev.onDisplayed, &AppLovinAdsManager::OnRewardedAdDisplayedEvent);
    subscribe(ev.onDisplayFailed, &AppLovinAdsManager::OnRewardedAdFailedToDisplayEvent);
    subscribe(ev.onHidden, &AppLovinAdsManager::OnRewardedAdHiddenEvent);
    subscribe(ev.onClicked, &AppLovinAdsManager::OnRewardedAdClickedEvent);
    subscribe(ev.onRevenuePaid, &AppLovinAdsManager::OnRewardedAdRevenuePaidEvent);
    subscribe(ev.onReceivedReward, &AppLovinAdsManager::OnRewardedAdReceivedRewardEvent);
    rewardedSubscribed = true;
  }
  LoadRewardedAd();
}

// Full-screen formats.

void AppLovinAdsManager::LoadInterstitial() {
  // An ad that is already waiting is kept, so callers may ask again freely.
  if (AdNetworkUtils::LowMemory() || isInterstitialLoaded()) return;
  MaxSdk::of(engine()).loadInterstitial(AddIds::AppLovinInterstitialId);
}

bool AppLovinAdsManager::isInterstitialLoaded() const {
  return MaxSdk::of(engine()).isInterstitialReady(AddIds::AppLovinInterstitialId);
}

void AppLovinAdsManager::ShowInterstitial() {
  // Declines without telling the caller, so a caller that needs an alternative must check
  // isInterstitialLoaded first.
  if (AdNetworkUtils::LowMemory() || !isInterstitialLoaded()) return;
  MaxSdk::of(engine()).showInterstitial(AddIds::AppLovinInterstitialId);
}

void AppLovinAdsManager::LoadRewardedAd() {
  if (AdNetworkUtils::LowMemory() || isRewardedLoaded()) return;
  MaxSdk::of(engine()).loadRewardedAd(AddIds::AppLovinRVId);
}

bool AppLovinAdsManager::isRewardedLoaded() const {
  return MaxSdk::of(engine()).isRewardedAdReady(AddIds::AppLovinRVId);
}

void AppLovinAdsManager::ShowRewardedAd() {
  // Also a silent refusal; isRewardedLoaded tells beforehand whether an ad is there.
  if (AdNetworkUtils::LowMemory() || !isRewardedLoaded()) return;
  MaxSdk::of(engine()).showRewardedAd(AddIds::AppLovinRVId);
}

// Handlers. "Loaded Inter" / "Loaded Rewarded" and the load errors go to the log
// directly, whatever ShowDebug says.

void AppLovinAdsManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {
  engine::Log::info("Loaded Inter");
}
void AppLovinAdsManager::OnInterstitialLoadFailedEvent(const std::string&, const ErrorInfo& errorInfo) {
  // A failed load is only logged. The next LoadAds pass asks again.
  engine::Log::info(errorInfo.toString());
}
void AppLovinAdsManager::OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) {
  // Keeps an app-open ad from appearing over this one or right after it. The gate opens again at
  // the end of the reload pass that follows closing.
  AppOpenState(false);
  AdNetworkUtils::HideInHouse(&IH_AdsManager::Big);
}
void AppLovinAdsManager::OnInterstitialAdFailedToDisplayEvent(const std::string&, const ErrorInfo&, const AdInfo&) {
  // Treated like a closed ad: the reload pass also reopens the gate, which would otherwise stay
  // closed after a show that never appeared.
  LoadAds();
}
void AppLovinAdsManager::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) { LoadAds(); }
void AppLovinAdsManager::OnInterstitialClickedEvent(const std::string&, const AdInfo&) {}

void AppLovinAdsManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {
  engine::Log::info("Loaded Rewarded");
}
void AppLovinAdsManager::OnRewardedAdLoadFailedEvent(const std::string&, const ErrorInfo& errorInfo) {
  engine::Log::info(errorInfo.toString());
}
void AppLovinAdsManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {
  // Same gate and window handling as for a displayed interstitial.
  AppOpenState(false);
  AdNetworkUtils::HideInHouse(&IH_AdsManager::Big);
}
void AppLovinAdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const ErrorInfo&, const AdInfo&) {
  LoadAds();
}
void AppLovinAdsManager::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) { LoadAds(); }
void AppLovinAdsManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {}
void AppLovinAdsManager::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo&) {}
// The game's reward is given by whoever asked for the ad.
void AppLovinAdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const Reward&, const AdInfo&) {}

// Reload routine.

void AppLovinAdsManager::LoadAds() {
  // A new call replaces the waiting pass instead of adding one. Calls at 0 s and 0.6 s of game
  // time give a single pass at 1.6 s.
  if (LoadingCoroutine) stopRoutine(LoadingCoroutine);
  LoadingCoroutine = startRoutine(LoadingAds());
}

engine::Routine AppLovinAdsManager::LoadingAds() {
  ClearMemory();
  // While the time scale is 0 this wait does not end, so the app-open gate also stays as it was
  // until play resumes.
  co_await engine::waitGameSeconds(1);
  // Low memory skips this network's formats only; the first network's loads below are still
  // requested.
  if (!AdNetworkUtils::LowMemory()) {
    if (!isInterstitialLoaded()) LoadInterstitial();
    if (!isRewardedLoaded()) LoadRewardedAd();
  }
  // Only the value 0 lets the first network reload; 1 or any other number skips it.
  if (store().getInt(keys::IsRussia) == 0) {
    if (auto* admob = AdmobAdsManager::Instance()) {
      // Each format is asked for separately, so one that is still loaded is not requested again.
      if (!admob->isInterstitialLoaded()) admob->LoadInterstitial();
      if (!admob->isSecondInterstitialLoaded()) admob->LoadSecondInterstitial();
      if (!admob->isRewardedLoaded()) admob->LoadRewardedAd();
      if (!admob->isRewardedInterstitialLoaded()) admob->LoadRewardedInterstitial();
    }
  }
  // Comes last and on every path through the pass, whether or not anything was requested.
  AppOpenState(true);
}

// Top banner.

void AppLovinAdsManager::ShowBanner() {
  // Clears the previous banner and any in-house one, so the new request starts from an empty top
  // edge.
  HideBanner();
  MaxSdk& max = MaxSdk::of(engine());
  max.createBanner(bannerAdUnitId, BannerPosition::TopCenter);
  // The events belong to the SDK rather than to one banner, so a single pair of handlers serves
  // all later requests.
  if (!bannerSubscribed) {
    subscribe(max.banner.onLoaded, &AppLovinAdsManager::OnBannerAdLoadedEvent);
    subscribe(max.banner.onLoadFailed, &AppLovinAdsManager::OnBannerAdLoadFailedEvent);
    bannerSubscribed = true;
  }
  max.showBanner(bannerAdUnitId);
}

void AppLovinAdsManager::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) {
  engine::Log::info("Loaded Banner");
  AdNetworkUtils::HideInHouseBanners();
}

void AppLovinAdsManager::OnBannerAdLoadFailedEvent(const std::string&, const ErrorInfo& errorInfo) {
  engine::Log::info(errorInfo.toString());
  // The in-house banner follows after a short delay, not inside the SDK's callback.
  startRoutine(ShowInHouseBanner());
}

void AppLovinAdsManager::HideBanner() {
  // The SDK banner is hidden, not destroyed, unlike the views of the first network.
  MaxSdk::of(engine()).hideBanner(bannerAdUnitId);
  AdNetworkUtils::HideInHouseBanners();
}

engine::Routine AppLovinAdsManager::ShowInHouseBanner() {
  co_await engine::waitRealSeconds(0.1);
  AdNetworkUtils::ShowInHouseBanner();
}

// MREC.

void AppLovinAdsManager::ShowNativeBanner() {
  HideNativeBanner();
  MaxSdk& max = MaxSdk::of(engine());
  max.createMRec(mrecAdUnitId, BannerPosition::CenterLeft);
  if (!mrecSubscribed) {
    subscribe(max.mrec.onLoaded, &AppLovinAdsManager::OnMRecAdLoadedEvent);
    subscribe(max.mrec.onLoadFailed, &AppLovinAdsManager::OnMRecAdLoadFailedEvent);
    mrecSubscribed = true;
  }
  max.showMRec(mrecAdUnitId);
  // Set once the MREC has been requested, not when it has loaded. NativeStatus can therefore be
  // true before anything is visible; a load failure or HideNativeBanner clears it.
  NativeState = true;
}

void AppLovinAdsManager::OnMRecAdLoadedEvent(const std::string&, const AdInfo&) {
  Logger("Loaded MREC");
  AdNetworkUtils::HideInHouse(&IH_AdsManager::Native);
}

void AppLovinAdsManager::OnMRecAdLoadFailedEvent(const std::string&, const ErrorInfo& errorInfo) {
  engine::Log::info(errorInfo.toString());
  NativeState = false;
  startRoutine(ShowInHouseNative());
}

// Hides only the SDK's MREC. The in-house Native window is left alone, whereas HideBanner hides
// its in-house counterparts too.
void AppLovinAdsManager::HideNativeBanner() {
  MaxSdk::of(engine()).hideMRec(mrecAdUnitId);
  NativeState = false;
}

engine::Routine AppLovinAdsManager::ShowInHouseNative() {
  co_await engine::waitRealSeconds(0.1);
  AdNetworkUtils::ShowInHouse(&IH_AdsManager::Native);
}

}  // namespace game
