// How a network's behaviour is configured: the asset files, the "sdk.<network>" setting
// laid over them, bad members, latency ranges.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "sdk/consent/consent.h"
#include "sdk/core/ad_network_sim.h"
#include "sdk/maxads/max_sdk.h"
#include "sdk/mobileads/mobile_ads.h"
#include "sdk/sdk_settings.h"
#include "sdk_test_engine.h"

using sdk::AdNetworkSim;
using sdk::LoadOutcome;
using sdk_test::SdkEngine;

TEST(NetworkConfig, TheShippedFilesReadCleanly) {
  engine::Engine e;
  // A bare engine does not know the sdk settings yet. They are registered before the configuration
  // is loaded, which looks up the setting to lay over the file.
  sdk::registerSdkSettings(e.settings());
  for (const char* name : {"mobileads", "maxads", "consent"}) {
    SCOPED_TRACE(name);
    // Opened before the load so that a warning about the file ends up in it; an empty capture then
    // means nothing was complained about.
    engine::LogCapture log;
    const nlohmann::json config = sdk::loadNetworkConfig(e, name);
    EXPECT_TRUE(config.contains("_about")) << "the file was found";
    EXPECT_TRUE(log.lines().empty());
    // Consent is no ad network, so its members are not meant for this simulation.
    if (std::string(name) != "consent") {
      AdNetworkSim sim(name, 1, nullptr);
      std::string error;
      EXPECT_TRUE(sim.apply(config, &error)) << error;
    }
  }
}

TEST(NetworkConfig, TheSettingIsLaidOverTheFile) {
  SdkEngine t;
  // Set before MobileAds::of is first called, so the setting is in place when the simulation is
  // configured.
  t.e.settings().set("sdk.mobileads",
                     nlohmann::json{{"fillRate", 0.0},
                                    {"showSeconds", 1.5},
                                    {"units", {{"ca-app-pub-1111111111111111/1111111111", {{"fillRate", 1.0}}}}}});
  t.e.settings().set("sdk.consent", nlohmann::json{{"geography", "eea"}});
  auto& sim = sdk::mobileads::MobileAds::of(t.e).simulation();
  // The network's rate of 0 applies to a unit without an entry of its own, while the listed unit's
  // rate of 1 wins over it.
  EXPECT_EQ(sim.planLoad("interstitial", "ca-app-pub-2222222222222222/2222222222").outcome, LoadOutcome::NoFill);
  EXPECT_EQ(sim.planLoad("interstitial", "ca-app-pub-1111111111111111/1111111111").outcome, LoadOutcome::Fill);
  // "x" has no settings, so it shows the network-wide value.
  EXPECT_DOUBLE_EQ(sim.screenFor("x").holdSeconds, 1.5);
  EXPECT_TRUE(sdk::consent::ConsentInformation::of(t.e).simulation().inRegion);
}

TEST(NetworkConfig, MembersOfTheWrongTypeAreSkippedAndNamed) {
  AdNetworkSim sim("net", 1, nullptr);
  std::string error;
  const auto config = nlohmann::json::parse(R"({
    "fillRate": "high", "latency": [2, 1], "closeKeys": ["escape", 3],
    "units": {"u1": {"fillRate": 0, "format": 5}, "u2": []},
    "testUnits": ["t1"]
  })");
  EXPECT_FALSE(sim.apply(config, &error));
  // Several members are bad, but the text names the first one that was skipped. The false result
  // says that something was skipped, not that nothing was applied.
  EXPECT_EQ(error, "net: member \"fillRate\" has the wrong type and was skipped");
  // What was well formed still applies.
  EXPECT_EQ(sim.planLoad("banner", "u1").outcome, LoadOutcome::NoFill);
  EXPECT_EQ(sim.planLoad("banner", "t1").outcome, LoadOutcome::Fill);
  // No check for well-formed ids was passed in, so a unit that is not listed is unknown.
  EXPECT_EQ(sim.planLoad("banner", "other").outcome, LoadOutcome::UnknownUnit);
  // One bad element discards the whole list: the 3 drops "escape" with it, and what is seen here
  // are the default keys.
  EXPECT_EQ(sim.screenFor("u1").closeKeys, (std::vector<std::string>{"escape", "backspace"}));
  EXPECT_DOUBLE_EQ(sim.planLoad("banner", "t1").latency, 2.0) << "[max < min] reads as [min, min]";

  // The top level must be an object; an array is refused.
  EXPECT_FALSE(sim.apply(nlohmann::json::array(), &error));
}

TEST(NetworkConfig, LatencyIsDrawnWithinItsRangeAndFormatsOfListedUnitsAreChecked) {
  // The function decides which unlisted ids are accepted, here those of three characters. "abc"
  // passes by it alone, while "ban" is listed with a format too.
  AdNetworkSim sim("net", 3, [](std::string_view u) { return u.size() == 3; });
  sim.setLatency(0.5, 1.5);
  sim.addUnit("ban", "banner");
  // Both start outside the range on the wrong side, so the first draw replaces them.
  double lo = 9, hi = 0;
  for (int i = 0; i < 200; ++i) {
    const double l = sim.planLoad("banner", "abc").latency;
    lo = std::min(lo, l);
    hi = std::max(hi, l);
  }
  EXPECT_GE(lo, 0.5);
  EXPECT_LE(hi, 1.5);
  EXPECT_LT(hi - lo, 1.0 + 1e-9);
  // 200 draws should cover much more than half of the one-second range. The fixed seed keeps the
  // result from changing between runs.
  EXPECT_GT(hi - lo, 0.5) << "the draws spread over the range";
  EXPECT_EQ(sim.planLoad("banner", "ban").outcome, LoadOutcome::Fill);
  // Listing a unit ties it to its format, so a banner unit asked for as an MREC is refused rather
  // than filled.
  EXPECT_EQ(sim.planLoad("mrec", "ban").outcome, LoadOutcome::WrongFormat);
  EXPECT_EQ(sim.planLoad("mrec", "").outcome, LoadOutcome::EmptyUnit);
}

TEST(NetworkConfig, TheTwoNetworksDrawFromSeparateStreams) {
  // Loads on one network must not change what the other decides.
  auto secondNetworkOutcomes = [](int firstNetworkLoads) {
    // Both runs use a new engine with the default configuration, so they differ in nothing but the
    // number of draws made on the first network.
    SdkEngine t;
    auto& first = sdk::mobileads::MobileAds::of(t.e).simulation();
    first.setFillRate(0.5);
    // At a rate of one half each plan needs a draw. With a shared stream, 17 of them would shift
    // what the second network gets.
    for (int i = 0; i < firstNetworkLoads; ++i)
      first.planLoad("interstitial", "ca-app-pub-1111111111111111/1111111111");
    auto& second = sdk::maxads::MaxSdk::of(t.e).simulation();
    second.setFillRate(0.5);
    std::string got;
    for (int i = 0; i < 30; ++i)
      got += second.planLoad("interstitial", "0123456789abcdef").outcome == LoadOutcome::Fill ? 'F' : '-';
    return got;
  };
  EXPECT_EQ(secondNetworkOutcomes(0), secondNetworkOutcomes(17));
}

// A tester forces a network's failures from the settings file alone.
TEST(NetworkConfig, TheSettingsForceOutcomesTimeOutsAndFailedShows) {
  struct Case {
    const char* label;
    nlohmann::json config;
    LoadOutcome outcome;
    double latency;
    bool failsShow;
  };
  const std::string unit = "ca-app-pub-2222222222222222/2222222222";
  const Case cases[] = {
      {"no-fill for the network", {{"loadOutcome", "no-fill"}}, LoadOutcome::NoFill, 0.5, false},
      {"network error", {{"loadOutcome", "network-error"}}, LoadOutcome::NetworkError, 0.5, false},
      {"time-out after its seconds",
       {{"loadOutcome", "time-out"}, {"timeoutSeconds", 4}},
       LoadOutcome::Timeout,
       4,
       false},
      {"one unit only", {{"units", {{unit, {{"outcome", "no-ad"}}}}}}, LoadOutcome::NoAd, 0.5, false},
      {"every show fails", {{"failShow", true}}, LoadOutcome::Fill, 0.5, true},
      {"a bad name is skipped", {{"loadOutcome", "sometimes"}}, LoadOutcome::Fill, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The simulation stands alone, without the shipped file, so the rows without a latency show
    // the built-in 0.5 seconds and a full fill rate.
    AdNetworkSim sim("mobileads", 1, &sdk::mobileads::MobileAds::isWellFormedUnit);
    // The result is not checked, because the row with the bad name is meant to carry a value that
    // gets skipped.
    sim.apply(c.config);
    const auto plan = sim.planLoad("interstitial", unit);
    EXPECT_EQ(plan.outcome, c.outcome);
    // A time-out is answered after timeoutSeconds, 4 in its row, in place of the usual latency.
    EXPECT_DOUBLE_EQ(plan.latency, c.latency);
    EXPECT_EQ(sim.failsShow(unit), c.failsShow);
  }
}
