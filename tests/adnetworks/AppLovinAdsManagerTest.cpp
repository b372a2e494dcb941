/*
 * Runs the AppLovin adapter against a simulated SDK, first alone and then beside the AdMob
 * adapter. Alone, the tests cover the delayed start, low memory and error logging. Together, they
 * follow the reload pass, which runs on game time here, reaches into the other network and opens
 * the app-open gate that the AdMob adapter holds. Simulator settings come before the adapters are
 * started, since start-up already loads ads.
 */
#include "game/adnetworks/AppLovinAdsManager.h"

#include <gtest/gtest.h>

#include "adnetworks/adnet_test.h"
#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "game/adbase/AdPolicyHooks.h"
#include "game/adbase/AddIds.h"
#include "game/adbase/IH_AdsManager.h"

namespace {

using namespace adnet_test;
using game::Adds;
using game::AppLovinAdsManager;
using game::IH_AdsManager;

sdk::maxads::MaxSdk& max(AdNetWorld& w) { return sdk::maxads::MaxSdk::of(*w.e); }

// The parameter is ShowDebug: the start itself must be the same with it on or off.
class AppLovinInit : public ::testing::TestWithParam<bool> {};

TEST_P(AppLovinInit, StartsThreeRealSecondsAfterLaunchAndLoadsBothFormats) {
  const bool debug = GetParam();
  AdNetWorld w;
  auto& m = applovin(w, debug);
  w.frames(1);
  w.e->clock().setTimeScale(0.f);  // a paused game does not hold the start back
  // Just under the 3 s delay, counting the one frame already run.
  w.seconds(2.9);
  EXPECT_FALSE(w.logged("Initializing"));
  // The missing log line proves nothing when ShowDebug is off, so the empty key is what shows that
  // the start has not happened.
  EXPECT_TRUE(max(w).sdkKey().empty());
  w.seconds(0.2);
  EXPECT_EQ(w.logged("Initializing"), debug);
  EXPECT_EQ(max(w).sdkKey(), game::AddIds::ApplovinSdkKey);
  w.seconds(1.0);  // initialised after 0.3 s, loads answer 0.5 s later
  EXPECT_TRUE(max(w).isInitialized());
  EXPECT_TRUE(m.isInterstitialLoaded());
  EXPECT_TRUE(m.isRewardedLoaded());
  // These two are written whatever ShowDebug says.
  EXPECT_EQ(w.lines("Loaded Inter"), 1u);
  EXPECT_EQ(w.lines("Loaded Rewarded"), 1u);
}

INSTANTIATE_TEST_SUITE_P(ShowDebug, AppLovinInit, ::testing::Bool());

TEST(AppLovinLowMemory, NeverStartsTheSdkNorLoadsOrShowsAnything) {
  AdNetWorld w;
  w.adds(Adds::BannerType::TopBanner, /*lowMemory=*/true);
  auto& m = applovin(w);
  // Well past the 3 s at which the SDK would otherwise start.
  w.seconds(10);
  EXPECT_FALSE(w.logged("Initializing"));
  EXPECT_FALSE(max(w).isInitialized());
  m.LoadInterstitial();
  m.LoadRewardedAd();
  m.ShowInterstitial();
  m.ShowRewardedAd();
  m.LoadAds();
  w.seconds(2);
  EXPECT_FALSE(m.isInterstitialLoaded());
  EXPECT_FALSE(m.isRewardedLoaded());
  // Catches requests that failed as well as ads that loaded, since both would leave a trace with
  // the network's name.
  for (const auto& t : w.trace) EXPECT_EQ(t.find("maxads"), std::string::npos) << t;
}

TEST(AppLovinLoadFailures, AreLoggedWithTheSdkErrorWhateverShowDebugSays) {
  AdNetWorld w;
  maxSim(w).forceNext(Units::MaxInterstitial, sdk::LoadOutcome::NoFill);
  applovin(w, false);
  // The error is due at about 3.8 s: 3 s before the start, 0.3 s to initialise and 0.5 s for the
  // answer.
  w.seconds(4);
  EXPECT_EQ(w.lines("ErrorInfo(code: 204, message: No fill.)"), 1u);
}

// Both adapters, as they run together.
class AppLovinWithAdmob : public ::testing::Test {
 protected:
  // Returns once both networks have finished their first loads. A test that wants other fill rates
  // or delays has to set them before this call.
  void start() {
    a = &admob(w);
    m = &applovin(w);
    w.seconds(4.5);
  }
  AdNetWorld w;
  game::AdmobAdsManager* a = nullptr;
  AppLovinAdsManager* m = nullptr;
};

TEST_F(AppLovinWithAdmob, TheReloadPassWaitsForGameTimeAndLeavesTheTimeScaleAlone) {
  start();
  // The gate belongs to the AdMob adapter but is opened by this adapter's pass too, so it serves
  // as the sign that the pass has run.
  a->CanShowAppOpen = false;
  w.e->clock().setTimeScale(0.f);
  m->LoadAds();
  w.seconds(3);
  EXPECT_FALSE(a->CanShowAppOpen);
  EXPECT_EQ(w.e->clock().timeScale(), 0.f);
  w.e->clock().setTimeScale(1.f);
  // The full second is still to run after the pause, so 0.9 s is too early and 1.1 s is enough.
  w.seconds(0.9);
  EXPECT_FALSE(a->CanShowAppOpen);
  w.seconds(0.2);
  EXPECT_TRUE(a->CanShowAppOpen);
}

TEST_F(AppLovinWithAdmob, TheRemoteIdentifiersReachTheReloadThroughTheLoaderHook) {
  start();
  // The hook has to point at this adapter, so a caller can start a reload without knowing which
  // network answers.
  ASSERT_EQ(game::AdLoaderHooks::Current(), m);
  a->CanShowAppOpen = false;
  game::AdLoaderHooks::Current()->LoadAds();
  w.seconds(1.1);
  EXPECT_TRUE(a->CanShowAppOpen);
}

// The parameter is the stored IsRussia value, 0 or 1.
class AppLovinRussia : public AppLovinWithAdmob, public ::testing::WithParamInterface<int> {};

TEST_P(AppLovinRussia, TheReloadPassAsksTheFirstNetworkOnlyOutsideRussia) {
  // Empty slots and instant failures make each request countable in the trace.
  admobSim(w).setFillRate(Units::Interstitial, 0);
  admobSim(w).setLatency(Units::Interstitial, 0, 0);
  maxSim(w).setFillRate(Units::MaxInterstitial, 0);
  maxSim(w).setLatency(Units::MaxInterstitial, 0, 0);
  start();
  const std::string admobFailed = adTrace("failed", "mobileads", "interstitial", Units::Interstitial, "no-fill");
  const std::string maxFailed = adTrace("failed", "maxads", "interstitial", Units::MaxInterstitial, "no-fill");
  const size_t admobBefore = w.tracedCount(admobFailed), maxBefore = w.tracedCount(maxFailed);
  // Stored after start-up, so the value has to be read when the pass runs.
  w.e->store().setInt("IsRussia", GetParam());
  a->CanShowAppOpen = false;
  m->LoadAds();
  w.seconds(1.1);
  // With 0 both interstitial slots of the first network are asked, two more failures; with 1 none
  // are. The second network is asked once in either case, and the gate opens in both.
  EXPECT_EQ(w.tracedCount(admobFailed), admobBefore + (GetParam() == 0 ? 2 : 0));
  EXPECT_EQ(w.tracedCount(maxFailed), maxBefore + 1);
  EXPECT_TRUE(a->CanShowAppOpen);
}

INSTANTIATE_TEST_SUITE_P(IsRussia, AppLovinRussia, ::testing::Values(0, 1));

TEST_F(AppLovinWithAdmob, TheFirstNetworksReloadPassAlsoReloadsTheSecondNetwork) {
  // Keeps the rewarded slot empty, so a pass has something to ask for and leaves exactly one more
  // failure.
  maxSim(w).setFillRate(Units::MaxRewarded, 0);
  maxSim(w).setLatency(Units::MaxRewarded, 0, 0);
  start();
  const std::string failed = adTrace("failed", "maxads", "rewarded", Units::MaxRewarded, "no-fill");
  const size_t before = w.tracedCount(failed);
  a->LoadAds();
  w.seconds(1.1);
  EXPECT_EQ(w.tracedCount(failed), before + 1);
}

TEST_F(AppLovinWithAdmob, ADisplayedAdShutsTheAppOpenGateAtOnceAndTheNextPassOpensIt) {
  w.inHouse();
  start();
  // Up beforehand, so that the check below can see the displayed ad take it down.
  w.registry->Big->ShowAd();
  ASSERT_TRUE(m->isInterstitialLoaded());
  m->ShowInterstitial();
  w.frames(2);
  EXPECT_FALSE(a->CanShowAppOpen);
  EXPECT_FALSE(w.up(&IH_AdsManager::Big));
  host(w).closeFullScreen();
  w.frames(2);
  EXPECT_FALSE(a->CanShowAppOpen);
  // The close starts the 1 s wait for the reload pass; the new ad then needs another 0.5 s.
  w.seconds(1.1);
  EXPECT_TRUE(a->CanShowAppOpen);
  w.seconds(0.5);
  EXPECT_TRUE(m->isInterstitialLoaded());  // reloaded by that pass
}

TEST_F(AppLovinWithAdmob, RepeatedBannerRequestsDoNotStackTheirHandlers) {
  w.inHouse();
  w.adds(Adds::BannerType::TopBanner);
  start();
  // No unit is configured for the second network's banners: each request fails and the
  // in-house window stands in, once per failure.
  const std::string error = "ErrorInfo(code: 400, message: Invalid ad unit id: the id is empty.)";
  m->ShowBanner();
  w.seconds(1);
  m->ShowBanner();
  w.seconds(1);
  // If each request added a handler, the first failure would be written once and the second twice,
  // 3 lines in place of 2.
  EXPECT_EQ(w.lines(error), 2u);
  EXPECT_TRUE(w.up(&IH_AdsManager::TopBanner));
  m->HideBanner();
  EXPECT_FALSE(w.up(&IH_AdsManager::TopBanner));

  m->ShowNativeBanner();
  EXPECT_TRUE(m->NativeStatus());
  w.seconds(1);
  m->ShowNativeBanner();
  w.seconds(1);
  // The native banner fails with the same text, so its two failures bring the running total from 2
  // to 4.
  EXPECT_EQ(w.lines(error), 4u);
  EXPECT_FALSE(m->NativeStatus());
  EXPECT_TRUE(w.up(&IH_AdsManager::Native));
}

TEST_F(AppLovinWithAdmob, TheDebuggerOpensTheSdksScreen) {
  start();
  m->OpenDebugger();
  EXPECT_EQ(max(w).mediationDebuggerShownCount(), 1);
}

}  // namespace
