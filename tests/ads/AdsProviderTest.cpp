/*
 * Runs AdsProvider against a local HTTP server: the link in AddIds names a JSON file, and its
 * Android entries are written to the static AddIds fields and to the switches of the shared Adds.
 * The fixture plants known values first, so that replaced, cleared and untouched settings can be
 * told apart. Where a fetch fails matters: a failed download switches the provider key to Max,
 * while a body that arrives in the wrong shape leaves even the key as it was.
 */
#include "game/ads/AdsProvider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ads/ad_test_fixture.h"
#include "game/adbase/AddIds.h"
#include "game/adbase/Adds.h"
#include "support/local_http_server.h"

namespace {

using namespace std::chrono_literals;
using ad_test::AdWorld;
using ad_test::FakeLoader;
using game::AddIds;
using game::Adds;
using game::AdsProvider;
using test_support::LocalHttpServer;

class AdsProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Adds comes first because creating it refills AddIds from the settings, which would wipe the
    // values planted below.
    adds = &w.spawn<Adds>("AdObj");
    // Values the remote file must either replace or leave alone.
    adds->PrefKey = Adds::AdPrefKey::Admob;
    adds->Ads = Adds::AdsPercentage::P50;
    adds->DisableInhouse = Adds::InhouseStatus::Yes;
    AddIds::AdmobBannerId = "banner-before";
    AddIds::AppLovinRVId = "rv-before";
    AddIds::AdsMissCount = 7;
  }

  // Points the provider at `path` of the local server and runs it to the end.
  AdsProvider& fetch(const std::string& path) {
    AddIds::JsonLink = server.url(path);
    auto& provider = w.spawn<AdsProvider>("AdsProvider");
    // The provider starts in this frame. Asked any earlier, downloading() could be false just
    // because nothing had begun, and the wait would end at once.
    w.frames(1);
    EXPECT_TRUE(w.pumpUntil([&] { return !provider.downloading(); })) << path;
    return provider;
  }

  void serve(const std::string& body) { server.respond("/ids.json", 200, body, "application/json"); }

  // The provider key isn't covered here, since it changes after a failed download but not after a
  // malformed body; the callers check it themselves.
  void expectNothingAssigned() {
    EXPECT_EQ(AddIds::AdmobBannerId, "banner-before");
    EXPECT_EQ(AddIds::AppLovinRVId, "rv-before");
    EXPECT_EQ(AddIds::AdsMissCount, 7);
    EXPECT_EQ(adds->Ads, Adds::AdsPercentage::P50);
    EXPECT_EQ(adds->DisableInhouse, Adds::InhouseStatus::Yes);
  }

  AdWorld w;
  LocalHttpServer server;
  Adds* adds = nullptr;
};

TEST_F(AdsProviderTest, EmptyLinkSendsNothingAndTakesTheDefaultProvider) {
  AddIds::JsonLink = "";
  w.spawn<AdsProvider>("AdsProvider");
  w.frames(5);
  EXPECT_TRUE(server.requests().empty());
  // The key was planted as Admob, so Max shows that the fallback ran although no request was made.
  EXPECT_EQ(adds->PrefKey, Adds::AdPrefKey::Max);
}

TEST_F(AdsProviderTest, EveryMemberOfTheTableReachesItsSetting) {
  // Stands in for the AppLovin component and counts its loads, so that the reload after new unit
  // ids can be seen.
  auto& loader = w.spawn<FakeLoader>("AppLovinAdsManager");
  serve(R"({"Android": [{
      "AdmobAOId": "ao", "AdmobBannerId": "banner", "AdmobInterstitialId": "inter",
      "AdmobNativeBannerId": "native", "AdmobRVInt": "rvint", "AdmobRVId": "rv",
      "AdmobAppId": "app", "AppLovinInterstitialId": "0123456789abcdef",
      "AppLovinRVId": "fedcba9876543210", "ad_miss_count": "0",
      "AdmobAOIdStatic": "ao-static", "AdmobInterstitialIdStatic": "inter-static",
      "ad_provider": "max", "Ads_Percentage": "50", "Disable_Inhouse_Ads": "no",
      "Disable_Ads": "yes", "SomethingElse": "ignored"}],
    "iOS": [{"AdmobBannerId": "ios-banner", "ad_provider": "admob"}]})");
  auto& provider = fetch("/ids.json");
  EXPECT_EQ(provider.adIdsJson(), server.url("/ids.json"));
  EXPECT_EQ(AddIds::AdmobAOId, "ao");
  EXPECT_EQ(AddIds::AdmobBannerId, "banner");
  EXPECT_EQ(AddIds::AdmobInterstitialId, "inter");
  EXPECT_EQ(AddIds::AdmobNativeBannerId, "native");
  EXPECT_EQ(AddIds::AdmobRVInt, "rvint");
  EXPECT_EQ(AddIds::AdmobRVId, "rv");
  EXPECT_EQ(AddIds::AdmobAppId, "app");
  EXPECT_EQ(AddIds::AppLovinInterstitialId, "0123456789abcdef");
  EXPECT_EQ(AddIds::AppLovinRVId, "fedcba9876543210");
  EXPECT_EQ(AddIds::AdsMissCount, 0);
  EXPECT_EQ(AddIds::AdmobAOIdStatic, "ao-static");
  EXPECT_EQ(AddIds::AdmobInterstitialIdStatic, "inter-static");
  // The iOS block names admob, so Max also shows that the provider was taken from the Android
  // block.
  EXPECT_EQ(adds->PrefKey, Adds::AdPrefKey::Max);
  EXPECT_EQ(adds->Ads, Adds::AdsPercentage::P50);
  EXPECT_EQ(adds->DisableInhouse, Adds::InhouseStatus::No);
  EXPECT_EQ(loader.loads, 1);  // new AppLovin units take effect at once
  EXPECT_EQ(server.requestCount("/ids.json"), 1u);
}

TEST_F(AdsProviderTest, PresentEmptyMemberClearsAbsentMemberKeeps) {
  serve(R"({"Android": [{"AdmobBannerId": "", "ad_provider": "Admob"}]})");
  fetch("/ids.json");
  EXPECT_EQ(AddIds::AdmobBannerId, "");
  EXPECT_EQ(AddIds::AppLovinRVId, "rv-before");
  // The switches follow their own rules for absent texts, and the count reads 0.
  EXPECT_EQ(adds->Ads, Adds::AdsPercentage::P100);
  EXPECT_EQ(adds->DisableInhouse, Adds::InhouseStatus::No);
  EXPECT_EQ(AddIds::AdsMissCount, 0);
}

// Entries are applied in order, each over the one before: b1 becomes b2, and r1 stays because the
// second entry has no AdmobRVId.
TEST_F(AdsProviderTest, LaterEntriesWinAndWhatTheyLackKeepsTheEarlierValue) {
  serve(R"({"Android": [
      {"AdmobBannerId": "b1", "AdmobRVId": "r1", "ad_miss_count": 3, "ad_provider": "admob",
       "Ads_Percentage": "50"},
      {"AdmobBannerId": "b2", "ad_miss_count": "2", "ad_provider": "AppLovin"}]})");
  fetch("/ids.json");
  EXPECT_EQ(AddIds::AdmobBannerId, "b2");
  EXPECT_EQ(AddIds::AdmobRVId, "r1");
  EXPECT_EQ(AddIds::AdsMissCount, 2);
  EXPECT_EQ(adds->PrefKey, Adds::AdPrefKey::Max);
  // The switches don't carry over as the ids do: the first entry set P50, but the second has no
  // Ads_Percentage, and an absent text means P100.
  EXPECT_EQ(adds->Ads, Adds::AdsPercentage::P100);
  // Each entry's miss count text goes to the log (dropped, as the start-up switched it off).
  EXPECT_TRUE(w.logged("3"));
  EXPECT_TRUE(w.logged("2"));
}

TEST_F(AdsProviderTest, UnknownProviderLeavesKeyButAppliesTheRest) {
  serve(R"({"Android": [{"ad_provider": "unity", "AdmobBannerId": "new"}]})");
  fetch("/ids.json");
  EXPECT_TRUE(w.logged("NO AD PREF KEY FOUND"));
  // An unknown name keeps the planted key and doesn't bring in Max, as a failed download would.
  EXPECT_EQ(adds->PrefKey, Adds::AdPrefKey::Admob);
  EXPECT_EQ(AddIds::AdmobBannerId, "new");
}

TEST_F(AdsProviderTest, NumbersAndBooleansReadAsTheirText) {
  serve(R"({"Android": [{"AdmobBannerId": 12345, "Ads_Percentage": 50, "Disable_Inhouse_Ads": true,
                          "ad_miss_count": 4, "AdmobRVId": {"nested": "garbage"}, "AdmobAOId": null}]})");
  // Known values for the two members sent as an object and as null. Neither has a text, so both
  // count as absent and the ids stay.
  AddIds::AdmobRVId = "rv-kept";
  AddIds::AdmobAOId = "ao-kept";
  fetch("/ids.json");
  EXPECT_EQ(AddIds::AdmobBannerId, "12345");
  EXPECT_EQ(adds->Ads, Adds::AdsPercentage::P50);
  EXPECT_EQ(adds->DisableInhouse, Adds::InhouseStatus::No);  // "true" is not "yes"
  EXPECT_EQ(AddIds::AdsMissCount, 4);
  EXPECT_EQ(AddIds::AdmobRVId, "rv-kept");
  EXPECT_EQ(AddIds::AdmobAOId, "ao-kept");
}

// Blanks around the number and one sign are accepted. A fraction, trailing letters or a second
// sign turns the whole text into 0, and so does a value out of range, which isn't clipped:
// 2147483647 is kept, 2147483648 gives 0, and -2147483648 still fits.
TEST(AdsProviderMissCount, WholeThirtyTwoBitNumbersOnly) {
  struct Case {
    std::optional<std::string> text;
    int32_t want;
  } cases[] = {{"2", 2},          {" 7 ", 7},
               {"-1", -1},        {"+3", 3},
               {"+-3", 0},        {"1.5", 0},
               {"abc", 0},        {"", 0},
               {"3x", 0},         {"2147483647", 2147483647},
               {"2147483648", 0}, {"-2147483648", -2147483648LL},
               {std::nullopt, 0}};
  for (const auto& c : cases) EXPECT_EQ(AdsProvider::ParseMissCount(c.text), c.want) << c.text.value_or("<absent>");
}

// These bodies all arrive with status 200 and fail only when read: they are no complete JSON, have
// no object at the top, or have no array under the exact name Android. The error is logged, but
// the key stays Admob because the download itself worked.
TEST_F(AdsProviderTest, BodiesOfTheWrongShapeAssignNothing) {
  const char* bodies[] = {
      "not json at all",
      "<html><body><h1>Service Unavailable</h1></body></html>",
      "[1, 2, 3]",
      R"({"Android": {"AdmobBannerId": "x"}})",
      R"({"Android": "AdmobBannerId"})",
      R"({"android": [{"AdmobBannerId": "x"}]})",
      R"({"Android": [{"AdmobBannerId": "x"})",  // cut short
      "",
  };
  for (const char* body : bodies) {
    // Cleared each round, so the error line has to come from this body.
    w.log.clear();
    serve(body);
    fetch("/ids.json");
    expectNothingAssigned();
    EXPECT_EQ(adds->PrefKey, Adds::AdPrefKey::Admob) << body;
    EXPECT_TRUE(w.logged("Error downloading JSON file: ")) << body;
  }
}

// Arrays inside the array aren't searched, so "deep" isn't assigned, and the good entry after the
// bad ones still counts.
TEST_F(AdsProviderTest, EntriesThatAreNotObjectsAreSkipped) {
  serve(R"({"Android": [1, "two", [3], null, [[{"AdmobBannerId": "deep"}]], {"AdmobRVId": "ok"}]})");
  fetch("/ids.json");
  EXPECT_EQ(AddIds::AdmobBannerId, "banner-before");
  EXPECT_EQ(AddIds::AdmobRVId, "ok");
}

TEST_F(AdsProviderTest, FailedDownloadsFallBackToTheDefaultProvider) {
  server.respond("/error.json", 500, "<html>Internal Server Error</html>", "text/html");
  server.hugeBody("/huge.json", 64u << 20);
  // The body itself is valid, so only its slow delivery can make this fetch fail.
  server.slowBody("/slow.json", R"({"Android": [{"AdmobBannerId": "late"}]})", 200ms);
  server.stallBeforeAnything("/stall.json");
  // The limit of 1 << 20 is 1048576 bytes, far below the 67108864 bytes (64u << 20) of the huge
  // body.
  w.e->settings().set("ads.http.maxBodyBytes", 1 << 20);
  for (const char* path : {"/missing.json", "/error.json", "/huge.json", "/slow.json", "/stall.json"}) {
    w.log.clear();
    // The round before left the key at Max; without this reset the check below would pass even if
    // no fallback took place.
    adds->PrefKey = Adds::AdPrefKey::Admob;
    fetch(path);
    expectNothingAssigned();
    EXPECT_EQ(adds->PrefKey, Adds::AdPrefKey::Max) << path;
    EXPECT_TRUE(w.logged("Error downloading JSON file: ")) << path;
  }
}

TEST_F(AdsProviderTest, RefusedConnectionIsADownloadFailure) {
  // This server is started only to obtain an address. The url is taken while it runs, and after
  // stop() nothing answers there.
  LocalHttpServer gone;
  std::string url = gone.url("/ids.json");
  gone.stop();
  AddIds::JsonLink = url;
  auto& provider = w.spawn<AdsProvider>("AdsProvider");
  w.frames(1);
  EXPECT_TRUE(w.pumpUntil([&] { return !provider.downloading(); }));
  expectNothingAssigned();
  EXPECT_EQ(adds->PrefKey, Adds::AdPrefKey::Max);
  EXPECT_TRUE(w.logged("Error downloading JSON file: "));
}

// The ids are static and need no Adds. The provider name has no component to go to, and that must
// not stop the ids from being assigned.
TEST_F(AdsProviderTest, NoAddsInstanceStillAssignsIdentifiers) {
  w.e->destroy(adds->object());
  w.frames(1);
  serve(R"({"Android": [{"AdmobBannerId": "solo", "ad_provider": "admob"}]})");
  fetch("/ids.json");
  EXPECT_EQ(AddIds::AdmobBannerId, "solo");
}

}  // namespace
