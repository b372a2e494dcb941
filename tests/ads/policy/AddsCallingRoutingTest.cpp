// The policy's fallback when nothing is ready, and the routing of banner, native-style
// banner, app-open and store-page requests.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/NativeAdsManager.h"
#include "game/ads/AddsCalling.h"
#include "support/ad_policy_world.h"

namespace {

using adpolicy_test::PolicyOptions;
using adpolicy_test::PolicyWorld;
using game::Adds;
using game::IH_AdsManager;

// The normal and the native-style banner are traced with the same network and format words, so
// only the unit at the end tells them apart.
const std::string kBannerShown = std::string("ad shown mobileads banner ") + adpolicy_test::kAmBanner;
const std::string kBannerHidden = std::string("ad hidden mobileads banner ") + adpolicy_test::kAmBanner;
const std::string kNativeShown = std::string("ad shown mobileads banner ") + adpolicy_test::kAmNativeBanner;
const std::string kNativeHidden = std::string("ad hidden mobileads banner ") + adpolicy_test::kAmNativeBanner;

// Both banners are put up first and asserted, so that finding them down after ShowAds proves the
// fallback removed them. The mark is taken afterwards, which keeps the trace of the setup out of
// the counts.
TEST(AddsCallingFallback, ReloadsBothNetworksShowsTheInHouseAdAndTakesTheBannersDown) {
  PolicyOptions o;
  o.provider = Adds::AdPrefKey::Admob;
  PolicyWorld w(o);
  w.settle();
  w.policy().ShowBanner();
  w.policy().ShowNativeAd();
  w.frames(10);
  ASSERT_TRUE(w.admob().BannerShowing);
  ASSERT_TRUE(w.admob().NativeStatus());

  // An unusual scale, neither paused nor normal, so that either a pause or a reset to 1 during the
  // fallback would be noticed.
  w.e().clock().setTimeScale(0.5f);
  w.admob().CanShowAppOpen = true;
  const size_t mark = w.mark();
  w.policy().ShowAds();
  EXPECT_TRUE(w.tracedSince(mark, "adpolicy AdmobAppLovinAds fallback"));
  EXPECT_TRUE(w.windowUp(&IH_AdsManager::InHouseAd));
  EXPECT_FALSE(w.admob().NativeStatus());
  EXPECT_FALSE(w.admob().BannerShowing);
  EXPECT_TRUE(w.admob().CanShowAppOpen);       // reopened at the end of the fallback
  EXPECT_EQ(w.e().clock().timeScale(), 0.5f);  // the reload passes leave the game's time scale alone
  // The flags drop at once, but the hidden lines are looked for only after a frame has run.
  w.frames(1);
  EXPECT_TRUE(w.tracedSince(mark, kBannerHidden));
  EXPECT_TRUE(w.tracedSince(mark, kNativeHidden));

  // A reload pass of each network a second later asks for every empty format again
  // (the second network's pass also asks for the first network's formats).
  EXPECT_EQ(w.countSince(mark, "ad failed mobileads interstitial"), 0);
  w.seconds(1.5);
  // Two is the lower bound because each of the two passes asks for this interstitial. The second
  // network's own formats are asked for once, hence the exact counts below.
  EXPECT_GE(w.countSince(mark, "ad failed mobileads interstitial"), 2);
  EXPECT_GE(w.countSince(mark, "ad failed mobileads rewarded "), 1);
  EXPECT_GE(w.countSince(mark, "ad failed mobileads rewarded_interstitial"), 1);
  EXPECT_EQ(w.countSince(mark, "ad failed maxads interstitial"), 1);
  EXPECT_EQ(w.countSince(mark, "ad failed maxads rewarded"), 1);
}

// The first network has an interstitial and a rewarded ad ready here, yet this region must neither
// show nor reload them. The chain falls through to the in-house ad, and the in-house banner goes
// down with it.
TEST(AddsCallingFallback, RussiaReloadsOnlyTheSecondNetworkAndStillHidesTheBanners) {
  PolicyOptions o;
  o.region = 1;
  o.ready = {.amI = true, .amR = true};
  PolicyWorld w(o);
  w.settle();
  w.policy().ShowBanner();  // in this region the in-house banner stands in
  w.seconds(0.2);
  ASSERT_TRUE(w.windowUp(&IH_AdsManager::TopBanner));

  w.e().clock().setTimeScale(0.5f);
  const size_t mark = w.mark();
  w.policy().ShowAds();
  EXPECT_TRUE(w.tracedSince(mark, "adpolicy AppLovinAds fallback"));
  EXPECT_FALSE(w.windowUp(&IH_AdsManager::TopBanner));
  EXPECT_TRUE(w.windowUp(&IH_AdsManager::InHouseAd));
  EXPECT_EQ(w.e().clock().timeScale(), 0.5f);  // the first network was not asked to reload
  // Waits well past the one-second reload delay, so that a request to the first network would have
  // had time to appear in the trace. The zero counts below mean nothing without this wait.
  w.seconds(2.5);
  EXPECT_EQ(w.countSince(mark, "ad failed maxads interstitial"), 1);
  EXPECT_EQ(w.countSince(mark, "ad loaded mobileads"), 0);
  EXPECT_EQ(w.countSince(mark, "ad failed mobileads"), 0);
  EXPECT_EQ(w.countSince(mark, "ad shown mobileads"), 0);
  // The ready interstitial is still there, so it was not used up on the way to the fallback.
  EXPECT_TRUE(w.admob().isInterstitialLoaded());
}

// Checks the switch both through the policy's own query and through its effect: the chain still
// ends in the fallback, but no window opens.
TEST(AddsCallingFallback, NoInHouseAdWhenInHouseAdsAreOff) {
  PolicyWorld w;
  w.adds().DisableInhouse = Adds::InhouseStatus::Yes;
  w.settle();
  EXPECT_TRUE(w.policy().InhouseDisabled());
  w.policy().ShowAds();
  EXPECT_FALSE(w.windowUp(&IH_AdsManager::InHouseAd));
}

// One banner request. The expectation names the single place where a banner should appear, and the
// test also checks that the other places stay empty.
struct BannerCase {
  const char* label;
  int region;
  Adds::BannerType mode;
  bool permitted;
  const char* expect;  // "network", "TopBanner", "SmartBanner" or "nothing"
};

// None and withheld permission each win over the region, so both are tried in region 0 and in
// region 1. Both network modes expect the same unit; the size is not checked here.
const BannerCase kBanners[] = {
    {"network banner", 0, Adds::BannerType::TopBanner, true, "network"},
    {"adaptive network banner", 0, Adds::BannerType::SmartBanner, true, "network"},
    {"banners off", 0, Adds::BannerType::None, true, "nothing"},
    {"permission withheld", 0, Adds::BannerType::TopBanner, false, "nothing"},
    {"russia: in-house top banner", 1, Adds::BannerType::TopBanner, true, "TopBanner"},
    {"russia: in-house smart banner", 1, Adds::BannerType::SmartBanner, true, "SmartBanner"},
    {"russia, banners off", 1, Adds::BannerType::None, true, "nothing"},
    {"russia, permission withheld", 1, Adds::BannerType::TopBanner, false, "nothing"},
    {"unknown region", 5, Adds::BannerType::TopBanner, true, "nothing"},
};

TEST(AddsCallingBanner, FollowsRegionModeAndPermission) {
  for (const BannerCase& c : kBanners) {
    PolicyOptions o;
    o.region = c.region;
    o.banner = c.mode;
    PolicyWorld w(o);
    w.frames(2);
    // Set after the first frames and before the request, so the manager's start-up cannot
    // overwrite the case's value.
    w.natives().CanShowBanner = c.permitted;
    const size_t mark = w.mark();
    w.policy().ShowBanner();
    w.seconds(0.3);
    const std::string expect = c.expect;
    EXPECT_EQ(w.tracedSince(mark, kBannerShown), expect == "network") << c.label;
    EXPECT_EQ(w.windowUp(&IH_AdsManager::TopBanner), expect == "TopBanner") << c.label;
    EXPECT_EQ(w.windowUp(&IH_AdsManager::SmartBanner), expect == "SmartBanner") << c.label;
    // BannerShowing is raised for the in-house banners too, so it means that some banner is up,
    // not that a network banner is. The fallback test for region 1 depends on that same request
    // path.
    EXPECT_EQ(w.admob().BannerShowing, expect != "nothing") << c.label;
  }
}

// Region 0 goes to the network, region 1 to the in-house window, and region 2 to neither. Both
// places are checked in each region, so a banner shown twice would fail as well.
TEST(AddsCallingBanner, NativeStyleBannerByRegion) {
  for (int region : {0, 1, 2}) {
    PolicyOptions o;
    o.region = region;
    PolicyWorld w(o);
    w.frames(2);
    const size_t mark = w.mark();
    w.policy().ShowNativeAd();
    w.seconds(0.3);
    EXPECT_EQ(w.tracedSince(mark, kNativeShown), region == 0) << region;
    EXPECT_EQ(w.windowUp(&IH_AdsManager::Native), region == 1) << region;
  }
}

// One app-open request: the two launch counters, the region, and the one place where something
// should open.
struct AppOpenCase {
  const char* label;
  int showAds, missSecond, region;
  const char* expect;  // "network", "Big" or "nothing"
};

// Each counter is set to 0 once while the other is 1, which shows that both are needed. Only with
// both at 1 does the region decide.
const AppOpenCase kAppOpens[] = {
    {"after the launch skips, the network's ad", 1, 1, 0, "network"},
    {"before the second-ad skip, nothing", 1, 0, 0, "nothing"},
    {"before the first show, nothing", 0, 1, 0, "nothing"},
    {"russia: the in-house big window", 1, 1, 1, "Big"},
    {"unknown region: nothing", 1, 1, 4, "nothing"},
};

TEST(AddsCallingAppOpen, NeedsBothCountersThenGoesByRegion) {
  for (const AppOpenCase& c : kAppOpens) {
    PolicyOptions o;
    o.region = c.region;
    o.appOpenFills = true;
    PolicyWorld w(o);
    w.store().setInt("Show_Ads", c.showAds);
    w.store().setInt("Miss_Second_Ad", c.missSecond);
    w.seconds(2.5);  // the adapter asks for its app-open ad 2 s after it starts
    // Proves that an ad is ready in each case, so a "nothing" result comes from the counters or
    // the region and not from an empty slot.
    ASSERT_TRUE(w.admob().IsAppOpenAdAvailable()) << c.label;
    const size_t mark = w.mark();
    w.policy().ShowAppOpenAd();
    w.frames(2);
    const std::string expect = c.expect;
    EXPECT_EQ(w.tracedSince(mark, std::string("ad shown mobileads app_open ") + adpolicy_test::kAmAppOpen),
              expect == "network")
        << c.label;
    EXPECT_EQ(w.windowUp(&IH_AdsManager::Big), expect == "Big") << c.label;
  }
}

// Starting from a paused game, the scale is 1 right after the call and still 1 at 0.4 s. By 0.6 s
// the half second has run out and the earlier 0 is back.
TEST(AddsCallingAppOpen, UnpausesTheGameForHalfASecondWhileTheAdTakesOver) {
  PolicyOptions o;
  o.appOpenFills = true;
  PolicyWorld w(o);
  w.seconds(2.5);
  w.e().clock().setTimeScale(0.f);
  w.policy().ShowAppOpenAd();
  EXPECT_EQ(w.e().clock().timeScale(), 1.f);
  w.seconds(0.4);
  EXPECT_EQ(w.e().clock().timeScale(), 1.f);
  w.seconds(0.2);
  EXPECT_EQ(w.e().clock().timeScale(), 0.f);
}

// ShowRating lifts the pause in the way the app-open ad does, and by 0.6 s the pause has returned.
// MoreGames opens the same page but leaves the time scale at 0 throughout.
TEST(AddsCallingStorePage, RatingWhilePausedAndMoreGames) {
  PolicyWorld w;
  w.frames(2);
  const std::string page = "https://play.google.com/store/apps/details?id=com.velmoric.Tarvolin";
  w.e().clock().setTimeScale(0.f);
  w.policy().ShowRating();
  // Asserted rather than expected, because back() on an empty list would be undefined.
  ASSERT_EQ(w.e().device().linksOpened().size(), 1u);
  EXPECT_EQ(w.e().device().linksOpened().back(), page);
  EXPECT_EQ(w.e().clock().timeScale(), 1.f);
  w.seconds(0.6);
  EXPECT_EQ(w.e().clock().timeScale(), 0.f);

  w.policy().MoreGames();
  ASSERT_EQ(w.e().device().linksOpened().size(), 2u);
  EXPECT_EQ(w.e().device().linksOpened().back(), page);
  EXPECT_EQ(w.e().clock().timeScale(), 0.f);  // no guard here
}

}  // namespace
