/*
 * Runs the AdMob adapter against a simulated SDK and checks what it loads, shows, logs and
 * reloads. Each test builds a fresh world, sets up the simulator where the case needs it, creates
 * the adapter, advances time in frames or seconds, then reads the trace of ad events, the log and
 * the adapter's state. Much of the checking is about timing: load answers and the reload pass run
 * on real time, while the first app-open request waits for game time. Loads, closings and the
 * app-open tests meet in one flag, CanShowAppOpen, which a shown ad shuts and the reload pass
 * opens again.
 */
#include "game/adnetworks/AdmobAdsManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "adnetworks/adnet_test.h"
#include "engine/core/engine.h"
#include "game/adbase/IH_AdsManager.h"

namespace {

using namespace adnet_test;
using game::AdmobAdsManager;
using game::IH_AdsManager;
using sdk::LoadOutcome;

// Keeps the order of the trace and its duplicates, so a caller can check both the sequence and the
// number of loads. Searching backwards from position 0 can match only at the very start of a line.
std::vector<std::string> tracesStartingWith(const AdNetWorld& w, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& t : w.trace)
    if (t.rfind(prefix, 0) == 0) out.push_back(t);
  return out;
}

TEST(AdmobStartUp, ConfiguresTheSdkLoadsEveryFormatInOrderAndTheAppOpenAdTwoGameSecondsLater) {
  AdNetWorld w;
  auto& a = admob(w);
  w.frames(1);
  auto& ads = sdk::mobileads::MobileAds::of(*w.e);
  EXPECT_TRUE(ads.iosAppPauseOnBackground());
  EXPECT_EQ(ads.requestConfiguration().testDeviceIds, std::vector<std::string>{"SIMULATOR"});
  EXPECT_EQ(ads.requestConfiguration().tagForChildDirectedTreatment,
            sdk::mobileads::TagForChildDirectedTreatment::Unspecified);
  // This has to stop short of 2 s: the prefix below also matches app-open loads, so a later check
  // would find a fifth line in the exact list.
  w.seconds(1.9);
  EXPECT_TRUE(ads.isInitialized());
  // The interstitial line is expected twice because both interstitial slots load from the same
  // unit.
  EXPECT_EQ(
      tracesStartingWith(w, "ad loaded mobileads"),
      (std::vector<std::string>{adTrace("loaded", "mobileads", "interstitial", Units::Interstitial),
                                adTrace("loaded", "mobileads", "interstitial", Units::Interstitial),
                                adTrace("loaded", "mobileads", "rewarded", Units::Rewarded),
                                adTrace("loaded", "mobileads", "rewarded_interstitial", Units::RewardedInterstitial)}));
  EXPECT_TRUE(a.isInterstitialLoaded());
  EXPECT_TRUE(a.isSecondInterstitialLoaded());
  EXPECT_TRUE(a.isRewardedLoaded());
  EXPECT_TRUE(a.isRewardedInterstitialLoaded());
  EXPECT_FALSE(a.IsAppOpenAdAvailable());
  w.seconds(0.7);  // asked for at 2 s, answered 0.5 s later
  EXPECT_TRUE(w.traced(adTrace("loaded", "mobileads", "app_open", Units::AppOpen)));
  EXPECT_TRUE(a.IsAppOpenAdAvailable());
}

TEST(AdmobStartUp, TheAppOpenRequestWaitsForGameTime) {
  AdNetWorld w;
  auto& a = admob(w);
  w.frames(1);
  // With the scale at 0 the seconds below pass in real time only, so the 2 s wait for the app-open
  // request makes no progress.
  w.e->clock().setTimeScale(0.f);
  w.seconds(5);
  EXPECT_TRUE(a.isInterstitialLoaded());  // loads run on real time
  EXPECT_TRUE(tracesStartingWith(w, "ad loaded mobileads app_open").empty());
  w.e->clock().setTimeScale(1.f);
  // The whole wait is still ahead once time runs again: 2 s of game time plus 0.5 s for the
  // answer, with 0.1 s to spare.
  w.seconds(2.6);
  EXPECT_TRUE(a.IsAppOpenAdAvailable());
}

// Every log text of one format, in one run: load, show with a click, close, load error,
// empty answer, failed show.
struct FormatCase {
  // Names the test instance, with its spaces turned into underscores.
  const char* format;
  const char* unit;
  std::string prefix;  // what each line of the format starts with
  // The loaded, opened and reward texts are given whole because they do not follow from the
  // prefix: app open has "App Open ad loaded..." and "App open ad opened." beside the prefix "App
  // open ad".
  std::string loaded;
  std::string opened;
  std::string reward;  // "" for formats without one
  std::function<void(AdmobAdsManager&)> load;
  std::function<void(AdmobAdsManager&)> show;
};

// One instance runs for each row of the table below; the two interstitial slots have rows of their
// own though they share unit and texts.
class AdmobLogTexts : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AdmobLogTexts, EveryEventWritesItsLineThroughAdmobLog) {
  const FormatCase& c = GetParam();
  AdNetWorld w;
  // The paid value is expected in the log as the raw number of micros, 1234567, not converted to
  // 1.234567.
  admobSim(w).tuning().paidValueMicros = 1234567;
  admobSim(w).tuning().currency = "EUR";
  admobSim(w).reward() = {"Coins", 2.5};
  auto& a = admob(w);
  // Long enough for the app-open ad too, which is the last to arrive at about 2.5 s.
  w.seconds(3);
  // At least one, not exactly one: the two interstitial slots write the same text, so that line
  // appears twice after start-up.
  EXPECT_GE(w.lines(c.loaded), 1u);

  c.show(a);
  w.frames(2);
  EXPECT_EQ(w.lines(c.opened), 1u);
  EXPECT_EQ(w.lines(c.prefix + " recorded an impression."), 1u);
  EXPECT_EQ(w.lines(c.prefix + " received a paid event. (currency: EUR, value: 1234567"), 1u);
  // The click has to come while the ad is on screen, so it sits between the show and the close.
  host(w).clickFullScreen();
  w.frames(2);
  EXPECT_EQ(w.lines(c.prefix + " recorded a click."), 1u);
  host(w).closeFullScreen();
  w.frames(2);
  EXPECT_EQ(w.lines(c.prefix + " closed."), 1u);
  if (!c.reward.empty()) {
    EXPECT_EQ(w.lines(c.reward), 1u);
  }
  // The pass starts 1 s after the close and its answers take 0.5 s. If it were still running, one
  // of its requests for this unit could take the forced outcome meant for the load below.
  w.seconds(2);  // the reload pass that follows the close

  admobSim(w).forceNext(c.unit, LoadOutcome::NoFill);
  c.load(a);
  w.seconds(1);
  EXPECT_EQ(w.lines(c.prefix + " failed to load with error: No fill."), 1u);

  // An answer with neither an ad nor an error has its own text, which ends without a reason.
  admobSim(w).forceNext(c.unit, LoadOutcome::NoAd);
  c.load(a);
  w.seconds(1);
  EXPECT_EQ(w.lines(c.prefix + " failed to load."), 1u);

  // This makes the show fail, not the load. The two loads before it brought nothing, so a fresh ad
  // has to be fetched before there is something to show.
  admobSim(w).setFailShow(c.unit, true);
  c.load(a);
  w.seconds(1);
  c.show(a);
  w.frames(2);
  EXPECT_EQ(w.lines(c.prefix + " failed to show with error: The ad could not be shown."), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AdmobLogTexts,
    ::testing::Values(
        FormatCase{"interstitial", Units::Interstitial, "Interstitial ad", "Interstitial ad loaded.",
                   "Interstitial ad opening.", "", [](AdmobAdsManager& a) { a.LoadInterstitial(); },
                   [](AdmobAdsManager& a) { a.ShowInterstitial(); }},
        FormatCase{"second interstitial", Units::Interstitial, "Interstitial ad", "Interstitial ad loaded.",
                   "Interstitial ad opening.", "", [](AdmobAdsManager& a) { a.LoadSecondInterstitial(); },
                   [](AdmobAdsManager& a) { a.ShowSecondInterstitial(); }},
        FormatCase{"rewarded", Units::Rewarded, "Rewarded ad", "Rewarded ad loaded.", "Rewarded ad opening.",
                   "Rewarded ad granted a reward: 2.5", [](AdmobAdsManager& a) { a.LoadRewardedAd(); },
                   [](AdmobAdsManager& a) { a.ShowRewardedAd(); }},
        FormatCase{"rewarded interstitial", Units::RewardedInterstitial, "Rewarded intersitial ad",
                   "Rewarded interstitial ad loaded.", "Rewarded intersitial ad opening.",
                   "Rewarded Interstitial ad Rewarded : 2.5", [](AdmobAdsManager& a) { a.LoadRewardedInterstitial(); },
                   [](AdmobAdsManager& a) { a.ShowRewardedInterstitial(); }},
        FormatCase{"app open", Units::AppOpen, "App open ad",
                   "App Open ad loaded. Please background the app and return.", "App open ad opened.", "",
                   [](AdmobAdsManager& a) {
                     // Drops the held ad first, so the load starts with the slot empty.
                     a.DestroyAppOpenAd();
                     a.LoadAppOpenAd();
                   },
                   [](AdmobAdsManager& a) { a.ShowAppOpenAd(); }}),
    [](const auto& paramInfo) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "second
      // interstitial" becomes "second_interstitial".
      std::string name = paramInfo.param.format;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// Walks through loads, a failed load, shows, closings, a focus change and a failed show with the
// log switched off, then switches it on to show that the flag is read while running.
TEST(AdmobLog, WithShowDebugOffTheAdapterWritesNothing) {
  AdNetWorld w;
  w.spawn<ad_support::RecordingPolicy>("AddsCalling");
  auto& a = admob(w, false);
  admobSim(w).forceNext(Units::Rewarded, LoadOutcome::NoFill);
  w.seconds(3);
  a.ShowInterstitial();
  w.frames(2);
  host(w).closeFullScreen();
  w.e->setFocus(false);
  w.e->setFocus(true);
  w.seconds(2);
  a.ShowRewardedInterstitial();
  a.ShowRewardedInterstitial();  // the second finds the spent ad and fails to show
  w.seconds(1.5);
  host(w).closeFullScreen();
  w.seconds(2);  // both reload passes are over
  // Guards against an empty success: without a shown ad the missing log lines below would prove
  // nothing.
  ASSERT_TRUE(w.traced(adTrace("shown", "mobileads", "interstitial", Units::Interstitial)));
  for (const auto& line : w.log.lines()) {
    // Other parts of the world may still log, so just lines with the adapter's own openings are
    // ruled out. "App " covers both the app-open ad and the "App State is" lines.
    for (const char* start : {"Interstitial", "Rewarded", "App "}) {
      EXPECT_NE(line.text.rfind(start, 0), 0u) << line.text;
    }
  }
  a.ShowDebug = true;
  a.LoadInterstitial();
  w.seconds(1);
  // Exactly one also confirms that the loads made while the flag was off left no such line.
  EXPECT_EQ(w.lines("Interstitial ad loaded."), 1u);
}

TEST(AdmobReload, ABurstOfCallsGivesOnePassOneRealSecondAfterTheLastAndKeepsThePause) {
  AdNetWorld w;
  auto& a = admob(w);
  // With no fill and no delay each request leaves a "failed" trace at once and the slots stay
  // empty, so every pass can be counted as two more lines.
  admobSim(w).setFillRate(Units::Interstitial, 0);
  admobSim(w).setLatency(Units::Interstitial, 0, 0);
  w.seconds(3);
  const std::string failed = adTrace("failed", "mobileads", "interstitial", Units::Interstitial, "no-fill");
  const size_t before = w.tracedCount(failed);
  ASSERT_EQ(before, 2u);  // both slots at start-up
  // Shut by hand as a marker: it turns true again when the pass runs.
  a.CanShowAppOpen = false;
  w.e->clock().setTimeScale(0.f);  // the game is paused, and stays paused
  a.LoadAds();
  EXPECT_EQ(w.e->clock().timeScale(), 0.f);
  w.seconds(0.25);
  a.LoadAds();
  w.seconds(0.25);
  a.LoadAds();
  // The calls came at 0, 0.25 and 0.5 s, so the pass is due at 1.5 s. This stops at 1.45 s, past
  // the 1 s and 1.25 s at which the first two calls would have fired alone.
  w.seconds(0.95);
  EXPECT_EQ(w.tracedCount(failed), before);
  EXPECT_FALSE(a.CanShowAppOpen);
  w.seconds(0.1);
  EXPECT_EQ(w.tracedCount(failed), before + 2);  // one pass: each empty slot once
  EXPECT_TRUE(a.CanShowAppOpen);
  EXPECT_EQ(w.e->clock().timeScale(), 0.f) << "the reload runs on real time and leaves the pause alone";
  // A pass left over from one of the earlier calls would show up here as two extra failures.
  w.seconds(3);
  EXPECT_EQ(w.tracedCount(failed), before + 2);
}

TEST(AdmobReload, APassLoadsOnlyWhatIsMissing) {
  AdNetWorld w;
  auto& a = admob(w);
  w.seconds(3);
  const size_t loadsBefore = tracesStartingWith(w, "ad loaded mobileads").size();
  a.ShowInterstitial();
  w.frames(2);
  host(w).closeFullScreen();
  w.seconds(2);
  // The prefix counts loads of all formats, so a rise of exactly one means that just the spent
  // interstitial was fetched again.
  EXPECT_EQ(tracesStartingWith(w, "ad loaded mobileads").size(), loadsBefore + 1);
  EXPECT_TRUE(a.isInterstitialLoaded());
  EXPECT_TRUE(a.IsAppOpenAdAvailable());  // still usable, not asked for again
}

TEST(AdmobLowMemory, UsesTheLowMemoryUnitsAndNoRewardedFormats) {
  AdNetWorld w;
  // Set before the adapter is created, so that its start-up loads already see low memory.
  w.adds(game::Adds::BannerType::TopBanner, /*lowMemory=*/true);
  auto& a = admob(w);
  w.seconds(3);
  EXPECT_EQ(w.tracedCount(adTrace("loaded", "mobileads", "interstitial", Units::InterstitialStatic)), 2u);
  EXPECT_TRUE(w.traced(adTrace("loaded", "mobileads", "app_open", Units::AppOpenStatic)));
  // Direct calls must be refused as well as the automatic loads, and the reload pass must not
  // bring the rewarded formats back.
  a.LoadRewardedAd();
  a.LoadRewardedInterstitial();
  a.ShowRewardedAd();
  a.ShowRewardedInterstitial();
  a.LoadAds();
  w.seconds(2);
  for (const auto& t : w.trace) {
    EXPECT_EQ(t.find(Units::Interstitial), std::string::npos) << t;
    EXPECT_EQ(t.find("rewarded"), std::string::npos) << t;
  }
  EXPECT_FALSE(a.isRewardedLoaded());
  EXPECT_FALSE(a.isRewardedInterstitialLoaded());
  // In low memory the show call returns silently; the "not ready" text belongs to devices that do
  // use the format.
  EXPECT_FALSE(w.logged("Rewarded Interstitial ad is not ready yet."));
}

TEST(AdmobRewarded, ShowingARewardedInterstitialThatIsNotHeldSaysSo) {
  AdNetWorld w;
  auto& a = admob(w);
  w.frames(1);
  a.ShowRewardedInterstitial();  // asked for, not answered yet
  EXPECT_TRUE(w.logged("Rewarded Interstitial ad is not ready yet."));
  EXPECT_FALSE(host(w).isShowingFullScreen());
}

TEST(AdmobRewarded, AFailedShowClearsTheFlagUntilTheReloadPassBringsANewAd) {
  AdNetWorld w;
  // Affects shows only, so the ad still loads, and the replacement loads too although the setting
  // stays on.
  admobSim(w).setFailShow(Units::Rewarded, true);
  auto& a = admob(w);
  w.seconds(3);
  ASSERT_TRUE(a.isRewardedLoaded());
  a.ShowRewardedAd();
  w.frames(2);
  EXPECT_FALSE(a.isRewardedLoaded());
  w.seconds(1.6);  // pass after 1 s, answer 0.5 s later
  EXPECT_TRUE(a.isRewardedLoaded());
}

TEST(AdmobInterstitial, BothSlotsReadyGiveTwoInARowWithoutWaiting) {
  AdNetWorld w;
  auto& a = admob(w);
  w.seconds(3);
  a.ShowInterstitial();
  EXPECT_TRUE(host(w).isShowingFullScreen());
  EXPECT_FALSE(a.isInterstitialLoaded());
  w.frames(2);
  host(w).closeFullScreen();
  // Two frames are far less than the 1 s before the reload pass, so the second ad must be the one
  // already held.
  w.frames(2);
  ASSERT_TRUE(a.isSecondInterstitialLoaded());
  a.ShowSecondInterstitial();
  EXPECT_TRUE(host(w).isShowingFullScreen());
  EXPECT_EQ(w.tracedCount(adTrace("shown", "mobileads", "interstitial", Units::Interstitial)), 2u);
}

// The app-open gate and the return to the foreground.
class AdmobAppOpen : public ::testing::Test {
 protected:
  // The policy object records the calls it receives, so a test can tell "was not asked" from "was
  // asked but nothing was shown".
  void SetUp() override {
    w.inHouse();
    policy = &w.spawn<ad_support::RecordingPolicy>("AddsCalling");
  }
  // The frames after each focus change are needed because state changes are handed on and handled
  // in a later frame, not inside the notification.
  void comeBack() {
    w.e->setFocus(false);
    w.frames(2);
    w.e->setFocus(true);
    w.frames(3);
  }
  // Counts answered requests whether they brought an ad or not. A request still under way is not
  // included, so callers let a second pass before comparing.
  size_t appOpenLoads() const {
    return w.tracedCount(adTrace("loaded", "mobileads", "app_open", Units::AppOpen)) +
           w.tracedCount(adTrace("failed", "mobileads", "app_open", Units::AppOpen, "no-fill"));
  }

  AdNetWorld w;
  ad_support::RecordingPolicy* policy = nullptr;
};

TEST_F(AdmobAppOpen, StateChangesGoThroughTheDispatcherAndOnlyTheForegroundAsksThePolicy) {
  auto& a = admob(w);
  w.seconds(3);
  w.e->setFocus(false);
  w.frames(3);
  EXPECT_TRUE(w.logged("App State is Background"));
  EXPECT_TRUE(policy->calls.empty());
  w.e->setFocus(true);
  w.frames(3);
  EXPECT_TRUE(w.logged("App State is Foreground"));
  EXPECT_EQ(policy->calls, std::vector<std::string>{"ShowAppOpenAd"});
  EXPECT_TRUE(w.traced(adTrace("shown", "mobileads", "app_open", Units::AppOpen)));

  // Cleared so that the direct notification below can be told apart from the earlier return to the
  // foreground.
  policy->calls.clear();
  a.OnAppStateChanged(sdk::mobileads::AppState::Foreground);
  EXPECT_TRUE(policy->calls.empty());  // handed on, not run inside the notification
  w.frames(1);
  EXPECT_EQ(policy->calls.size(), 1u);
}

TEST_F(AdmobAppOpen, AfterAnInterstitialClosesTheGateStaysShutUntilTheReloadPass) {
  auto& a = admob(w);
  w.seconds(3);
  ASSERT_TRUE(a.IsAppOpenAdAvailable());
  a.ShowInterstitial();
  w.frames(2);
  EXPECT_FALSE(a.CanShowAppOpen);
  host(w).closeFullScreen();
  w.frames(2);
  comeBack();
  // The policy was asked, but with the gate shut neither the ad nor the in-house window in its
  // place comes up.
  EXPECT_EQ(policy->calls.size(), 1u);
  EXPECT_FALSE(host(w).isShowingFullScreen());
  EXPECT_FALSE(w.up(&IH_AdsManager::Big));
  // Passes the 1 s delay counted from the close, after which the reload pass opens the gate.
  w.seconds(1);
  EXPECT_TRUE(a.CanShowAppOpen);
  // Put up by hand so that its hiding can be seen.
  w.registry->Big->ShowAd();
  comeBack();
  EXPECT_TRUE(w.traced(adTrace("shown", "mobileads", "app_open", Units::AppOpen)));
  EXPECT_FALSE(w.up(&IH_AdsManager::Big));  // hidden before the ad went up
  EXPECT_FALSE(a.CanShowAppOpen);           // the app-open ad itself closes the gate
}

// One age on each side of the limit: 14400 s less 60 is still shown, 14400 s plus 60 is not.
struct ExpiryCase {
  double ageSeconds;
  bool shown;
};

class AdmobAppOpenExpiry : public AdmobAppOpen, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(AdmobAppOpenExpiry, AnAdOlderThanFourHoursIsReplacedByTheBigWindowAndANewRequest) {
  auto& a = admob(w);
  w.seconds(3);
  ASSERT_TRUE(a.IsAppOpenAdAvailable());
  const size_t loads = appOpenLoads();
  // The ad was already about half a second old here; the 60 s margins in the cases make that
  // irrelevant.
  w.e->runFrame(GetParam().ageSeconds);  // one long frame of real time
  a.ShowAppOpenAd();
  w.frames(2);
  EXPECT_EQ(w.traced(adTrace("shown", "mobileads", "app_open", Units::AppOpen)), GetParam().shown);
  EXPECT_EQ(w.up(&IH_AdsManager::Big), !GetParam().shown);
  if (!GetParam().shown) {
    // The replacement needs 0.5 s to arrive, after which an ad is available again.
    w.seconds(1);
    EXPECT_EQ(appOpenLoads(), loads + 1);
    EXPECT_TRUE(a.IsAppOpenAdAvailable());
  }
}

INSTANTIATE_TEST_SUITE_P(Ages, AdmobAppOpenExpiry,
                         ::testing::Values(ExpiryCase{4 * 3600 - 60, true}, ExpiryCase{4 * 3600 + 60, false}));

// The first two fields are the input, the last two the result. A shut gate stops both window and
// request; with the gate open a request is made either way, but a held native banner keeps the big
// window down.
struct ShowCase {
  bool gateOpen;
  bool nativeBannerHeld;
  bool bigUp;
  bool requested;
};

class AdmobAppOpenMissing : public AdmobAppOpen, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(AdmobAppOpenMissing, WithoutAnAdTheGateAndTheNativeBannerDecideBigWindowAndRequest) {
  const ShowCase& c = GetParam();
  w.adds(game::Adds::BannerType::TopBanner);
  // No app-open ad ever arrives, so each case reaches the branch for a missing ad.
  admobSim(w).setFillRate(Units::AppOpen, 0);
  auto& a = admob(w);
  w.seconds(3);
  if (c.nativeBannerHeld) a.RequestNativeBanner();
  // Taken after the start-up request has failed, so that one is not counted as the new request.
  const size_t loads = appOpenLoads();
  a.CanShowAppOpen = c.gateOpen;
  a.ShowAppOpenAd();
  w.frames(1);
  EXPECT_EQ(w.up(&IH_AdsManager::Big), c.bigUp);
  w.seconds(1);
  EXPECT_EQ(appOpenLoads(), loads + (c.requested ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, AdmobAppOpenMissing,
                         ::testing::Values(ShowCase{false, false, false, false}, ShowCase{true, false, true, true},
                                           ShowCase{true, true, false, true}));

}  // namespace
