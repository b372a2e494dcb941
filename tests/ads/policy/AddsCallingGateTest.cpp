// The interstitial gate of the placement policy: the stored counters, the miss count,
// the half frequency, and the countdown reset after every opportunity that ran a chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/store.h"
#include "game/adbase/AddIds.h"
#include "game/ads/AddsCalling.h"
#include "game/ads/WatchAdController.h"
#include "support/ad_policy_world.h"

namespace {

using adpolicy_test::PolicyOptions;
using adpolicy_test::PolicyWorld;
using game::Adds;

// One row of the gate table: the state before the first call, the outcome of each call in order,
// and what is stored afterwards. A -1 stands for an absent key both in the starting values and in
// the final ones, so absent stays distinct from a stored 0.
struct GateCase {
  const char* label;
  int showAds;     // stored "Show_Ads" before the first call (-1: absent)
  int missSecond;  // stored "Miss_Second_Ad" (-1: absent)
  int missCount;   // AddIds.AdsMissCount
  Adds::AdsPercentage frequency;
  std::vector<std::string> outcomes;  // per call: "run" or the skip reason
  int finalShowAds, finalMissSecond, finalLessAds;
};

// LessAds starts at 0 in each row. In the last row the first call stops at the first-show skip and
// does not touch it; the next three calls take it 0 to 1 (run), 1 to 0 (skip) and 0 to 1 (run),
// which is why it ends at 1. With a miss count of 2, Miss_Second_Ad is left at its stored 0.
const GateCase kGates[] = {
    {"fresh install, miss count 1: first skipped, then every one",
     -1,
     -1,
     1,
     Adds::AdsPercentage::P100,
     {"skip first-show", "run", "run"},
     1,
     1,
     0},
    {"fresh install, miss count 0: the second is skipped too",
     -1,
     -1,
     0,
     Adds::AdsPercentage::P100,
     {"skip first-show", "skip second-ad", "run", "run"},
     1,
     1,
     0},
    {"miss count 0 after launch: skipped once, never again",
     1,
     0,
     0,
     Adds::AdsPercentage::P100,
     {"skip second-ad", "run", "run"},
     1,
     1,
     0},
    {"miss count 2 never skips the second", 1, 0, 2, Adds::AdsPercentage::P100, {"run", "run"}, 1, 0, 0},
    {"half frequency alternates",
     1,
     1,
     1,
     Adds::AdsPercentage::P50,
     {"run", "skip less-ads", "run", "skip less-ads"},
     1,
     1,
     0},
    {"half frequency after a first-show skip",
     -1,
     -1,
     1,
     Adds::AdsPercentage::P50,
     {"skip first-show", "run", "skip less-ads", "run"},
     1,
     1,
     1},
};

class GateTest : public ::testing::TestWithParam<GateCase> {};

// Asks hasKey first, because a plain getInt could not tell a missing counter from one stored as 0.
int stored(engine::Store& s, const char* key) { return s.hasKey(key) ? s.getInt(key) : -1; }

TEST_P(GateTest, SkipsAndRunsInOrder) {
  const GateCase& c = GetParam();
  PolicyOptions o;
  o.frequency = c.frequency;
  // Leaves the launch counters unset in the new world, so a -1 in the table really starts with the
  // key absent.
  o.launched = false;
  o.provider = Adds::AdPrefKey::Admob;
  PolicyWorld w(o);
  auto& s = w.store();
  if (c.showAds >= 0) s.setInt("Show_Ads", c.showAds);
  if (c.missSecond >= 0) s.setInt("Miss_Second_Ad", c.missSecond);
  s.setInt("LessAds", 0);
  game::AddIds::AdsMissCount = c.missCount;
  auto countdownObj = engine::SceneObject::make("WatchAd");
  auto& countdown = countdownObj->add<game::WatchAdController>();
  // The reference was taken before the move and stays usable: only ownership passes to the scene,
  // the component itself stays where it is.
  w.e().persistentScene().adopt(std::move(countdownObj));
  w.frames(2);

  for (size_t i = 0; i < c.outcomes.size(); ++i) {
    // Set again before each call, so a restart caused by the previous one cannot be mistaken for
    // this one. No frame runs before the check below, so a skipped call must leave exactly 30.
    countdown.AdTimer = 30.f;
    const size_t mark = w.mark();
    w.policy().ShowAds();
    std::vector<std::string> said;
    // The prefix with its space is nine characters, so substr(9) leaves just the decision, such as
    // "skip less-ads".
    for (const auto& line : w.since(mark))
      if (line.starts_with("adpolicy ")) said.push_back(line.substr(9));
    // Each call must trace one decision; the assertion also guards the read of said[0].
    ASSERT_EQ(said.size(), 1u) << c.label << ", call " << i;
    const bool ran = c.outcomes[i] == "run";
    // No ad is ready in this world, so a chain that runs ends in its fallback line.
    EXPECT_EQ(said[0], ran ? "AdmobAppLovinAds fallback" : c.outcomes[i]) << c.label << ", call " << i;
    // Only an opportunity that passed the gate restarts the forced-ad countdown.
    EXPECT_EQ(countdown.AdTimer, ran ? countdown.ForceAdTime : 30.f) << c.label << ", call " << i;
    w.frames(1);
  }
  EXPECT_EQ(stored(s, "Show_Ads"), c.finalShowAds) << c.label;
  EXPECT_EQ(stored(s, "Miss_Second_Ad"), c.finalMissSecond) << c.label;
  EXPECT_EQ(stored(s, "LessAds"), c.finalLessAds) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Policy, GateTest, ::testing::ValuesIn(kGates));

// The region check comes after the gate: LessAds moves from 0 to 1 and the countdown restarts from
// 10 to ForceAdTime, as for an opportunity in a region that has ads.
TEST(AddsCallingGate, ARegionWithoutAdsStillCountsForHalfFrequencyAndCountdown) {
  PolicyOptions o;
  o.region = 3;
  o.frequency = Adds::AdsPercentage::P50;
  PolicyWorld w(o);
  w.store().setInt("LessAds", 0);
  auto countdownObj = engine::SceneObject::make("WatchAd");
  auto& countdown = countdownObj->add<game::WatchAdController>();
  w.e().persistentScene().adopt(std::move(countdownObj));
  w.frames(2);
  countdown.AdTimer = 10.f;
  w.policy().ShowAds();
  EXPECT_EQ(w.store().getInt("LessAds"), 1);
  EXPECT_EQ(countdown.AdTimer, countdown.ForceAdTime);
}

// These two entry points bypass the gate. The launch counters are still absent afterwards rather
// than 0, LessAds keeps its 0 although half frequency is on, and CanShowAd still refuses because
// no launch skip has been used up.
TEST(AddsCallingGate, FullScreenNowAndRewardedLeaveTheCountersAlone) {
  PolicyOptions o;
  o.frequency = Adds::AdsPercentage::P50;
  o.launched = false;
  PolicyWorld w(o);
  w.store().setInt("LessAds", 0);
  w.frames(2);
  w.policy().ShowInAppsAdds();
  w.policy().ShowRewardedAds();
  EXPECT_FALSE(w.store().hasKey("Show_Ads"));
  EXPECT_FALSE(w.store().hasKey("Miss_Second_Ad"));
  EXPECT_EQ(w.store().getInt("LessAds"), 0);
  EXPECT_FALSE(w.policy().CanShowAd());
}

}  // namespace
