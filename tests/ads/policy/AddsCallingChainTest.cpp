// The placement policy's network choice and chains, on the real adapters and the
// stand-in SDKs: which chain a request takes by region, memory and provider key, and
// which ready format the chain shows.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "game/adnetworks/AdmobAdsManager.h"
#include "game/ads/AddsCalling.h"
#include "support/ad_policy_world.h"

namespace {

using adpolicy_test::PolicyOptions;
using adpolicy_test::PolicyWorld;
using adpolicy_test::Ready;
using game::Adds;

// The policy entry point a case calls; the switch in ChainTest maps each value to its method.
enum class Ask { ShowAds, Rewarded, InApps, AdmobRewarded };

// The SDK's trace line of each format being put on screen.
std::string sdkShown(const std::string& format, bool lowMemory) {
  // Low-memory devices use a different interstitial id, so the expected line depends on the device
  // as well as on the format.
  const std::string amI = lowMemory ? adpolicy_test::kAmInterstitialStatic : adpolicy_test::kAmInterstitial;
  if (format == "AL-I") return std::string("ad shown maxads interstitial ") + adpolicy_test::kAlInterstitial;
  if (format == "AL-R") return std::string("ad shown maxads rewarded ") + adpolicy_test::kAlRewarded;
  // Both slots show the same id, so this line cannot tell AM-I from AM-I2; the test checks the
  // slots themselves for that.
  if (format == "AM-I" || format == "AM-I2") return "ad shown mobileads interstitial " + amI;
  if (format == "AM-RI")
    return std::string("ad shown mobileads rewarded_interstitial ") + adpolicy_test::kAmRewardedInterstitial;
  // Serves AM-R and also any name not matched above, so a new or misspelt format would be taken
  // for the AdMob rewarded ad.
  return std::string("ad shown mobileads rewarded ") + adpolicy_test::kAmRewarded;
}

// One row of the table: who asks, on what device and with which ads ready, then the chain the
// trace must name and the format it must pick.
struct ChainCase {
  const char* label;
  Ask ask;
  int region;
  bool lowMemory;
  Adds::AdPrefKey provider;
  Ready ready;
  const char* chain;
  const char* shown;  // nullptr: the chain falls back
};

constexpr auto Max = Adds::AdPrefKey::Max;
constexpr auto Admob = Adds::AdPrefKey::Admob;

// Flags not named in a row keep their defaults. Most rows have two formats ready, so that the pick
// proves the order: in the second row AL-I and AM-I are missing, and AM-I2 must win over the ready
// AM-R. Region and memory come before the provider key, which is why the low-memory row has Max
// and still expects AdmobAds.
const ChainCase kCases[] = {
    // Interstitial opportunities.
    {"max first takes the AppLovin interstitial",
     Ask::ShowAds,
     0,
     false,
     Max,
     {.amI = true, .alI = true},
     "AppLovinAdmobAds",
     "AL-I"},
    {"max first then the second AdMob interstitial",
     Ask::ShowAds,
     0,
     false,
     Max,
     {.amI2 = true, .amR = true},
     "AppLovinAdmobAds",
     "AM-I2"},
    {"max first ends with the AppLovin rewarded",
     Ask::ShowAds,
     0,
     false,
     Max,
     {.alR = true},
     "AppLovinAdmobAds",
     "AL-R"},
    {"admob first: second interstitial before AppLovin",
     Ask::ShowAds,
     0,
     false,
     Admob,
     {.amI2 = true, .alI = true},
     "AdmobAppLovinAds",
     "AM-I2"},
    {"admob first: rewarded interstitial before rewarded",
     Ask::ShowAds,
     0,
     false,
     Admob,
     {.amRI = true, .amR = true, .alI = true},
     "AdmobAppLovinAds",
     "AM-RI"},
    {"admob first: AppLovin interstitial when AdMob is empty",
     Ask::ShowAds,
     0,
     false,
     Admob,
     {.alI = true, .alR = true},
     "AdmobAppLovinAds",
     "AL-I"},
    {"low memory: AdMob only, whatever the key", Ask::ShowAds, 0, true, Max, {.amI = true}, "AdmobAds", "AM-I"},
    {"russia: AppLovin rewarded after its interstitial",
     Ask::ShowAds,
     1,
     false,
     Admob,
     {.amI = true, .alR = true},
     "AppLovinAds",
     "AL-R"},
    {"russia: ready AdMob ads are never shown",
     Ask::ShowAds,
     1,
     false,
     Max,
     {.amI = true, .amR = true},
     "AppLovinAds",
     nullptr},
    {"full-screen now takes the same table",
     Ask::InApps,
     0,
     false,
     Admob,
     {.amI = true, .alI = true},
     "AdmobAppLovinAds",
     "AM-I"},
    // Rewarded requests.
    {"rewarded, max first",
     Ask::Rewarded,
     0,
     false,
     Max,
     {.amRI = true, .alR = true},
     "AppLovinAdmobRewardedAds",
     "AL-R"},
    {"rewarded, max first, AdMob rewarded before AppLovin interstitial",
     Ask::Rewarded,
     0,
     false,
     Max,
     {.amR = true, .alI = true},
     "AppLovinAdmobRewardedAds",
     "AM-R"},
    {"rewarded, admob first",
     Ask::Rewarded,
     0,
     false,
     Admob,
     {.amR = true, .alR = true},
     "AdmobAppLovinRewardedAds",
     "AM-R"},
    {"rewarded, admob first, interstitial last",
     Ask::Rewarded,
     0,
     false,
     Admob,
     {.amI = true, .alI = true},
     "AdmobAppLovinRewardedAds",
     "AL-I"},
    {"rewarded on a low-memory device gets the interstitial chain",
     Ask::Rewarded,
     0,
     true,
     Max,
     {.amI = true},
     "AdmobAds",
     "AM-I"},
    {"rewarded in russia", Ask::Rewarded, 1, false, Admob, {.amRI = true, .alI = true}, "AppLovinRewardedAds", "AL-I"},
    {"the AdMob-only rewarded chain",
     Ask::AdmobRewarded,
     0,
     false,
     Max,
     {.amR = true, .alR = true},
     "AdmobRewardedAds",
     "AM-R"},
};

class ChainTest : public ::testing::TestWithParam<ChainCase> {};

// Settles first so that the ads marked ready are loaded, then makes one request and reads only
// what was traced after the mark.
TEST_P(ChainTest, ShowsTheFirstReadyFormatOfItsChain) {
  const ChainCase& c = GetParam();
  PolicyOptions o;
  o.region = c.region;
  o.lowMemory = c.lowMemory;
  o.provider = c.provider;
  o.ready = c.ready;
  PolicyWorld w(o);
  w.settle();
  ASSERT_FALSE(w.showingFullScreen());
  // Taken before the request, so that an AM-I2 pick can be shown to leave the first slot as it
  // was.
  const bool firstWasReady = w.admob().isInterstitialLoaded();

  const size_t mark = w.mark();
  switch (c.ask) {
    case Ask::ShowAds: w.policy().ShowAds(); break;
    case Ask::Rewarded: w.policy().ShowRewardedAds(); break;
    case Ask::InApps: w.policy().ShowInAppsAdds(); break;
    case Ask::AdmobRewarded: w.policy().AdmobRewardedAds(); break;
  }
  w.frames(3);

  const std::string chain = c.chain;
  if (c.shown) {
    EXPECT_TRUE(w.tracedSince(mark, "adpolicy " + chain + " picks " + c.shown)) << c.label;
    EXPECT_TRUE(w.tracedSince(mark, sdkShown(c.shown, c.lowMemory))) << c.label;
    // Exactly one, so a chain that went on after its first ready format would fail here.
    EXPECT_EQ(w.countSince(mark, "ad shown"), 1) << c.label;
    EXPECT_TRUE(w.showingFullScreen()) << c.label;
    // The second slot was used, not the first.
    if (std::string(c.shown) == "AM-I2") {
      EXPECT_EQ(w.admob().isInterstitialLoaded(), firstWasReady) << c.label;
      EXPECT_FALSE(w.admob().isSecondInterstitialLoaded()) << c.label;
    }
  } else {
    EXPECT_TRUE(w.tracedSince(mark, "adpolicy " + chain + " fallback")) << c.label;
    // Counts by network and not by a plain "ad shown", so only ads from these two SDKs go against
    // a fallback.
    EXPECT_EQ(w.countSince(mark, "ad shown mobileads"), 0) << c.label;
    EXPECT_EQ(w.countSince(mark, "ad shown maxads"), 0) << c.label;
  }
  // An attempt that showed something keeps the app-open gate shut until a reload.
  EXPECT_EQ(w.admob().CanShowAppOpen, c.shown == nullptr) << c.label;
}

// Test names may hold only letters, digits and underscores, so every other character becomes an
// underscore: "rewarded, max first" turns into "rewarded__max_first". Labels must therefore still
// differ after this change. The cast is needed because isalnum is undefined for negative char
// values.
std::string caseName(const ::testing::TestParamInfo<ChainCase>& info) {
  std::string name;
  for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Policy, ChainTest, ::testing::ValuesIn(kCases), caseName);

// Ads of both networks are ready, so an empty screen can only come from the region check. Each of
// the two requests writes its own skip line, hence 2.
TEST(AddsCallingRegion, AnyOtherRegionFlagShowsNothing) {
  PolicyOptions o;
  o.region = 2;
  o.ready = {.amI = true, .alI = true};
  PolicyWorld w(o);
  w.settle();
  const size_t mark = w.mark();
  w.policy().ShowAds();
  w.policy().ShowRewardedAds();
  w.frames(3);
  EXPECT_EQ(w.countSince(mark, "ad shown"), 0);
  EXPECT_EQ(w.countSince(mark, "adpolicy skip region 2"), 2);
  // A skip is not a fallback: the in-house window must stay down as well.
  EXPECT_FALSE(w.windowUp(&game::IH_AdsManager::InHouseAd));
}

}  // namespace
