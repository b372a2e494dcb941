// Full-screen ads in the assembled game, against healthy local services: the loading
// screen's interstitial holds the drive (input, time and sound) and gives back what the
// game had, Escape goes to the ad and not to the pause, and a paused drive stays paused
// after an app-open ad.
#include <gtest/gtest.h>

#include "adflow/ad_services.h"

namespace adflow {
namespace {

using nlohmann::json;
using testing_support::TempDir;

const std::string kAdUp = std::string("ad shown mobileads interstitial ") + kInterstitial;
const std::string kAdDown = std::string("ad hidden mobileads interstitial ") + kInterstitial;

class FullScreenAd : public ::testing::Test {
 protected:
  void SetUp() override { services.serve(Reply::Valid); }
  Services services;
};

TEST_F(FullScreenAd, WithEveryServiceHealthyRaceThenStartReachesTheRoad) {
  TempDir dir;
  const GameRun r = play(dir, services.settings(), kRaceThenStart, 700);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.scenes(), (std::vector<std::string>{"Splash", "MainMenu", "Loading", "PlayScene"})) << r.dump();
  EXPECT_FALSE(r.has("error")) << r.dump();
  // The first drive of an install shows no interstitial.
  EXPECT_TRUE(r.has("adpolicy loading first-play")) << r.dump();
  EXPECT_FALSE(r.has(kAdUp)) << r.dump();
}

// The first "road 1" (the end of the first road piece) of a self-driving run, with and
// without the loading screen's interstitial: with it, the drive starts as much later as
// the ad was up, because game time stood still under it (give or take the loading
// screen's own frames, which the ad covers too).
TEST_F(FullScreenAd, TheInterstitialHoldsTheDriveForAsLongAsItIsUp) {
  TempDir withAd, withoutAd;
  const std::vector<std::string> args = {"--autopilot", "--set", "FirstPlay=i:1"};
  const GameRun ad = play(withAd, services.settings(), kRaceThenStart, 2600, args);
  const json noFill = {{"sdk.mobileads", {{"loadOutcome", "no-fill"}}}};
  const GameRun plain = play(withoutAd, services.settings(noFill), kRaceThenStart, 2600, args);
  ASSERT_EQ(ad.exitCode, 0) << ad.err;
  ASSERT_EQ(plain.exitCode, 0) << plain.err;

  const long up = ad.frameOf(kAdUp), down = ad.frameOf(kAdDown);
  ASSERT_GE(up, 0) << ad.dump();
  ASSERT_GT(down, up) << ad.dump();
  EXPECT_EQ(ad.frameOf("overlay hold mobileads interstitial"), up);
  EXPECT_EQ(ad.frameOf("overlay release mobileads interstitial"), down);
  EXPECT_TRUE(ad.has(kAdDown + " watched")) << "it ran its length";
  EXPECT_FALSE(plain.has(kAdUp)) << plain.dump();

  const long roadWithAd = ad.frameOf("road 1"), roadPlain = plain.frameOf("road 1");
  ASSERT_GE(roadWithAd, 0) << ad.dump();
  ASSERT_GE(roadPlain, 0) << plain.dump();
  EXPECT_NEAR(static_cast<double>(roadWithAd - roadPlain), static_cast<double>(down - up), 20.0)
      << "with the ad: road at " << roadWithAd << ", ad up " << up << ".." << down << "; without: " << roadPlain << "\n"
      << ad.dump() << "\nwithout:\n"
      << plain.dump();
}

TEST_F(FullScreenAd, EscapeClosesTheAdAndDoesNotPauseTheDrive) {
  TempDir dir;
  // Escape a second after the ad went up (it goes up as the loading screen starts).
  const std::string script = std::string(kRaceThenStart) + "400 key down escape\n402 key up escape\n";
  const GameRun r = play(dir, services.settings(), script, 2400, {"--autopilot", "--set", "FirstPlay=i:1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const long up = r.frameOf(kAdUp);
  ASSERT_GE(up, 0) << r.dump();
  ASSERT_LT(up, 400);
  EXPECT_EQ(r.frameOf("overlay escape closes mobileads interstitial"), 400) << r.dump();
  EXPECT_EQ(r.frameOf(kAdDown + " closed-early"), 400) << r.dump();
  // The pause would ask for its banner at once; the drive goes on instead.
  EXPECT_GT(r.frameOf("adpolicy banner request", 400), 402) << r.dump();
  EXPECT_GE(r.frameOf("road 1", 400), 0) << r.dump();
}

TEST_F(FullScreenAd, APausedDriveStaysPausedAfterAnAppOpenAd) {
  TempDir dir;
  // The start-up's app-open ad is up from 540 to 840. Then: drive, pause (P), leave the
  // app and come back: the app-open ad comes up over the pause menu and ends by itself
  // five seconds later.
  const std::string script = std::string(kRaceThenStart) +
                             "900 key down p\n902 key up p\n"
                             "1000 focus 0\n1020 focus 1\n";
  const GameRun r = play(dir, services.settings(), script, 2800,
                         {"--autopilot", "--set", "Show_Ads=i:1", "--set", "Miss_Second_Ad=i:1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string appOpenDown = std::string("ad hidden mobileads app_open ") + kAppOpen;
  ASSERT_EQ(r.frameOf("adpolicy banner request", 900), 900) << "the pause menu's banner:\n" << r.dump();
  ASSERT_GE(r.frameOf("adpolicy app-open show", 1020), 0) << r.dump();
  ASSERT_GE(r.frameOf(appOpenDown, 1020), 0) << r.dump();
  EXPECT_GE(r.frameOf("overlay release mobileads app_open", 1020), 0) << r.dump();
  EXPECT_LT(r.frameOf("road 1"), 0) << "the drive went on under the pause menu:\n" << r.dump();
}

}  // namespace
}  // namespace adflow
