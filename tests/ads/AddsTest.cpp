/*
 * Covers the ad settings held in the static AddIds fields and the Adds component that loads them,
 * rates the device's memory, takes switches as text and runs a timed start-up. Values flow from
 * the engine's settings into AddIds when the first Adds is created; a further Adds leaves them
 * alone, so later changes survive. The start-up also rewrites stored keys and then calls the
 * policy registered in AdPolicyHooks, if there is one.
 */
#include "game/adbase/Adds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "ads/ad_test_fixture.h"
#include "engine/store/store.h"
#include "game/adbase/AddIds.h"
#include "game/ads/AdsProvider.h"
#include "support/local_http_server.h"

namespace {

using ad_test::AdWorld;
using ad_test::FakePolicy;
using game::AddIds;
using game::Adds;

TEST(AddIdsSettings, DefaultsAreTheGameValuesAndSecretsAreEmpty) {
  AdWorld w;
  EXPECT_EQ(AddIds::PrefKey, "Max");
  EXPECT_EQ(AddIds::AppName, "Korvanta");
  EXPECT_EQ(AddIds::Package, "com.velmoric.Tarvolin");
  EXPECT_EQ(AddIds::Version, "5.5");
  EXPECT_EQ(AddIds::Bundle, 56);
  EXPECT_EQ(AddIds::AdsMissCount, 1);
  EXPECT_EQ(AddIds::JsonLink, "");
  EXPECT_EQ(AddIds::AdmobBannerId, "");
  EXPECT_EQ(AddIds::AdmobAppId.size(), 38u);
  EXPECT_EQ(AddIds::ApplovinSdkKey, "");
  EXPECT_EQ(AddIds::KeyPass, "");
  // Built from the data directory, unlike the fixed values above, so it differs from world to
  // world.
  EXPECT_EQ(AddIds::KeyPath, w.dataDir + "/1Keystore/user.keystore");
}

TEST(AddIdsSettings, SettingsFileOverridesEveryKindOfField) {
  AdWorld w;
  std::string path = w.dataDir + "/secrets.json";
  std::ofstream(path) << R"({"ads.ApplovinSdkKey": "k-123", "ads.KeyPass": "pw9876",
    "ads.AdmobBannerId": "unit/1", "ads.AdsMissCount": 0, "ads.JsonLink": "http://127.0.0.1:9/ids.json",
    "ads.KeyPath": "/keys/k.keystore"})";
  ASSERT_TRUE(w.e->settings().loadOverridesFile(path));
  // The overrides have to be in the settings before Load copies them into the static fields.
  AddIds::Load(w.e->settings(), w.dataDir);
  EXPECT_EQ(AddIds::ApplovinSdkKey, "k-123");
  EXPECT_EQ(AddIds::KeyPass, "pw9876");
  EXPECT_EQ(AddIds::AdmobBannerId, "unit/1");
  // Zero is a real override of the default 1 and isn't taken for a missing value.
  EXPECT_EQ(AddIds::AdsMissCount, 0);
  EXPECT_EQ(AddIds::JsonLink, "http://127.0.0.1:9/ids.json");
  EXPECT_EQ(AddIds::KeyPath, "/keys/k.keystore");
}

TEST(AddIdsSettings, FirstAddsStartsTheRunFromTheSettings) {
  AdWorld w(true, R"({"ads.AdmobRVId": "from-settings"})");
  // Static fields outlive a world, so a stale value is planted before the spawn to show that the
  // first instance replaces it.
  AddIds::AdmobRVId = "left over from an earlier run";
  w.spawn<Adds>("AdObj");
  EXPECT_EQ(AddIds::AdmobRVId, "from-settings");
  // A second instance is not the shared one and leaves run-time values alone.
  AddIds::AdmobRVId = "from the remote file";
  w.spawn<Adds>("AdObj2");
  EXPECT_EQ(AddIds::AdmobRVId, "from the remote file");
}

TEST(AddsInstance, FirstOneWinsWhileItLives) {
  AdWorld w;
  Adds& first = w.spawn<Adds>("A");
  w.spawn<Adds>("B");
  EXPECT_EQ(Adds::Instance(), &first);
  w.e->destroy(first.object());
  w.frames(1);
  EXPECT_EQ(Adds::Instance(), nullptr);
  Adds& third = w.spawn<Adds>("C");
  EXPECT_EQ(Adds::Instance(), &third);
}

// Each class stands for a threshold in MB that the device has to reach. 2048 against 2500 falls
// short, while 2048 against 1500 is enough. Equality passes (3500 against 3500) and one MB less
// fails (4499 against 4500). None needs 0, so even 512 MB will do.
TEST(AddsMemory, ClassTableDecidesLowMemory) {
  struct Case {
    int mem;
    Adds::Memory cls;
    int needed;
    bool have;
  } cases[] = {
      {2048, Adds::Memory::_2GB, 2500, false}, {2048, Adds::Memory::_1GB, 1500, true},
      {512, Adds::Memory::None, 0, true},      {3500, Adds::Memory::_3GB, 3500, true},
      {4499, Adds::Memory::_4GB, 4500, false},
  };
  for (const auto& c : cases) {
    AdWorld w;
    w.e->device().facts.systemMemoryMB = c.mem;
    // The class is set in the spawn callback because the threshold is already worked out when
    // spawn returns.
    Adds& adds = w.spawn<Adds>("AdObj", [&](Adds& a) { a.LowMemoryDevice = c.cls; });
    EXPECT_EQ(adds.deviceMem, c.mem);
    EXPECT_EQ(adds.deviceMemNeeded, c.needed) << c.mem;
    EXPECT_EQ(adds.HaveMemory(), c.have) << c.mem << " MB, class " << static_cast<int>(c.cls);
  }
}

TEST(AddsSwitches, ProviderTexts) {
  AdWorld w;
  Adds& adds = w.spawn<Adds>("AdObj");
  struct Case {
    std::optional<std::string> text;
    Adds::AdPrefKey before, after;
    bool error;
  } cases[] = {
      {"AppLovin", Adds::AdPrefKey::Admob, Adds::AdPrefKey::Max, false},
      {"MAX", Adds::AdPrefKey::Admob, Adds::AdPrefKey::Max, false},
      {"max", Adds::AdPrefKey::Admob, Adds::AdPrefKey::Max, false},
      {"Admob", Adds::AdPrefKey::Max, Adds::AdPrefKey::Admob, false},
      {"ADMOB", Adds::AdPrefKey::Max, Adds::AdPrefKey::Admob, false},
      {"unity", Adds::AdPrefKey::Admob, Adds::AdPrefKey::Admob, true},
      {"", Adds::AdPrefKey::Max, Adds::AdPrefKey::Max, true},
      {std::nullopt, Adds::AdPrefKey::Admob, Adds::AdPrefKey::Admob, true},
  };
  // For a recognised text, `before` is the other provider, so a call that did nothing would fail.
  // Unknown, empty and absent texts must keep the key and log the error. Case is ignored, and both
  // AppLovin and MAX select Max.
  for (const auto& c : cases) {
    // Without this, the error line of one case would satisfy the next.
    w.log.clear();
    adds.PrefKey = c.before;
    adds.SetPreference(c.text);
    EXPECT_EQ(adds.PrefKey, c.after) << c.text.value_or("<absent>");
    EXPECT_EQ(w.logged("NO AD PREF KEY FOUND"), c.error) << c.text.value_or("<absent>");
  }
}

TEST(AddsSwitches, PercentageAndInhouse) {
  AdWorld w;
  Adds& adds = w.spawn<Adds>("AdObj");
  struct PercentCase {
    std::optional<std::string> text;
    Adds::AdsPercentage want;
  } percents[] = {{"50", Adds::AdsPercentage::P50},     {"50%", Adds::AdsPercentage::P100},
                  {"fifty", Adds::AdsPercentage::P100}, {" 50", Adds::AdsPercentage::P100},
                  {"100", Adds::AdsPercentage::P100},   {std::nullopt, Adds::AdsPercentage::P100}};
  for (const auto& c : percents) {
    // Starting from the opposite value makes the call itself produce the result. Only the exact
    // text 50 gives P50: "50%" and " 50" are neither trimmed nor parsed and end at P100, as absent
    // text does.
    adds.Ads = c.want == Adds::AdsPercentage::P50 ? Adds::AdsPercentage::P100 : Adds::AdsPercentage::P50;
    adds.SetAdsPercentage(c.text);
    EXPECT_EQ(adds.Ads, c.want) << c.text.value_or("<absent>");
  }
  struct InhouseCase {
    std::optional<std::string> text;
    Adds::InhouseStatus want;
  } inhouse[] = {{"YES", Adds::InhouseStatus::Yes}, {"Yes", Adds::InhouseStatus::Yes},
                 {"yes", Adds::InhouseStatus::Yes}, {"true", Adds::InhouseStatus::No},
                 {"no", Adds::InhouseStatus::No},   {std::nullopt, Adds::InhouseStatus::No}};
  for (const auto& c : inhouse) {
    // The opposite start again. The three spellings of yes give Yes; the other texts, "true" among
    // them, and an absent one give No, even over an earlier Yes.
    adds.DisableInhouse = c.want == Adds::InhouseStatus::Yes ? Adds::InhouseStatus::No : Adds::InhouseStatus::Yes;
    adds.DisableInhouseAds(c.text);
    EXPECT_EQ(adds.DisableInhouse, c.want) << c.text.value_or("<absent>");
  }
}

TEST(AddsStartUp, SwitchesLogOffKeepsScreenAwakeAndSurvivesLoads) {
  AdWorld w;
  w.e->scenes().add("First", [](engine::Scene& s) { s.create("AdObj").add<Adds>(); });
  w.e->scenes().add("Second", [](engine::Scene& s) { s.create("Other"); });
  w.e->scenes().load("First");
  w.frames(2);
  ASSERT_NE(Adds::Instance(), nullptr);
  EXPECT_FALSE(engine::Log::enabled());
  // Only the sign is checked: a negative timeout is what keeps the screen on, whatever its exact
  // value.
  EXPECT_LT(w.e->device().sleepTimeout(), 0);
  Adds* adds = Adds::Instance();
  w.e->scenes().load("Second");
  w.frames(2);
  // The same pointer after the load means the component was carried over and not built anew.
  EXPECT_EQ(Adds::Instance(), adds);
  EXPECT_NE(w.e->find("AdObj"), nullptr);
}

TEST(AddsStartUp, StoredKeys) {
  struct Case {
    std::optional<int> showAds, adsEnabled;
    bool writesShowAndMiss;
  } cases[] = {
      {std::nullopt, std::nullopt, false},  // fresh install
      {0, std::nullopt, false},
      {1, std::nullopt, true},
      {0, 1, true},
      {0, 2, false},
      {3, 0, true},
  };
  // In these cases the write happens when Show_Ads is non-zero or AdsEnabled is 1. AdsEnabled 2
  // with Show_Ads 0 doesn't trigger it, and a stored Show_Ads of 3 is brought down to 1.
  for (const auto& c : cases) {
    AdWorld w;
    auto& store = w.e->store();
    if (c.showAds) store.setInt("Show_Ads", *c.showAds);
    if (c.adsEnabled) store.setInt("AdsEnabled", *c.adsEnabled);
    store.setInt("LessAds", 1);
    w.spawn<Adds>("AdObj");
    w.frames(2);
    // The key isn't stored beforehand, so its mere presence tells whether the write took place.
    EXPECT_EQ(store.hasKey("Miss_Second_Ad"), c.writesShowAndMiss);
    if (c.writesShowAndMiss) {
      EXPECT_EQ(store.getInt("Show_Ads"), 1);
      EXPECT_EQ(store.getInt("Miss_Second_Ad"), 1);
    } else {
      EXPECT_EQ(store.getInt("Show_Ads"), c.showAds.value_or(0));
    }
    // Stored as 1 above and reset in each case, whichever way the other keys went.
    EXPECT_EQ(store.getInt("LessAds"), 0);
  }
}

TEST(AddsStartUp, AsksForBannerAfterSevenAndAppOpenTwoGameSecondsLater) {
  AdWorld w;
  auto& policy = w.spawn<FakePolicy>("AddsCalling");
  w.spawn<Adds>("AdObj");
  w.seconds(3);
  // Paused game time holds the sequence.
  w.e->clock().setTimeScale(0.f);
  w.seconds(10);
  EXPECT_TRUE(policy.calls.empty());
  w.e->clock().setTimeScale(1.f);
  w.seconds(10);
  ASSERT_EQ(policy.calls, (std::vector<std::string>{"ShowBanner", "ShowAppOpenAd"}));
  // The times are game time: 3 seconds ran before the pause and the 10 paused ones add nothing, so
  // the banner comes 4 seconds into the last stretch, at 7, and the app open ad at 9.
  EXPECT_NEAR(policy.callTimes[0], 7.0, 0.05);
  EXPECT_NEAR(policy.callTimes[1], 9.0, 0.05);
}

TEST(AddsStartUp, EveryInstanceRunsTheSequenceAndNoPolicyIsHarmless) {
  AdWorld w;
  w.spawn<Adds>("A");
  w.spawn<Adds>("B");
  w.seconds(10);  // no policy registered: the calls do nothing
  auto& policy = w.spawn<FakePolicy>("AddsCalling");
  w.spawn<Adds>("C");
  w.spawn<Adds>("D");
  w.seconds(10);
  // C and D make two calls each, which gives 4. A and B had finished their sequence before a
  // policy existed, and their calls aren't made up for later.
  EXPECT_EQ(policy.calls.size(), 4u);
}

TEST(AdPolicyHooksRegistry, GoneOwnerReadsAsNone) {
  AdWorld w;
  // Even without unregistering, a destroyed policy is never called.
  auto& policy = w.spawn<FakePolicy>("AddsCalling", [](FakePolicy& p) { p.unregisterOnDestroy = false; });
  EXPECT_EQ(game::AdPolicyHooks::Current(), &policy);
  w.e->destroy(policy.object());
  w.frames(1);
  EXPECT_EQ(game::AdPolicyHooks::Current(), nullptr);
}

}  // namespace

namespace {

// Sends marked secrets through a settings load, a download with an unknown provider and the whole
// timed sequence, so that each has its chance to log. Both values contain the same marker, so one
// search per line covers them.
TEST(AddIdsSettings, SecretsNeverReachTheLog) {
  test_support::LocalHttpServer server;
  server.respond("/ids.json", 200, R"({"Android": [{"AdmobBannerId": "b", "ad_provider": "nope"}]})");
  ad_test::AdWorld w(true, R"({"ads.ApplovinSdkKey": "SDKKEY-sekrit-0123456789", "ads.KeyPass": "pw-sekrit"})");
  // The server's address is known only at run time, so the link is set here. It must be in place
  // before Adds is spawned, since that is when AddIds is filled.
  w.e->settings().set("ads.JsonLink", server.url("/ids.json"));
  w.spawn<game::Adds>("AdObj");
  auto& provider = w.spawn<game::AdsProvider>("AdsProvider");
  w.frames(1);
  ASSERT_TRUE(w.pumpUntil([&] { return !provider.downloading(); }));
  w.seconds(10);
  // With an empty log the loop below would pass without checking anything.
  ASSERT_FALSE(w.log.lines().empty());
  for (const auto& line : w.log.lines()) {
    EXPECT_EQ(line.text.find("sekrit"), std::string::npos) << line.text;
  }
}

}  // namespace
