// The rest of the ad layer as a player meets it in the assembled game, against local
// services: banners where they are asked for, in-house windows that close and go with
// their scene, the return reminder, a fresh install, the memory class, the test panel,
// failures forced from the settings file, and the same trace on every run.
#include <gtest/gtest.h>

#include <filesystem>

#include "adflow/ad_services.h"
#include "game/promo/PromoCache.h"

namespace adflow {
namespace {

using nlohmann::json;
using testing_support::TempDir;

class AdLayerFlow : public ::testing::Test {
 protected:
  void SetUp() override { services.serve(Reply::Valid); }
  Services services;
};

const std::string kBannerUp = std::string("ad shown mobileads banner ") + kBanner;
const std::string kBannerDown = std::string("ad hidden mobileads banner ") + kBanner;

TEST_F(AdLayerFlow, ThePauseMenuHasItsBannerAndTheMenuHidesIt) {
  TempDir dir;
  // The start-up banner comes and goes first; then pause (P) at 900, MENU at 1100.
  const std::string script = std::string(kRaceThenStart) +
                             "900 key down p\n902 key up p\n"
                             "1100 touch down 1 820 225\n1102 touch up 1 820 225\n";
  const GameRun r = play(dir, services.settings(), script, 1400, {"--set", "Show_Ads=i:1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.frameOf("adpolicy banner request admob", 900), 900) << r.dump();
  const long up = r.frameOf(kBannerUp, 900);
  ASSERT_GT(up, 900) << r.dump();
  ASSERT_LT(up, 1100) << "the banner is up over the pause menu";
  const long down = r.frameOf(kBannerDown, up);
  EXPECT_GE(down, 1100) << r.dump();
  EXPECT_EQ(r.scenes().back(), "MainMenu") << r.dump();
  EXPECT_LT(r.frameOf(kBannerUp, down + 1), 0) << "no banner in the menu:\n" << r.dump();
}

// The region service says Russia: the app-open substitute is the big in-house window,
// which comes up in the menu over the city panel's START.
class InHouseWindows : public AdLayerFlow {
 protected:
  void SetUp() override {
    services.country = "Russia";
    services.serve(Reply::Valid);
  }
  GameRun run(const std::string& between) {
    const std::string script = between +
                               "680 touch down 1 740 265\n682 touch up 1 740 265\n"   // OK on the privacy notice
                               "700 touch down 1 640 85\n702 touch up 1 640 85\n"     // RACE
                               "740 touch down 1 950 150\n742 touch up 1 950 150\n";  // START
    return play(dir, services.settings(), script, 1000, {"--set", "Show_Ads=i:1"});
  }
  TempDir dir;
};

TEST_F(InHouseWindows, TheCloseControlClosesTheWindowAndStartWorksAgain) {
  // The close control: the top-right corner of the 760x460 window in the screen's centre.
  const GameRun r = run("600 touch down 2 994 564\n602 touch up 2 994 564\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const long up = r.frameOf("inhouse up Big");
  ASSERT_GE(up, 0) << r.dump();
  ASSERT_LT(up, 600);
  EXPECT_EQ(r.frameOf("inhouse down Big closed"), 602) << r.dump();
  EXPECT_EQ(r.scenes().back(), "PlayScene") << r.dump();
}

TEST_F(InHouseWindows, EscapeClosesTheTopmostWindowFirst) {
  // The in-house top banner (a later sibling on the ad layer's canvas, so drawn above)
  // and the big window are both up: each Escape closes one, the topmost first.
  const GameRun r = run("600 key down escape\n602 key up escape\n620 key down escape\n622 key up escape\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_GE(r.frameOf("inhouse up TopBanner"), 0) << r.dump();
  EXPECT_EQ(r.frameOf("overlay escape closes inhouse TopBanner"), 600) << r.dump();
  EXPECT_EQ(r.frameOf("inhouse down TopBanner closed"), 600) << r.dump();
  EXPECT_EQ(r.frameOf("overlay escape closes inhouse Big"), 620) << r.dump();
  EXPECT_EQ(r.frameOf("inhouse down Big closed"), 620) << r.dump();
  EXPECT_EQ(r.scenes().back(), "PlayScene") << r.dump();
}

// A descriptor listing many apps with large icons: the menu's five windows share one
// download of it and of each icon they take, and the data folder stays small, launch after
// launch; the big window still comes up with one of the apps.
TEST_F(InHouseWindows, ManyLargeIconsCostOneDownloadEachAndABoundedFolder) {
  constexpr int kListed = 60;
  json list = json::array();
  for (int i = 0; i < kListed; ++i) {
    const std::string path = "/icons/" + std::to_string(i) + ".png";
    services.server.respond(path, 200, noisyPng(200, static_cast<unsigned>(i)), "image/png");  // 160 kB
    list.push_back(
        {{"AppTitle", "App"}, {"IconUrl", services.server.url(path)}, {"Id", "com.maker.a" + std::to_string(i)}});
  }
  services.server.respond("/promo.json", 200, json{{"AppsList-Android", list}}.dump(), "application/json");
  const std::filesystem::path data = dir.file("data");
  for (int launch = 1; launch <= 2; ++launch) {
    const GameRun r = play(dir, services.settings(), "", 600, {"--set", "Show_Ads=i:1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.has("inhouse up Big com.maker.a")) << r.dump();
    EXPECT_EQ(services.server.requestCount("/promo.json"), static_cast<size_t>(launch));
    size_t icons = 0;
    for (int i = 0; i < kListed; ++i) icons += services.server.requestCount("/icons/" + std::to_string(i) + ".png");
    EXPECT_EQ(icons, launch * game::PromoCache::kMaxApps) << "launch " << launch;
    uintmax_t onDisk = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data))
      if (entry.path().extension() == ".png") onDisk += entry.file_size();
    EXPECT_LE(onDisk, game::PromoCache::kMaxApps * game::PromoCache::kMaxIconBytes) << "launch " << launch;
  }
}

TEST_F(AdLayerFlow, TheLoadingScreensFallbackWindowStaysBehindWithItsScene) {
  TempDir dir;
  // No network fills: the loading screen's opportunity falls back to the in-house window.
  const json noFill = {{"sdk.mobileads", {{"loadOutcome", "no-fill"}}}, {"sdk.maxads", {{"loadOutcome", "no-fill"}}}};
  const GameRun r = play(dir, services.settings(noFill), kRaceThenStart, 500, {"--set", "FirstPlay=i:1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const long fallback = r.frameOf("adpolicy AdmobAppLovinAds fallback");
  ASSERT_GE(fallback, 0) << r.dump();
  EXPECT_EQ(r.frameOf("inhouse up InhouseAd"), fallback) << r.dump();
  const long road = r.frameOf("scene PlayScene");
  ASSERT_GT(road, fallback) << r.dump();
  EXPECT_EQ(r.frameOf("inhouse down InhouseAd scene"), road) << r.dump();
}

TEST_F(AdLayerFlow, LeavingTheAppSchedulesTheReturnReminderAndComingBackCancelsIt) {
  TempDir dir;
  const GameRun r = play(dir, services.settings(), "400 focus 0\n430 focus 1\n", 500);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Focus changes come between frames: traced with the frame before.
  EXPECT_EQ(r.frameOf("notification scheduled 1 10800s Korvanta"), 399) << r.dump();
  EXPECT_EQ(r.frameOf("notification cancelled all", 400), 429) << r.dump();
}

TEST_F(AdLayerFlow, AFreshInstallSkipsItsFirstInterstitialWhenTheRemoteMissCountIsZero) {
  TempDir dir;
  services.ids["ad_miss_count"] = "0";
  services.serve(Reply::Valid);
  const GameRun r = play(dir, services.settings(), kRaceThenStart, 500, {"--set", "FirstPlay=i:1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.has("adpolicy skip second-ad")) << r.dump();
  EXPECT_FALSE(r.has(std::string("ad shown mobileads interstitial"))) << r.dump();
  EXPECT_EQ(r.store["Miss_Second_Ad"], 1) << "written by the skip";
}

TEST_F(AdLayerFlow, AFreshInstallShowsNoAppOpenAdAtItsFirstStart) {
  TempDir dir;
  const GameRun r = play(dir, services.settings(), "", 700);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.has("adpolicy app-open skip counters")) << r.dump();
  EXPECT_FALSE(r.store.contains("Miss_Second_Ad")) << r.store.dump();
  EXPECT_EQ(r.store["Show_Ads"], 1);
}

struct MemoryCase {
  const char* memory;
  const char* chain;
};

class MemoryClass : public AdLayerFlow, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryClass, TheDevicesMemoryPicksItsChain) {
  TempDir dir;
  const GameRun r = play(dir, services.settings(), kRaceThenStart, 500,
                         {"--set", "FirstPlay=i:1", "--device", std::string("memory=") + GetParam().memory});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The loading screen's opportunity runs the device's chain (on a low-memory device it
  // finds nothing: its own units are not set).
  EXPECT_TRUE(r.has(std::string("adpolicy ") + GetParam().chain + " ")) << r.dump();
}

INSTANTIATE_TEST_SUITE_P(Devices, MemoryClass,
                         ::testing::Values(MemoryCase{"8192", "AdmobAppLovinAds"}, MemoryCase{"2048", "AdmobAds"}),
                         [](const auto& paramInfo) { return std::string("MB") + paramInfo.param.memory; });

TEST_F(AdLayerFlow, F8OpensTheTestPanelWhoseButtonsWork) {
  TempDir dir;
  // Buttons by their centres: NATIVE ADS PANEL (first column, sixth row), TOP BANNER
  // (second column, fourth row).
  const std::string script =
      "400 key down f8\n402 key up f8\n"
      "420 touch down 1 132 220\n422 touch up 1 132 220\n"
      "440 touch down 1 338 364\n442 touch up 1 338 364\n";
  const GameRun r = play(dir, services.settings(), script, 520);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.frameOf("adstest open"), 400) << r.dump();
  EXPECT_EQ(r.frameOf("adpolicy native request admob"), 422) << r.dump();
  EXPECT_GT(r.frameOf(kBannerUp, 422), 422) << "the native-style banner:\n" << r.dump();
  EXPECT_EQ(r.store["Banner"], 1) << r.store.dump();
}

TEST_F(AdLayerFlow, TheSettingsFileForcesANetworksTimeOut) {
  TempDir dir;
  const json timeOut = {
      {"sdk.mobileads", {{"units", {{kInterstitial, {{"outcome", "time-out"}}}}}, {"timeoutSeconds", 3}}}};
  const GameRun r = play(dir, services.settings(timeOut), "", 400);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string failed = std::string("ad failed mobileads interstitial ") + kInterstitial + " time-out";
  EXPECT_GE(r.frameOf(failed), 0) << r.dump();
  EXPECT_FALSE(r.has(std::string("ad loaded mobileads interstitial ") + kInterstitial)) << r.dump();
}

TEST_F(AdLayerFlow, ASeededRunGivesTheSameTraceEveryTime) {
  TempDir first, second;
  const std::vector<std::string> args = {"--seed", "7", "--set", "FirstPlay=i:1", "--autopilot"};
  const GameRun a = play(first, services.settings(), kRaceThenStart, 900, args);
  const GameRun b = play(second, services.settings(), kRaceThenStart, 900, args);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_TRUE(a.has("ad shown mobileads interstitial")) << a.dump();
  EXPECT_EQ(a.trace, b.trace);
}

// Whatever the services answer, a player gets from the menu onto the road.
class ServiceReplies : public ::testing::TestWithParam<Reply> {};

TEST_P(ServiceReplies, RaceThenStartReachesTheRoad) {
  Services services;
  services.serve(GetParam());
  TempDir dir;
  const GameRun r = play(dir, services.settings(), kRaceThenStart, 700, {"--set", "FirstPlay=i:1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.scenes(), (std::vector<std::string>{"Splash", "MainMenu", "Loading", "PlayScene"})) << r.dump();
  switch (GetParam()) {
    case Reply::Valid: EXPECT_TRUE(r.has("ad shown mobileads interstitial")) << r.dump(); break;
    case Reply::Invalid: EXPECT_TRUE(r.has("log error dropped Failed to get IP address")) << r.dump(); break;
    case Reply::Slow:
    case Reply::Failing: EXPECT_TRUE(r.has("log error dropped Error downloading JSON file: ")) << r.dump(); break;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ServiceReplies,
                         ::testing::Values(Reply::Valid, Reply::Invalid, Reply::Slow, Reply::Failing),
                         [](const auto& paramInfo) { return std::string(replyName(paramInfo.param)); });

}  // namespace
}  // namespace adflow
