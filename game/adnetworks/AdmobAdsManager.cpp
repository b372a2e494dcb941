/*
 * Requests full-screen ads at start, keeps the answers in members and refills them after use. An
 * arriving ad gets the shared handlers: opening closes the app-open gate, while closing or failing
 * to show calls LoadAds, whose delayed pass reloads what is gone and reopens the gate. A failed
 * load starts no retry of its own; it waits for a later pass or request. SDK callbacks hold a Ref
 * to the component and do nothing once it is destroyed. Foreground events go to the placement
 * policy, which may come back to ShowAppOpenAd.
 */
#include "game/adnetworks/AdmobAdsManager.h"

#include <charconv>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/adbase/AdPolicyHooks.h"
#include "game/adbase/AddIds.h"
#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/AdNetworkUtils.h"
#include "game/adnetworks/AppLovinAdsManager.h"
#include "sdk/mobileads/full_screen_ads.h"
#include "sdk/mobileads/mobile_ads.h"

namespace game {

using namespace sdk::mobileads;

namespace {

// The shortest text that reads back as the same number ("10", "1.5").
std::string amountText(double amount) {
  // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars writes
  // no terminating zero, which is why the string is built from the range up to end.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(amount);
}

// The network's paid-event line; the pattern has no closing parenthesis.
std::string paidText(const std::string& what, const AdValue& value) {
  return what + " (currency: " + value.currencyCode + ", value: " + std::to_string(value.value);
}

}  // namespace

void AdmobAdsManager::onCreated() {
  if (!_Instance) _Instance = this;
}

void AdmobAdsManager::onStart() {
  MobileAds::of(engine()).setIosAppPauseOnBackground(true);
  InitializeAdmob();
  InitializeAppOpen();
}

void AdmobAdsManager::onDestroyed() {
  // A non-zero id means subscribed. The Ref in the handler already turns a late event into a
  // no-op; removing the handler keeps the notifier from holding on to it after the component is
  // gone.
  if (appStateSubscription) {
    MobileAds::of(engine()).appStateNotifier().onAppStateChanged.remove(appStateSubscription);
    appStateSubscription = 0;
  }
}

void AdmobAdsManager::AdmobLog(const std::string& str) const {
  if (ShowDebug) engine::Log::info(str);
}

void AdmobAdsManager::ClearMemory() {
  // Nothing to do here: this engine has no collector, and meshes, images and sounds are
  // freed as soon as their last owner lets go. Kept so each reload pass and request
  // still has the one place where memory is given back before an ad comes in.
}

// Start-up.

void AdmobAdsManager::InitializeAdmob() {
  MobileAds& ads = MobileAds::of(engine());
  RequestConfiguration config;
  // Unspecified makes no statement to the network on whether the requests are child-directed.
  config.tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
  config.testDeviceIds = {"SIMULATOR"};
  ads.setRequestConfiguration(config);
  engine::Ref<AdmobAdsManager> self(this);
  ads.initialize([self](const InitializationStatus& status) {
    if (auto* me = self.get()) me->HandleInitCompleteAction(status);
  });
  // Loads do not wait for the initialisation to complete.
  LoadInterstitial();
  // Both slots are requested up front, so that one can be shown while the other is still held.
  LoadSecondInterstitial();
  LoadRewardedAd();
  LoadRewardedInterstitial();
  startRoutine(scheduleAppOpenLoad());
}

engine::Routine AdmobAdsManager::scheduleAppOpenLoad() {
  // Counts game time, unlike the real-time wait in LoadingAds, so the first app-open request is
  // delayed further while game time stands still.
  co_await engine::waitGameSeconds(2);
  LoadAppOpenAd();
}

void AdmobAdsManager::HandleInitCompleteAction(const InitializationStatus&) {
  MobileAds::of(engine()).runOnMainThread([] {});
}

void AdmobAdsManager::InitializeAppOpen() {
  // A second call would otherwise add another handler and lose the first id, which onDestroyed
  // needs to remove it.
  if (appStateSubscription) return;
  engine::Ref<AdmobAdsManager> self(this);
  appStateSubscription = MobileAds::of(engine()).appStateNotifier().onAppStateChanged.add([self](AppState state) {
    if (auto* me = self.get()) me->OnAppStateChanged(state);
  });
}

// Reload routine.

// The game's time scale is left alone: the overlay list held game time while the ad was
// up and gives back what the game had set, so a paused drive stays paused after an ad.
void AdmobAdsManager::LoadAds() {
  // Stopping the pending pass restarts its one-second wait: calls at 0 s and 0.4 s give a single
  // pass at 1.4 s. The gate in LoadingAds is reopened that much later too.
  if (LoadingCoroutine) stopRoutine(LoadingCoroutine);
  LoadingCoroutine = startRoutine(LoadingAds());
}

engine::Routine AdmobAdsManager::LoadingAds() {
  ClearMemory();
  // Real time, so the reload goes ahead even when the game is paused.
  co_await engine::waitRealSeconds(1);
  // loadInterstitialInto destroys what the slot holds before it asks for a new ad, so a slot with
  // a showable ad must be left alone.
  if (!isInterstitialLoaded()) LoadInterstitial();
  if (!isSecondInterstitialLoaded()) LoadSecondInterstitial();
  if (!RewardedAdLoaded) LoadRewardedAd();
  if (!RewardedInterstitialAdLoaded) LoadRewardedInterstitial();
  // The pass also refills the other network's ads, but not on a low-memory device.
  if (!AdNetworkUtils::LowMemory()) {
    if (auto* max = AppLovinAdsManager::Instance()) {
      if (!max->isInterstitialLoaded()) max->LoadInterstitial();
      if (!max->isRewardedLoaded()) max->LoadRewardedAd();
    }
  }
  // Reopened here and not in the closed handler, so an app-open request made within the second
  // after an ad closes still meets a closed gate. That keeps a return to the game from leading
  // straight into another ad.
  CanShowAppOpen = true;
  LoadAppOpenAd();
}

// Interstitials.

void AdmobAdsManager::LoadInterstitial() { loadInterstitialInto(Slot::First); }
void AdmobAdsManager::LoadSecondInterstitial() { loadInterstitialInto(Slot::Second); }

bool AdmobAdsManager::isInterstitialLoaded() const { return interstitial && interstitial->canShowAd(); }
bool AdmobAdsManager::isSecondInterstitialLoaded() const {
  return secondinterstitial && secondinterstitial->canShowAd();
}

void AdmobAdsManager::ShowInterstitial() { showInterstitialFrom(Slot::First); }
void AdmobAdsManager::ShowSecondInterstitial() { showInterstitialFrom(Slot::Second); }

void AdmobAdsManager::loadInterstitialInto(Slot slot) {
  // Chosen afresh for each load, so an id replaced at run time or a changed memory class takes
  // effect with the next request.
  const std::string unit =
      AdNetworkUtils::LowMemory() ? AddIds::AdmobInterstitialIdStatic : AddIds::AdmobInterstitialId;
  // The slot is emptied before the request, and stays empty if the load fails. Until an answer
  // comes, the loaded check is false and a show request does nothing.
  if (auto& held = slotAd(slot)) {
    held->destroy();
    held.reset();
  }
  engine::Ref<AdmobAdsManager> self(this);
  InterstitialAd::load(engine(), unit, CreateRequest(),
                       [self, slot](std::shared_ptr<InterstitialAd> ad, const LoadAdError* error) {
                         // The answer can arrive after the component was destroyed, so the
                         // callback goes through the Ref instead of a captured this.
                         auto* me = self.get();
                         if (!me) return;
                         if (error) {
                           me->AdmobLog("Interstitial ad failed to load with error: " + error->message);
                           return;
                         }
                         if (!ad) {
                           me->AdmobLog("Interstitial ad failed to load.");
                           return;
                         }
                         me->AdmobLog("Interstitial ad loaded.");
                         // Two loads of one slot can overlap; the later answer wins.
                         auto& held = me->slotAd(slot);
                         if (held && held != ad) held->destroy();
                         held = ad;
                         me->attachHandlers(*ad, "Interstitial ad", "opening");
                       });
}

void AdmobAdsManager::showInterstitialFrom(Slot slot) {
  const bool ready = slot == Slot::First ? isInterstitialLoaded() : isSecondInterstitialLoaded();
  // A slot that is not ready is skipped without a message or a new request; choosing another ad is
  // left to the caller.
  if (ready) slotAd(slot)->show();
}

// name is copied into each handler, but opened is captured as a bare pointer, so callers must pass
// a string literal or other text that outlives the ad. The handlers hold no pointer to the ad
// itself, which would make it keep itself alive. "Interstitial ad" with "opening" logs
// "Interstitial ad opening."
void AdmobAdsManager::attachHandlers(FullScreenAd& ad, const char* format, const char* opened,
                                     bool AdmobAdsManager::*readyFlag) {
  engine::Ref<AdmobAdsManager> self(this);
  const std::string name(format);
  // readyFlag points to a bool member and is null for interstitials and app-open ads, whose
  // readiness is asked of the ad through canShowAd.
  auto notReady = [readyFlag](AdmobAdsManager& me) {
    if (readyFlag) me.*readyFlag = false;
  };
  ad.onFullScreenContentOpened += [self, name, opened, notReady] {
    if (auto* me = self.get()) {
      me->AdmobLog(name + " " + opened + ".");
      notReady(*me);
      me->CanShowAppOpen = false;
    }
  };
  ad.onFullScreenContentClosed += [self, name, notReady] {
    if (auto* me = self.get()) {
      me->AdmobLog(name + " closed.");
      notReady(*me);
      // The flag has to be false by the time the pass runs, since LoadingAds requests a rewarded
      // format only when its flag is cleared.
      me->LoadAds();
    }
  };
  ad.onImpressionRecorded += [self, name] {
    if (auto* me = self.get()) me->AdmobLog(name + " recorded an impression.");
  };
  ad.onClicked += [self, name] {
    if (auto* me = self.get()) me->AdmobLog(name + " recorded a click.");
  };
  ad.onFullScreenContentFailed += [self, name, notReady](const AdError& error) {
    if (auto* me = self.get()) {
      me->AdmobLog(name + " failed to show with error: " + error.message);
      // An ad that fails to show may never have reported opening, so the flag is cleared here as
      // well; otherwise the reload pass would take the format as still loaded and skip it.
      notReady(*me);
      me->LoadAds();
    }
  };
  ad.onPaid += [self, name](const AdValue& value) {
    if (auto* me = self.get()) me->AdmobLog(paidText(name + " received a paid event.", value));
  };
}

// Rewarded.

void AdmobAdsManager::LoadRewardedAd() {
  if (AdNetworkUtils::LowMemory()) return;
  // Lets go of the old ad before asking for the next. The flag is not touched until the answer
  // arrives.
  rewardedAd.reset();
  engine::Ref<AdmobAdsManager> self(this);
  RewardedAd::load(engine(), AddIds::AdmobRVId, CreateRequest(),
                   [self](std::shared_ptr<RewardedAd> ad, const LoadAdError* error) {
                     auto* me = self.get();
                     if (!me) return;
                     if (error) {
                       me->AdmobLog("Rewarded ad failed to load with error: " + error->message);
                       me->RewardedAdLoaded = false;
                       return;
                     }
                     if (!ad) {
                       me->AdmobLog("Rewarded ad failed to load.");
                       me->RewardedAdLoaded = false;
                       return;
                     }
                     me->AdmobLog("Rewarded ad loaded.");
                     // The ad is stored and flagged before the handlers go on, and the handlers
                     // are given this format's flag so that opening the ad clears it again.
                     me->rewardedAd = ad;
                     me->RewardedAdLoaded = true;
                     me->attachHandlers(*ad, "Rewarded ad", "opening", &AdmobAdsManager::RewardedAdLoaded);
                   });
}

void AdmobAdsManager::ShowRewardedAd() {
  if (AdNetworkUtils::LowMemory()) return;
  // Both tests are needed: during a reload the pointer is null while the flag may still be set,
  // and after an ad was shown the flag is cleared while the pointer remains.
  if (!rewardedAd || !RewardedAdLoaded) return;
  engine::Ref<AdmobAdsManager> self(this);
  // The game's reward comes from whoever asked for the ad; this only notes it.
  rewardedAd->show([self](const Reward& reward) {
    if (auto* me = self.get()) me->AdmobLog("Rewarded ad granted a reward: " + amountText(reward.amount));
  });
}

// Rewarded interstitial.

void AdmobAdsManager::LoadRewardedInterstitial() {
  if (AdNetworkUtils::LowMemory()) return;
  // Unlike LoadRewardedAd, this keeps the held ad until a new one replaces it in the callback.
  engine::Ref<AdmobAdsManager> self(this);
  RewardedInterstitialAd::load(engine(), AddIds::AdmobRVInt, CreateRequest(),
                               [self](std::shared_ptr<RewardedInterstitialAd> ad, const LoadAdError* error) {
                                 auto* me = self.get();
                                 if (!me) return;
                                 if (error) {
                                   me->AdmobLog("Rewarded intersitial ad failed to load with error: " + error->message);
                                   me->RewardedInterstitialAdLoaded = false;
                                   return;
                                 }
                                 if (!ad) {
                                   me->AdmobLog("Rewarded intersitial ad failed to load.");
                                   me->RewardedInterstitialAdLoaded = false;
                                   return;
                                 }
                                 me->AdmobLog("Rewarded interstitial ad loaded.");
                                 me->rewardedInterstitialAd = ad;
                                 me->RewardedInterstitialAdLoaded = true;
                                 me->attachHandlers(*ad, "Rewarded intersitial ad", "opening",
                                                    &AdmobAdsManager::RewardedInterstitialAdLoaded);
                               });
}

void AdmobAdsManager::ShowRewardedInterstitial() {
  if (AdNetworkUtils::LowMemory()) return;
  if (!rewardedInterstitialAd) {
    AdmobLog("Rewarded Interstitial ad is not ready yet.");
    return;
  }
  engine::Ref<AdmobAdsManager> self(this);
  rewardedInterstitialAd->show([self](const Reward& reward) {
    if (auto* me = self.get()) me->AdmobLog("Rewarded Interstitial ad Rewarded : " + amountText(reward.amount));
  });
}

// App open.

bool AdmobAdsManager::IsAppOpenAdAvailable() const {
  // The expiry test is strict: an ad loaded at real time 100 expires at 100 + 14400 = 14500, so it
  // is usable at 14499 and stale at 14500.
  return appOpenAd && appOpenAd->canShowAd() && clock().realTime() < appOpenExpireTime;
}

void AdmobAdsManager::LoadAppOpenAd() {
  ClearMemory();
  // Makes repeated calls cheap: a usable ad is kept, and only a missing, used or expired one leads
  // to a new request.
  if (IsAppOpenAdAvailable()) return;
  DestroyAppOpenAd();
  const std::string unit = AdNetworkUtils::LowMemory() ? AddIds::AdmobAOIdStatic : AddIds::AdmobAOId;
  engine::Ref<AdmobAdsManager> self(this);
  AppOpenAd::load(engine(), unit, ScreenOrientation::Landscape, CreateRequest(),
                  [self](std::shared_ptr<AppOpenAd> ad, const LoadAdError* error) {
                    auto* me = self.get();
                    if (!me) return;
                    if (error) {
                      me->AdmobLog("App open ad failed to load with error: " + error->message);
                      return;
                    }
                    if (!ad) {
                      me->AdmobLog("App open ad failed to load.");
                      return;
                    }
                    me->AdmobLog("App Open ad loaded. Please background the app and return.");
                    // Requests in flight are not tracked, so two can overlap. The later answer
                    // replaces the earlier ad, which is destroyed unless both are the same object.
                    if (me->appOpenAd && me->appOpenAd != ad) me->appOpenAd->destroy();
                    me->appOpenAd = ad;
                    // The lifetime runs from the arrival of the ad, not from the request.
                    me->appOpenExpireTime = me->clock().realTime() + APPOPEN_TIMEOUT;
                    me->attachHandlers(*ad, "App open ad", "opened");
                  });
}

void AdmobAdsManager::DestroyAppOpenAd() {
  if (!appOpenAd) return;
  appOpenAd->destroy();
  appOpenAd.reset();
}

void AdmobAdsManager::ShowAppOpenAd() {
  // With the gate closed there is neither an ad nor an in-house window, and no load either;
  // LoadingAds requests one when it reopens the gate.
  if (!CanShowAppOpen) {
    engine().trace("adpolicy", "app-open gate-closed");
    return;
  }
  if (IsAppOpenAdAvailable()) {
    engine().trace("adpolicy", "app-open show");
    AdNetworkUtils::HideInHouse(&IH_AdsManager::Big);
    appOpenAd->show();
    return;
  }
  // The native-style banner is up: a big in-house window would cover it.
  engine().trace("adpolicy", NativebannerView ? "app-open none" : "app-open inhouse-big");
  if (!NativebannerView) AdNetworkUtils::ShowInHouse(&IH_AdsManager::Big);
  // Nothing was available for this call, so an ad is requested for a later one.
  LoadAppOpenAd();
}

void AdmobAdsManager::OnAppStateChanged(AppState state) {
  AdmobLog(std::string("App State is ") + toString(state));
  // The task captures only the state, not the component, and looks up the policy when it runs, so
  // it needs no Ref. Changes other than to the foreground are just logged.
  MobileAds::of(engine()).runOnMainThread([state] {
    if (state != AppState::Foreground) return;
    // The policy applies its own conditions before it comes back to ShowAppOpenAd.
    if (auto* policy = AdPolicyHooks::Current()) policy->ShowAppOpenAd();
  });
}

}  // namespace game
