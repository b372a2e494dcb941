// The second network's stand-in: initialisation with the SDK key, per-unit load /
// ready / show with its events, banners and MRECs, the mediation debugger.
#include <gtest/gtest.h>

#include "sdk/maxads/max_sdk.h"
#include "sdk_test_engine.h"

using namespace sdk::maxads;
using sdk_test::SdkEngine;

namespace {

// Any characters but blanks would do as far as the cases below show: 86 letters pass, while 3
// letters, or 85 letters and a space, are refused.
const std::string kKey(86, 'k');
// Sixteen lower-case hex digits are the form accepted for a unit that is not listed. The same
// digits in upper case are refused as unknown.
constexpr const char* kInter = "0123456789abcdef";
constexpr const char* kRewarded = "fedcba9876543210";

// Records every full-screen event as "<event> <unit>[ detail]".
struct Recorder {
  std::vector<std::string> seen;
  bool outside = false;
  // The handlers keep a pointer to this recorder and a reference to the engine. The recorder must
  // stay at its address, neither moved nor copied elsewhere, for as long as events can be raised.
  void attach(FullScreenEvents& ev, SdkEngine& t) {
    auto note = [this, &t](std::string s) {
      seen.push_back(std::move(s));
      outside |= !t.inFrame;
    };
    // Each handler holds its own copy of note, and the copies all write to the same recorder, so
    // one list shows the order across the different events.
    ev.onLoaded += [note](const std::string& u, const AdInfo&) { note("loaded " + u); };
    ev.onLoadFailed +=
        [note](const std::string& u, const ErrorInfo& e) { note("load failed " + u + " " + e.toString()); };
    ev.onDisplayed += [note](const std::string& u, const AdInfo&) { note("displayed " + u); };
    ev.onDisplayFailed += [note](const std::string& u, const ErrorInfo& e, const AdInfo&) {
      note("display failed " + u + " " + std::to_string(e.code));
    };
    ev.onHidden += [note](const std::string& u, const AdInfo&) { note("hidden " + u); };
    ev.onClicked += [note](const std::string& u, const AdInfo&) { note("clicked " + u); };
    ev.onRevenuePaid += [note](const std::string& u, const AdInfo& i) {
      // Scaling by a million turns the fraction into a whole number that compares exactly as text:
      // a revenue of 0.001 is recorded as 1000.
      note("revenue " + u + " " + std::to_string(static_cast<int>(i.revenue * 1e6)));
    };
  }
};

// Brings the SDK up with a good key and runs one second of frames, because initialisation finishes
// in a later frame and not in the call. The check is an EXPECT since gtest's ASSERT macros need a
// function that returns void. The reference is good as long as the engine lives.
MaxSdk& started(SdkEngine& t) {
  MaxSdk& max = MaxSdk::of(t.e);
  max.setSdkKey(kKey);
  max.initializeSdk();
  t.seconds(1);
  EXPECT_TRUE(max.isInitialized());
  return max;
}

}  // namespace

TEST(MaxSdkInit, InitialisedEventCarriesTheConfigurationAndTheKeyCounts) {
  struct Case {
    const char* name;
    std::string key;
    bool success;
  };
  const Case cases[] = {
      {"well-formed key", kKey, true},
      {"empty key", "", false},
      {"short key", "abc", false},
      {"key with a space", std::string(85, 'a') + " ", false},
  };
  // Each case gets an engine of its own, since an SDK that has been started ignores another start.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdkEngine t;
    MaxSdk& max = MaxSdk::of(t.e);
    max.setSdkKey(c.key);
    std::vector<SdkConfiguration> configs;
    bool outside = false;
    max.onSdkInitialized += [&](const SdkConfiguration& cfg) {
      configs.push_back(cfg);
      outside |= !t.inFrame;
    };
    Recorder rec;
    rec.attach(max.interstitial, t);
    max.initializeSdk();
    max.loadInterstitial(kInter);  // asked for while starting: waits for the SDK
    max.initializeSdk();           // a second call does nothing
    // The call returns before the outcome is known. Callers have to wait for onSdkInitialized,
    // which is raised inside a frame.
    EXPECT_FALSE(max.isInitialized());
    t.seconds(3);
    // One event for two calls, and it comes for a refused key too; success is told from the flag
    // in the configuration, not from the event's arrival.
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0].isSuccessfullyInitialized, c.success);
    EXPECT_EQ(configs[0].countryCode, "US");
    EXPECT_FALSE(outside);
    // The waiting load is answered once in both outcomes. With a refused key it fails with 401
    // instead of staying open.
    ASSERT_EQ(rec.seen.size(), 1u);
    if (c.success)
      EXPECT_EQ(rec.seen[0], std::string("loaded ") + kInter);
    else
      EXPECT_EQ(rec.seen[0], std::string("load failed ") + kInter + " ErrorInfo(code: 401, message: Invalid SDK key.)");
  }
}

TEST(MaxSdkInit, ALoadBeforeInitialisationFails) {
  SdkEngine t;
  MaxSdk& max = MaxSdk::of(t.e);
  Recorder rec;
  rec.attach(max.rewarded, t);
  // Nothing has been started here, so the load is not held back as it is during a start. It fails
  // with 503 in the next frame.
  max.loadRewardedAd(kRewarded);
  t.frames(1);
  EXPECT_EQ(rec.seen, (std::vector<std::string>{std::string("load failed ") + kRewarded +
                                                " ErrorInfo(code: 503, message: The SDK is not initialized.)"}));
}

TEST(MaxSdkLoad, AnswersByUnit) {
  struct Case {
    const char* name;
    std::string unit;
    double fillRate;
    std::string expect;
  };
  const Case cases[] = {
      {"own unit fills", kInter, 1.0, std::string("loaded ") + kInter},
      {"own unit, no fill", kInter, 0.0,
       std::string("load failed ") + kInter + " ErrorInfo(code: 204, message: No fill.)"},
      {"empty unit", "", 1.0, "load failed  ErrorInfo(code: 400, message: Invalid ad unit id: the id is empty.)"},
      {"upper-case hex is not a unit", "0123456789ABCDEF", 1.0,
       "load failed 0123456789ABCDEF ErrorInfo(code: 400, message: Invalid ad unit id: '0123456789ABCDEF' is "
       "unknown.)"},
      {"listed test unit fills at fill rate 0", "listed-test-unit", 0.0, "loaded listed-test-unit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdkEngine t;
    MaxSdk& max = started(t);
    max.simulation().setFillRate(c.fillRate);
    // The listed id does not have the hex form and the fill rate in its case is 0, so listing is
    // what lets it fill.
    max.simulation().addTestUnit("listed-test-unit", "interstitial");
    Recorder rec;
    rec.attach(max.interstitial, t);
    max.loadInterstitial(c.unit);
    // The answer goes through the frames even when the unit is bad, so a caller never gets an
    // event from within its own load call.
    EXPECT_TRUE(rec.seen.empty());
    t.seconds(3);
    // Comparing the whole list also catches a second answer to the same load.
    EXPECT_EQ(rec.seen, (std::vector<std::string>{c.expect}));
    EXPECT_FALSE(rec.outside);
    // rfind with position 0 is a starts-with test. "loaded ..." matches and "load failed ..." does
    // not, so the expected text also tells whether the unit must be ready.
    EXPECT_EQ(max.isInterstitialReady(c.unit), c.expect.rfind("loaded", 0) == 0);
  }
}

TEST(MaxSdkLoad, LatencyRunsOnRealTimeAndRepeatedLoadsDoNothing) {
  SdkEngine t;
  MaxSdk& max = started(t);
  // Equal bounds fix the latency at exactly 2 seconds. The checks at 1.9 and 2.1 seconds then lie
  // on either side of it.
  max.simulation().setLatency(kInter, 2.0, 2.0);
  // Scaled game time stands still from here on, so a latency counted in game time would never run
  // out.
  t.e.clock().setTimeScale(0);
  Recorder rec;
  rec.attach(max.interstitial, t);
  max.loadInterstitial(kInter);
  max.loadInterstitial(kInter);
  t.seconds(1.9);
  EXPECT_FALSE(max.isInterstitialReady(kInter));
  t.seconds(0.2);
  EXPECT_TRUE(max.isInterstitialReady(kInter));
  max.loadInterstitial(kInter);  // already ready
  t.seconds(3);
  // Three load calls give one event: the second came while the first was under way, the third when
  // an ad was ready.
  EXPECT_EQ(rec.seen, (std::vector<std::string>{std::string("loaded ") + kInter}));
}

TEST(MaxSdkShow, RewardedCycleHoldsTheScreenAndRewardsBeforeHidden) {
  SdkEngine t;
  MaxSdk& max = started(t);
  max.simulation().setShowSeconds(2.0);
  Recorder rec;
  rec.attach(max.rewarded, t);
  std::vector<std::string> rewards;
  // This handler writes into the recorder's list rather than a list of its own, so that the
  // reward's place among the other events can be checked.
  max.rewarded.onReceivedReward += [&](const std::string& u, const Reward& r, const AdInfo&) {
    rec.seen.push_back("reward " + u + " " + r.label + " " + std::to_string(r.amount));
  };
  max.loadRewardedAd(kRewarded);
  t.seconds(1);
  ASSERT_TRUE(max.isRewardedAdReady(kRewarded));
  max.showRewardedAd(kRewarded);
  // The screen is taken inside the show call, before a frame runs, and the ad stops being ready at
  // the same moment. Code that runs right after show can rely on both.
  EXPECT_TRUE(sdk::isShowingFullScreen(t.e));
  EXPECT_FALSE(max.isRewardedAdReady(kRewarded));
  t.seconds(1.9);
  EXPECT_TRUE(sdk::isShowingFullScreen(t.e));
  // 1.9 + 0.2 = 2.1 seconds, just past the 2 seconds the ad is held.
  t.seconds(0.2);
  EXPECT_FALSE(sdk::isShowingFullScreen(t.e));
  const std::string u = kRewarded;
  // The reward has to come before hidden, since a game may resume on hidden and would otherwise
  // carry on without it. Revenue is paid at display, not at the end.
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"loaded " + u, "displayed " + u, "revenue " + u + " 1000",
                                                "reward " + u + " Reward 10", "hidden " + u}));
  EXPECT_TRUE(t.traced("ad shown maxads rewarded " + u));
  EXPECT_TRUE(t.traced("ad hidden maxads rewarded " + u + " watched"));
  EXPECT_FALSE(max.isRewardedAdReady(kRewarded)) << "a shown ad is spent";
}

TEST(MaxSdkShow, InterstitialClosesOnEscapeAndFailuresRaiseDisplayFailed) {
  SdkEngine t;
  MaxSdk& max = started(t);
  // Zero turns the timed close off, so the ad stays until input closes it.
  max.simulation().setShowSeconds(0);
  Recorder rec;
  rec.attach(max.interstitial, t);
  const std::string u = kInter;
  // With nothing loaded the show fails with 409 and takes no screen. Its event is first in the
  // list checked at the end.
  max.showInterstitial(kInter);  // not loaded
  max.loadInterstitial(kInter);
  t.seconds(1);
  max.showInterstitial(kInter);
  t.frames(2);
  // The press is entered by hand between two frames, and the single frame that follows reads it
  // and closes the ad.
  t.e.input().beginFrame();
  t.e.input().pressKey("escape");
  t.frames(1);
  EXPECT_FALSE(sdk::isShowingFullScreen(t.e));

  // The switch affects the show and not the load: the unit loads as usual, then the show fails
  // with 500.
  max.simulation().setFailShow(kInter, true);
  max.loadInterstitial(kInter);
  t.seconds(1);
  max.showInterstitial(kInter);
  t.frames(1);
  EXPECT_FALSE(sdk::isShowingFullScreen(t.e));
  // A show that fails this way still uses the ad up, so a new load is needed before another try.
  EXPECT_FALSE(max.isInterstitialReady(kInter));
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"display failed " + u + " 409", "loaded " + u, "displayed " + u,
                                                "revenue " + u + " 1000", "hidden " + u, "loaded " + u,
                                                "display failed " + u + " 500"}));
}

TEST(MaxSdkShow, AnotherAdOnScreenBlocksTheShow) {
  SdkEngine t;
  MaxSdk& max = started(t);
  // The formats raise their events on separate objects, so each needs its own recorder.
  Recorder inter, rewarded;
  inter.attach(max.interstitial, t);
  rewarded.attach(max.rewarded, t);
  max.loadInterstitial(kInter);
  max.loadRewardedAd(kRewarded);
  t.seconds(1);
  max.showInterstitial(kInter);
  max.showRewardedAd(kRewarded);
  t.frames(1);
  // The first entry is the load, hence the look at the last one. Code 423 means the screen is
  // taken, unlike 409 for an ad that is not loaded.
  EXPECT_EQ(rewarded.seen.back(), std::string("display failed ") + kRewarded + " 423");
  EXPECT_TRUE(max.isRewardedAdReady(kRewarded)) << "the blocked ad is still there";
}

TEST(MaxSdkViews, BannerAndMrecCreateShowHideDestroy) {
  SdkEngine t;
  // At 160 dpi one density-independent pixel equals one pixel, so the view sizes below can be read
  // directly as pixels.
  t.e.device().facts.dpi = 160;
  t.e.device().setResolution(800, 480, true);
  MaxSdk& max = started(t);
  std::vector<std::string> seen;
  max.banner.onLoaded +=
      [&](const std::string& u, const AdInfo& i) { seen.push_back("banner loaded " + u + " " + i.adFormat); };
  max.banner.onLoadFailed += [&](const std::string& u, const ErrorInfo& e) {
    seen.push_back("banner failed '" + u + "' " + std::to_string(e.code));
  };
  max.mrec.onLoaded +=
      [&](const std::string& u, const AdInfo& i) { seen.push_back("mrec loaded " + u + " " + i.adFormat); };
  max.banner.onClicked += [&](const std::string& u, const AdInfo&) { seen.push_back("banner clicked " + u); };

  const std::string unit = "aaaaaaaaaaaaaaaa";
  max.createBanner(unit, BannerPosition::TopCenter);
  max.createBanner("", BannerPosition::TopCenter);  // the game's unassigned unit
  // The same id serves a banner and an MREC. The two are kept apart by format, so hiding or
  // destroying one leaves the other alone.
  max.createMRec(unit, BannerPosition::CenterLeft);
  // Asked for before the load has finished. The request is remembered, and the view is on screen
  // once the ad has arrived.
  max.showMRec(unit);
  t.seconds(3);
  EXPECT_FALSE(max.bannerOnScreen(unit)) << "a banner appears only once shown";
  max.showBanner(unit);
  auto b = max.bannerOnScreen(unit);
  ASSERT_TRUE(b);
  // x is (800 - 320) / 2 = 240. y is measured from the bottom edge, so a 50-high banner at the top
  // starts at 480 - 50 = 430.
  EXPECT_EQ(b->x, (800 - 320) / 2);
  EXPECT_EQ(b->y, 480 - 50);
  auto m = max.mrecOnScreen(unit);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->x, 0);
  // A 250-high MREC centred on a 480-high screen starts at 115, and CenterLeft puts it at x = 0.
  EXPECT_EQ(m->y, (480 - 250) / 2);
  EXPECT_EQ(m->width, 300);
  max.clickBanner(unit);
  t.frames(1);
  max.hideBanner(unit);
  EXPECT_FALSE(max.bannerOnScreen(unit));
  max.destroyMRec(unit);
  EXPECT_FALSE(max.mrecOnScreen(unit));
  // The host keeps one list for the views on screen, so a banner that was hidden and an MREC that
  // was destroyed must both have left it.
  EXPECT_TRUE(sdk::SdkHost::of(t.e).bannersOnScreen().empty());

  // The loads run side by side and may finish in any order, so the entries are sorted before they
  // are compared.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"banner clicked " + unit, "banner failed '' 400",
                                            "banner loaded " + unit + " BANNER", "mrec loaded " + unit + " MREC"}));
  EXPECT_TRUE(t.traced("ad shown maxads banner " + unit));
  EXPECT_TRUE(t.traced("ad hidden maxads banner " + unit));
  EXPECT_TRUE(t.traced("ad shown maxads mrec " + unit));
  EXPECT_TRUE(t.traced("ad hidden maxads mrec " + unit));
}

TEST(MaxSdkViews, RecreatingAViewDropsTheOldLoadAndTabletsGetALeaderboard) {
  SdkEngine t;
  t.e.device().facts.dpi = 160;
  t.e.device().setResolution(1280, 800, true);  // 800 dp short side: a tablet
  MaxSdk& max = started(t);
  max.simulation().setLatency(1.0);
  int loaded = 0;
  max.banner.onLoaded += [&](const std::string&, const AdInfo&) { ++loaded; };
  const std::string unit = "bbbbbbbbbbbbbbbb";
  max.createBanner(unit, BannerPosition::BottomCenter);
  t.seconds(0.5);
  // The first load was due at 1.0 second; this one starts at 0.5 and is due at 1.5. The run goes
  // on to 2.5, past both, so a count of one shows that the old load was dropped and not merely
  // late.
  max.createBanner(unit, BannerPosition::BottomCenter);
  max.showBanner(unit);
  t.seconds(2);
  EXPECT_EQ(loaded, 1);
  auto b = max.bannerOnScreen(unit);
  ASSERT_TRUE(b);
  // The tablet gets 728 x 90 where the phone got 320 x 50. At the bottom y is 0, as it counts
  // upwards.
  EXPECT_EQ(b->width, 728);
  EXPECT_EQ(b->height, 90);
  EXPECT_EQ(b->y, 0);
}

TEST(MaxSdkDebugger, ShowingIsRecorded) {
  SdkEngine t;
  MaxSdk& max = MaxSdk::of(t.e);
  // The SDK has not been started here, and the debugger call is counted and traced all the same.
  max.showMediationDebugger();
  EXPECT_EQ(max.mediationDebuggerShownCount(), 1);
  EXPECT_TRUE(t.traced("ad shown maxads debugger"));
}
