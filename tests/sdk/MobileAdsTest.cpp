// The first network's stand-in: loads (fill, no fill, bad units, latency), the
// full-screen show cycle, initialisation, the dispatcher and the app-state notifier.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "sdk/mobileads/full_screen_ads.h"
#include "sdk/mobileads/mobile_ads.h"
#include "sdk_test_engine.h"

using namespace sdk::mobileads;
using sdk::LoadOutcome;
using sdk_test::SdkEngine;

namespace {

// The four test units fill at any fill rate, but each for its own format. The last id has the
// right form without being one of them, so the fill rate decides about it.
constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kTestAppOpen = "ca-app-pub-3940256099942544/3419835294";
constexpr const char* kOwnUnit = "ca-app-pub-1234567890123456/0987654321";

// done is separate from ad and error because a load can be answered with neither, and that must
// not look like a load still waiting.
struct LoadResult {
  bool done = false;
  bool inFrame = false;
  std::shared_ptr<InterstitialAd> ad;
  std::optional<AdError> error;
};

// Loads an interstitial and runs frames until the answer came (or 10 s passed).
LoadResult loadInterstitial(SdkEngine& t, const std::string& unit) {
  LoadResult r;
  // The callback writes into the local r by reference, so the load has to be answered while the
  // loop below still runs.
  InterstitialAd::load(t.e, unit, AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, const LoadAdError* error) {
    r.done = true;
    r.inFrame = t.inFrame;
    r.ad = std::move(ad);
    // The error is copied, so the result does not depend on the pointer once the callback has
    // returned.
    if (error) r.error = *error;
  });
  // 600 frames are the 10 seconds, at 60 frames a second. The limit keeps a load that gets no
  // answer from hanging the test.
  for (int i = 0; i < 600 && !r.done; ++i) t.frames(1);
  return r;
}

// Uses a test unit so that the show tests get an ad whatever the fill rate. A null ad is reported
// here but still returned.
std::shared_ptr<InterstitialAd> loadedInterstitial(SdkEngine& t) {
  auto r = loadInterstitial(t, kTestInterstitial);
  EXPECT_TRUE(r.ad);
  return r.ad;
}

}  // namespace

// The rows that fill carry code 0 and an empty message just to complete the row; both are read
// only when there is an error.
TEST(MobileAdsLoad, AnswersByUnitAndFillRate) {
  struct Case {
    const char* name;
    std::string unit;
    double fillRate;
    bool fills;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"own unit, full fill", kOwnUnit, 1.0, true, 0, ""},
      {"own unit, no fill", kOwnUnit, 0.0, false, kNoFill, "No fill."},
      {"test unit fills at fill rate 0", kTestInterstitial, 0.0, true, 0, ""},
      {"empty unit", "", 1.0, false, kInvalidRequest, "Invalid request: the ad unit id is empty."},
      {"malformed unit", "ca-app-pub-123/456", 1.0, false, kInvalidRequest,
       "Invalid request: unknown ad unit id 'ca-app-pub-123/456'."},
      {"test unit of another format", kTestRewarded, 1.0, false, kInvalidRequest,
       "Invalid request: ad unit 'ca-app-pub-3940256099942544/5224354917' is not a interstitial unit."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdkEngine t;
    MobileAds::of(t.e).simulation().setFillRate(c.fillRate);
    const LoadResult r = loadInterstitial(t, c.unit);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(static_cast<bool>(r.ad), c.fills);
    // Here an answer carries either an ad or an error, not both. The one answer with neither has
    // to be forced, as a later test does.
    EXPECT_EQ(r.error.has_value(), !c.fills);
    if (r.error) {
      EXPECT_EQ(r.error->code, c.code);
      EXPECT_EQ(r.error->message, c.message);
    }
  }
}

TEST(MobileAdsLoad, EveryPublishedTestUnitFillsItsOwnFormat) {
  SdkEngine t;
  // A fill rate of 0 rules out luck: what fills now does so because it is a test unit.
  MobileAds::of(t.e).simulation().setFillRate(0.0);
  int filled = 0;
  // The ad is taken as auto because each format hands over a different pointer type. The bool adds
  // 1 for an ad without an error, so four good answers make 4.
  auto count = [&](auto ad, const LoadAdError* error) { filled += ad && !error; };
  InterstitialAd::load(t.e, kTestInterstitial, {}, count);
  RewardedAd::load(t.e, kTestRewarded, {}, count);
  RewardedInterstitialAd::load(t.e, kTestRewardedInterstitial, {}, count);
  AppOpenAd::load(t.e, kTestAppOpen, ScreenOrientation::Landscape, {}, count);
  t.seconds(3);
  EXPECT_EQ(filled, 4);
}

TEST(MobileAdsLoad, CompletesInsideAFrameAfterTheLatencyInRealTimeEvenWhilePaused) {
  SdkEngine t;
  // Game time is stopped, so the latency has to be counted in real time for the answer to come at
  // all.
  t.e.clock().setTimeScale(0);
  MobileAds::of(t.e).simulation().setLatency(kOwnUnit, 1.5, 1.5);
  bool done = false, inFrame = false;
  InterstitialAd::load(t.e, kOwnUnit, {}, [&](auto, const LoadAdError*) {
    done = true;
    inFrame = t.inFrame;
  });
  EXPECT_FALSE(done) << "the answer must not come during the load call";
  t.seconds(1.4);
  EXPECT_FALSE(done);
  // 1.4 + 0.2 = 1.6 seconds, just past the fixed latency of 1.5.
  t.seconds(0.2);
  EXPECT_TRUE(done);
  EXPECT_TRUE(inFrame);
  EXPECT_TRUE(t.traced(std::string("ad loaded mobileads interstitial ") + kOwnUnit));
}

TEST(MobileAdsLoad, FillAtAPartialRateRepeatsForTheSameSeedAndMixesOutcomes) {
  auto outcomes = [](uint64_t seed) {
    // A new engine for each call starts the draws again from the seed. Reusing one would carry on
    // in the middle of the sequence and break the comparison.
    SdkEngine t(engine::EngineConfig{seed, ""});
    MobileAds::of(t.e).simulation().setFillRate(0.5);
    std::string got;
    // All 40 loads are under way before a frame runs. The letters are added as answers arrive, so
    // the string depends on the order of arrival as well as on the outcomes.
    for (int i = 0; i < 40; ++i)
      InterstitialAd::load(t.e, kOwnUnit, {}, [&](auto ad, const LoadAdError*) { got += ad ? 'F' : '-'; });
    // Must be longer than the slowest latency, or answers would be missing; the check for 40
    // letters would show that.
    t.seconds(2);
    return got;
  };
  const std::string a = outcomes(7);
  EXPECT_EQ(a.size(), 40u);
  EXPECT_EQ(a, outcomes(7));
  // At a rate of one half, 40 equal outcomes are next to impossible, and with a fixed seed the
  // result is the same in each run.
  EXPECT_NE(a.find('F'), std::string::npos);
  EXPECT_NE(a.find('-'), std::string::npos);
}

TEST(MobileAdsLoad, ForcedOutcomesComeFirstIncludingTheAnswerWithNeitherAdNorError) {
  SdkEngine t;
  auto& sim = MobileAds::of(t.e).simulation();
  // Forced outcomes are queued per unit and used in the order given, one per load. They even
  // override the rule that a test unit fills.
  sim.forceNext(kTestInterstitial, LoadOutcome::NoAd);
  sim.forceNext(kTestInterstitial, LoadOutcome::NetworkError);
  const LoadResult neither = loadInterstitial(t, kTestInterstitial);
  // Answered, yet with neither ad nor error. Callers that test just one of the two would misread
  // this case.
  EXPECT_TRUE(neither.done);
  EXPECT_FALSE(neither.ad);
  EXPECT_FALSE(neither.error);
  const LoadResult network = loadInterstitial(t, kTestInterstitial);
  ASSERT_TRUE(network.error);
  EXPECT_EQ(network.error->code, kNetworkError);
  EXPECT_TRUE(loadInterstitial(t, kTestInterstitial).ad) << "forced outcomes are used up";
}

namespace {

// Every event of a full-screen ad, in order, with whether it came inside a frame.
struct Events {
  std::vector<std::string> seen;
  bool outside = false;
  // The handlers sit on this one ad and point back to this object, which must therefore stay in
  // place while the ad can raise events. Attach before show to be sure of seeing each event.
  void attach(FullScreenAd& ad, SdkEngine& t) {
    auto note = [this, &t](std::string what) {
      seen.push_back(std::move(what));
      outside |= !t.inFrame;
    };
    ad.onFullScreenContentOpened += [note] { note("opened"); };
    ad.onImpressionRecorded += [note] { note("impression"); };
    // The amount is printed as it is reported, without scaling, next to its currency.
    ad.onPaid += [note](const AdValue& v) { note("paid " + std::to_string(v.value) + " " + v.currencyCode); };
    ad.onClicked += [note] { note("clicked"); };
    ad.onFullScreenContentFailed += [note](const AdError& e) { note("failed " + e.message); };
    ad.onFullScreenContentClosed += [note] { note("closed"); };
  }
};

}  // namespace

TEST(MobileAdsShow, InterstitialHoldsTheScreenUntilItsTimeIsUp) {
  SdkEngine t;
  auto& sim = MobileAds::of(t.e).simulation();
  sim.setShowSeconds(3.0);
  auto ad = loadedInterstitial(t);
  Events ev;
  ev.attach(*ad, t);
  ASSERT_TRUE(ad->canShowAd());
  ad->show();
  EXPECT_TRUE(sdk::isShowingFullScreen(t.e));
  // Showing spends the ad at once, although its events wait for the next frames.
  EXPECT_FALSE(ad->canShowAd());
  EXPECT_TRUE(ev.seen.empty()) << "events come from the queue, not from show()";
  // The opening events arrive early in these 2.9 seconds, and the 3-second hold is not yet over.
  // Another 0.2 seconds takes it to 3.1 and closes the ad.
  t.seconds(2.9);
  EXPECT_TRUE(sdk::isShowingFullScreen(t.e));
  EXPECT_EQ(ev.seen, (std::vector<std::string>{"opened", "impression", "paid 1000 USD"}));
  t.seconds(0.2);
  EXPECT_FALSE(sdk::isShowingFullScreen(t.e));
  EXPECT_EQ(ev.seen.back(), "closed");
  EXPECT_FALSE(ev.outside);
  const std::string unit = kTestInterstitial;
  EXPECT_TRUE(t.traced("ad shown mobileads interstitial " + unit));
  EXPECT_TRUE(t.traced("ad hidden mobileads interstitial " + unit + " watched"));
}

TEST(MobileAdsShow, ScriptedKeysClickAndClose) {
  SdkEngine t;
  MobileAds::of(t.e).simulation().setShowSeconds(0);  // only input closes it
  auto ad = loadedInterstitial(t);
  Events ev;
  ev.attach(*ad, t);
  ad->show();
  // Thirty seconds without input leave the ad open, which shows that 0 means no time limit rather
  // than an immediate close.
  t.seconds(30);
  EXPECT_TRUE(sdk::isShowingFullScreen(t.e));
  t.e.input().beginFrame();
  t.e.input().pressKey("return");
  t.frames(1);
  // Return counts as a click and keeps the ad open; escape closes it. Return is released before
  // the second frame, and the list below holds one click.
  t.e.input().beginFrame();
  t.e.input().releaseKey("return");
  t.e.input().pressKey("escape");
  t.frames(1);
  EXPECT_FALSE(sdk::isShowingFullScreen(t.e));
  EXPECT_EQ(ev.seen, (std::vector<std::string>{"opened", "impression", "paid 1000 USD", "clicked", "closed"}));
}

TEST(MobileAdsShow, RewardedFormatsReportTheRewardBeforeClosing) {
  SdkEngine t;
  auto& sim = MobileAds::of(t.e).simulation();
  sim.setShowSeconds(1.0);
  // Set for one unit, so the plain rewarded unit keeps the default of 10 "Reward" and the two can
  // be told apart.
  sim.setReward(kTestRewardedInterstitial, {"Coins", 25});
  std::shared_ptr<RewardedAd> rewarded;
  std::shared_ptr<RewardedInterstitialAd> rewardedInterstitial;
  RewardedAd::load(t.e, kTestRewarded, {}, [&](auto ad, const LoadAdError*) { rewarded = ad; });
  RewardedInterstitialAd::load(t.e, kTestRewardedInterstitial, {},
                               [&](auto ad, const LoadAdError*) { rewardedInterstitial = ad; });
  t.seconds(2);
  ASSERT_TRUE(rewarded && rewardedInterstitial);

  // The reward comes through the callback given to show and the closing through an event. Both
  // write to this list, so their order can be compared.
  std::vector<std::string> order;
  rewarded->onFullScreenContentClosed += [&] { order.push_back("closed"); };
  rewarded->show([&](const Reward& r) { order.push_back("reward " + r.type + " " + std::to_string(int(r.amount))); });
  // The first ad needs its full second before it leaves the screen. Shown earlier, the second
  // would be refused, since one ad holds the screen at a time.
  t.seconds(1.1);
  rewardedInterstitial->onFullScreenContentClosed += [&] { order.push_back("closed"); };
  rewardedInterstitial->show(
      [&](const Reward& r) { order.push_back("reward " + r.type + " " + std::to_string(int(r.amount))); });
  t.seconds(1.1);
  EXPECT_EQ(order, (std::vector<std::string>{"reward Reward 10", "closed", "reward Coins 25", "closed"}));
}

TEST(MobileAdsShow, ShowsThatCannotHappenFailWithAnError) {
  SdkEngine t;
  auto& sim = MobileAds::of(t.e).simulation();
  sim.setShowSeconds(1.0);
  auto first = loadedInterstitial(t);
  auto second = loadedInterstitial(t);
  Events ev1, ev2;
  ev1.attach(*first, t);
  ev2.attach(*second, t);

  first->show();
  // The refusal is reported to the ad that was refused, in the next frame. The ad on screen is not
  // disturbed.
  second->show();  // the screen is taken
  t.frames(1);
  EXPECT_EQ(ev2.seen, (std::vector<std::string>{"failed Another full-screen ad is already showing."}));
  // Lets the first ad close, so that the next show fails for being a repeat and not because the
  // screen is taken.
  t.seconds(1.1);
  first->show();  // shown once already
  t.frames(1);
  EXPECT_EQ(ev1.seen.back(), "failed The ad has already been shown.");

  sim.setFailShow(kTestInterstitial, true);
  auto third = loadedInterstitial(t);
  Events ev3;
  ev3.attach(*third, t);
  third->show();
  t.frames(1);
  EXPECT_FALSE(sdk::isShowingFullScreen(t.e));
  EXPECT_EQ(ev3.seen, (std::vector<std::string>{"failed The ad could not be shown."}));
  // A show that failed spends the ad too: trying the same object again is no use, a new one must
  // be loaded.
  EXPECT_FALSE(third->canShowAd());
}

TEST(MobileAdsShow, DestroyedAdsCannotShowAndExpiredOnesFail) {
  SdkEngine t;
  auto& sim = MobileAds::of(t.e).simulation();
  auto ad = loadedInterstitial(t);
  Events ev;
  ev.attach(*ad, t);
  ad->destroy();
  EXPECT_FALSE(ad->canShowAd());
  // Showing a destroyed ad does nothing and raises no failure event, unlike an expired ad, which
  // reports one. Code waiting for an event after destroy would wait for good.
  ad->show();
  t.frames(2);
  EXPECT_FALSE(sdk::isShowingFullScreen(t.e));
  EXPECT_TRUE(ev.seen.empty());

  // Set before the load, so the ad fetched next lasts 2 seconds; the 2.1 seconds below take it
  // just past that.
  sim.tuning().expireSeconds = 2.0;
  auto old = loadedInterstitial(t);
  EXPECT_TRUE(old->canShowAd());
  t.seconds(2.1);
  EXPECT_FALSE(old->canShowAd());
  Events evOld;
  // Attaching this late is enough, because show queues the failure for the next frame.
  evOld.attach(*old, t);
  old->show();
  t.frames(1);
  EXPECT_EQ(evOld.seen, (std::vector<std::string>{"failed The ad has expired."}));
}

TEST(MobileAdsShow, AnAdDestroyedWhileOnScreenStillReportsItsClosing) {
  SdkEngine t;
  MobileAds::of(t.e).simulation().setShowSeconds(1.0);
  auto ad = loadedInterstitial(t);
  bool closed = false;
  ad->onFullScreenContentClosed += [&] { closed = true; };
  ad->show();
  // Destroying an ad already on screen neither takes it down nor cuts off its events, so a game
  // that paused for the ad still hears that it closed.
  ad->destroy();
  std::weak_ptr<InterstitialAd> weak = ad;
  // Gives up the test's own reference. From here the screen is what keeps the ad alive, and the
  // weak pointer can tell when it lets go.
  ad.reset();
  t.seconds(1.1);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(weak.expired()) << "the screen lets the ad go once closed";
}

TEST(MobileAdsSdk, InitialisationCompletesLaterAndLoadsNeedNotWait) {
  SdkEngine t;
  MobileAds& ads = MobileAds::of(t.e);
  // Initialisation takes 1 second and a load 0.2, so at 0.5 seconds the load must be answered and
  // initialisation must not. 0.5 + 0.6 = 1.1 then completes it.
  ads.simulation().tuning().initLatency = 1.0;
  ads.simulation().setLatency(0.2);
  RequestConfiguration config;
  config.testDeviceIds = {"SIMULATOR"};
  ads.setRequestConfiguration(config);
  ads.setIosAppPauseOnBackground(true);
  std::optional<InitializationStatus> status;
  int completions = 0;
  ads.initialize([&](const InitializationStatus& s) { status = s, ++completions; });
  ads.initialize([&](const InitializationStatus&) { ++completions; });  // answered with the first
  bool loaded = false;
  InterstitialAd::load(t.e, kTestInterstitial, {}, [&](auto ad, const LoadAdError*) { loaded = ad != nullptr; });
  t.seconds(0.5);
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(status);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(ads.isInitialized());
  t.seconds(0.6);
  ASSERT_TRUE(status);
  EXPECT_EQ(completions, 2);
  // Once the SDK is up, a further call is still answered, in the next frame and without waiting
  // out the latency again.
  ads.initialize([&](const InitializationStatus&) { ++completions; });
  t.frames(1);
  EXPECT_EQ(completions, 3);
  EXPECT_TRUE(ads.isInitialized());
  // at() throws for a missing key, so the entry is asserted first.
  ASSERT_EQ(status->adapters.count("mobileads"), 1u);
  EXPECT_EQ(status->adapters.at("mobileads").state, AdapterStatus::State::Ready);
  EXPECT_EQ(ads.requestConfiguration().testDeviceIds, (std::vector<std::string>{"SIMULATOR"}));
  EXPECT_TRUE(ads.iosAppPauseOnBackground());
}

TEST(MobileAdsSdk, DispatcherAndAppStateNotifierDeliverInsideFrames) {
  SdkEngine t;
  MobileAds& ads = MobileAds::of(t.e);
  std::vector<std::string> seen;
  bool outside = false;
  ads.appStateNotifier().onAppStateChanged += [&](AppState s) {
    seen.push_back(toString(s));
    outside |= !t.inFrame;
    // Queued from inside an event handler, so this covers work that is added while the frame is
    // being processed.
    ads.runOnMainThread([&] {
      seen.push_back("dispatched");
      outside |= !t.inFrame;
    });
  };
  t.e.setFocus(false);
  t.e.setFocus(false);  // no change, no second event
  // Two frames leave room for the state change and for the work its handler queues.
  t.frames(2);
  t.e.setFocus(true);
  t.frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"Background", "dispatched", "Foreground", "dispatched"}));
  EXPECT_FALSE(outside);
  EXPECT_EQ(ads.appStateNotifier().state(), AppState::Foreground);
}

TEST(MobileAdsSdk, AppOpenAdKeepsItsOrientation) {
  SdkEngine t;
  std::shared_ptr<AppOpenAd> ad;
  AppOpenAd::load(t.e, kTestAppOpen, ScreenOrientation::Landscape, {}, [&](auto a, const LoadAdError*) { ad = a; });
  t.seconds(1);
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->orientation(), ScreenOrientation::Landscape);
  EXPECT_EQ(ad->format(), "app_open");
  ad->show();
  // No frame has run since show, so the trace line is written by the show call itself, whereas the
  // ad's events wait.
  EXPECT_TRUE(t.traced(std::string("ad shown mobileads app_open ") + kTestAppOpen));
}
