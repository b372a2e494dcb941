// How a full-screen ad ended, on both stand-in networks: a rewarded ad rewards only when
// it was watched to the end; closed early (Escape once the close control shows) it does
// not, and the trace says which. The close control can come late; until it shows, the
// close keys do nothing.
#include <gtest/gtest.h>

#include "sdk/core/sdk_host.h"
#include "sdk/maxads/max_sdk.h"
#include "sdk/mobileads/full_screen_ads.h"
#include "sdk/mobileads/mobile_ads.h"
#include "sdk_test_engine.h"

using sdk_test::SdkEngine;

namespace {

// Plays full-screen ads on simulated time and checks how they end. The two rewarded tests run the
// same table of endings through each network's own interface: load, show, perhaps press Escape,
// then step past the ad's full length and compare the reward count, the close count and the last
// word of the trace line. The final test shows a view straight through the host, without a
// network, to check the delay before the close keys work.
constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kMaxRewarded = "fedcba9876543210";
const std::string kMaxKey(86, 'k');

// The press and the release get a frame each, each opened with beginFrame, so the key is up again
// afterwards and a later call is a new press.
void pressEscape(SdkEngine& t) {
  t.e.input().beginFrame();
  t.e.input().pressKey("escape");
  t.e.runFrame(1.0 / 60);
  t.e.input().beginFrame();
  t.e.input().releaseKey("escape");
  t.e.runFrame(1.0 / 60);
}

struct Ending {
  const char* label;
  double closeAfter;  // seconds on screen before Escape; < 0: never pressed
  bool rewarded;
  const char* how;
};

// Both tests set the ad's length to 3 s. Escape after 1 s therefore lands before the end, while -1
// lets the ad run out by itself.
const Ending kEndings[] = {
    {"watched to the end", -1, true, "watched"},
    {"closed early", 1.0, false, "closed-early"},
};

TEST(ClosedEarly, TheFirstNetworksRewardedAdRewardsOnlyWhenWatched) {
  for (const Ending& c : kEndings) {
    SCOPED_TRACE(c.label);
    SdkEngine t;
    sdk::mobileads::MobileAds::of(t.e).simulation().setShowSeconds(3.0);
    std::shared_ptr<sdk::mobileads::RewardedAd> ad;
    // The callback's ad is copied to a variable outside it, which keeps the ad alive until it is
    // shown.
    sdk::mobileads::RewardedAd::load(t.e, kTestRewarded, {}, [&](auto a, const auto*) { ad = a; });
    t.seconds(2);
    ASSERT_TRUE(ad);
    int rewards = 0, closed = 0;
    ad->onFullScreenContentClosed += [&] { ++closed; };
    ad->show([&](const sdk::mobileads::Reward&) { ++rewards; });
    if (c.closeAfter >= 0) {
      t.seconds(c.closeAfter);
      pressEscape(t);
    }
    // Longer than the whole 3 s ad, so the watched case has time to finish, and a reward or a
    // second close arriving late after Escape would still be counted.
    t.seconds(4);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
    EXPECT_TRUE(t.traced(std::string("ad hidden mobileads rewarded ") + kTestRewarded + " " + c.how));
  }
}

TEST(ClosedEarly, TheSecondNetworksRewardedAdRewardsOnlyWhenWatched) {
  for (const Ending& c : kEndings) {
    SCOPED_TRACE(c.label);
    SdkEngine t;
    auto& max = sdk::maxads::MaxSdk::of(t.e);
    max.simulation().setShowSeconds(3.0);
    max.simulation().addTestUnit(kMaxRewarded, "rewarded");
    // The test unit and the key are in place before initializeSdk, and a second passes before the
    // first load is requested.
    max.setSdkKey(kMaxKey);
    max.initializeSdk();
    t.seconds(1);
    max.loadRewardedAd(kMaxRewarded);
    t.seconds(2);
    ASSERT_TRUE(max.isRewardedAdReady(kMaxRewarded));
    int rewards = 0, hidden = 0;
    // These events belong to the SDK object and not to one ad, so the handlers take the unit id as
    // their first argument. They are attached before the show, which raises them.
    max.rewarded.onReceivedReward += [&](const std::string&, const auto&, const auto&) { ++rewards; };
    max.rewarded.onHidden += [&](const std::string&, const auto&) { ++hidden; };
    max.showRewardedAd(kMaxRewarded);
    if (c.closeAfter >= 0) {
      t.seconds(c.closeAfter);
      pressEscape(t);
    }
    t.seconds(4);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
    EXPECT_TRUE(t.traced(std::string("ad hidden maxads rewarded ") + kMaxRewarded + " " + c.how));
  }
}

TEST(ClosedEarly, TheCloseKeysWaitForTheCloseControl) {
  SdkEngine t;
  sdk::SdkHost& host = sdk::SdkHost::of(t.e);
  sdk::FullScreenView v;
  v.network = "net";
  v.format = "interstitial";
  v.unit = "u1";
  v.rules.holdSeconds = 0;  // only input ends it
  v.rules.closeAfterSeconds = 2.0;
  ASSERT_TRUE(host.showFullScreen(v));
  t.seconds(0.5);
  EXPECT_FALSE(host.fullScreenClosable());
  pressEscape(t);
  EXPECT_TRUE(host.isShowingFullScreen()) << "no close control yet";
  // Together with the 0.5 s and the two frames of the first press, about 2.5 s have now passed,
  // beyond the 2 s at which the close control appears.
  t.seconds(2);
  EXPECT_TRUE(host.fullScreenClosable());
  pressEscape(t);
  EXPECT_FALSE(host.isShowingFullScreen());
  EXPECT_TRUE(t.traced("ad hidden net interstitial u1 watched")) << "an ad without a length counts as watched";
}

}  // namespace
