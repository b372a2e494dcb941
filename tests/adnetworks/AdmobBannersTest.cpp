#include <gtest/gtest.h>

#include <cmath>

#include "adnetworks/adnet_test.h"
#include "engine/core/engine.h"
#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/DeviceTypeChecker.h"
#include "sdk/mobileads/banner_view.h"

namespace {

using namespace adnet_test;
using game::Adds;
using game::DeviceTypeChecker;
using game::ENUM_Device_Type;
using game::IH_AdsManager;
using sdk::mobileads::AdPosition;
using sdk::mobileads::AdSize;

// One screen and what should follow from it: the device class, its diagonal, and the sizes of both
// banners.
struct ScreenCase {
  int width, height;
  float dpi;
  ENUM_Device_Type type;
  float diagonal;  // inches; infinity when the density is unknown
  AdSize topBanner;
  AdSize nativeBanner;
};

class AdmobBannerSizes : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AdmobBannerSizes, TheDeviceClassPicksTheBannerAndNativeSizes) {
  const ScreenCase& c = GetParam();
  AdNetWorld w;
  // Resolution and density are set before the adapter exists, so no size can come from the default
  // screen.
  w.e->device().setResolution(c.width, c.height, true);
  w.e->device().facts.dpi = c.dpi;
  EXPECT_EQ(DeviceTypeChecker::GetDeviceType(w.e->device()), c.type);
  const float diagonal = DeviceTypeChecker::DeviceDiagonalSizeInInches(w.e->device());
  // Infinity needs its own check: the difference of two infinities is not a number, so a tolerance
  // test would fail even when both are infinite.
  if (std::isinf(c.diagonal))
    EXPECT_TRUE(std::isinf(diagonal));
  else
    EXPECT_NEAR(diagonal, c.diagonal, 0.01f);

  // The fixed sizes per device class apply in this mode; smart mode uses an adaptive size instead.
  w.adds(Adds::BannerType::TopBanner);
  auto& a = admob(w);
  a.RequestBanner();
  ASSERT_NE(a.topBanner(), nullptr);
  EXPECT_EQ(a.topBanner()->adSize(), c.topBanner);
  EXPECT_EQ(a.topBanner()->position(), AdPosition::Top);
  EXPECT_EQ(a.topBanner()->adUnitId(), Units::Banner);
  a.RequestNativeBanner();
  ASSERT_NE(a.nativeBanner(), nullptr);
  EXPECT_EQ(a.nativeBanner()->adSize(), c.nativeBanner);
  EXPECT_EQ(a.nativeBanner()->position(), AdPosition::BottomLeft);
  EXPECT_EQ(a.nativeBanner()->adUnitId(), Units::NativeBanner);
}

const float kInf = INFINITY;
// The diagonal is the pixel diagonal over the density: 1920 by 1080 gives about 2203 pixels, and
// 2203 / 420 is 5.245 inches. A whole-number ratio of 2 makes a phone; with a ratio of 1 the
// diagonal decides, so 2560 by 1600 at 9.434 inches is a tablet. A density of 0 gives an infinite
// diagonal, which leaves the ratio to decide. Turning the screen to portrait changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Screens, AdmobBannerSizes,
    ::testing::Values(
        ScreenCase{1920, 1080, 420, ENUM_Device_Type::Phone, 5.245f, AdSize::banner(), AdSize::mediumRectangle()},
        ScreenCase{1080, 1920, 420, ENUM_Device_Type::Phone, 5.245f, AdSize::banner(), AdSize::mediumRectangle()},
        ScreenCase{2560, 1600, 320, ENUM_Device_Type::Tablet, 9.434f, AdSize(468, 90), AdSize(360, 300)},
        // 2400 / 1080 is 2 in whole numbers: a phone however large.
        ScreenCase{2400, 1080, 100, ENUM_Device_Type::Phone, 26.32f, AdSize::banner(), AdSize::mediumRectangle()},
        ScreenCase{1600, 1200, 0, ENUM_Device_Type::Tablet, kInf, AdSize(468, 90), AdSize(360, 300)},
        ScreenCase{2400, 1100, 0, ENUM_Device_Type::Phone, kInf, AdSize::banner(), AdSize::mediumRectangle()}));

TEST(AdmobBanners, SmartModeGivesTheSameAdaptiveBannerOnPhonesAndTablets) {
  // The same two screens count as phone and tablet in the table above. Each gets a new world, so
  // no view is carried over.
  for (auto [width, height, dpi] : {std::tuple{1920, 1080, 420.f}, std::tuple{2560, 1600, 320.f}}) {
    AdNetWorld w;
    w.e->device().setResolution(width, height, true);
    w.e->device().facts.dpi = dpi;
    w.adds(Adds::BannerType::SmartBanner);
    auto& a = admob(w);
    a.RequestBanner();
    ASSERT_NE(a.topBanner(), nullptr);
    EXPECT_EQ(a.topBanner()->adSize(), AdSize::currentOrientationAnchoredAdaptive()) << width;
  }
}

TEST(AdmobBanners, ModeNoneRequestsNoTopBanner) {
  AdNetWorld w;
  w.adds(Adds::BannerType::None);
  auto& a = admob(w);
  a.RequestBanner();
  EXPECT_EQ(a.topBanner(), nullptr);
  w.seconds(1);
  EXPECT_FALSE(a.BannerShowing);
}

class AdmobBannerFixture : public ::testing::Test {
 protected:
  void SetUp() override { w.inHouse(); }
  // Removes the delay as well as the fill, so the error arrives within a frame or two. Call it
  // before the request it should affect.
  void failBanners(const char* unit) {
    admobSim(w).setFillRate(unit, 0);
    admobSim(w).setLatency(unit, 0, 0);
  }
  AdNetWorld w;
};

// The window is a pointer to a registry member, so one test body can check whichever in-house
// window belongs to the mode.
struct FallbackCase {
  Adds::BannerType mode;
  engine::Ref<game::CrossPromoController> IH_AdsManager::*window;
};

class AdmobBannerFallback : public AdmobBannerFixture, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(AdmobBannerFallback, AFailedTopBannerIsReplacedAfterATenthOfASecondAndHiddenWithTheBanners) {
  w.adds(GetParam().mode);
  failBanners(Units::Banner);
  auto& a = admob(w);
  a.RequestBanner();
  w.frames(2);
  EXPECT_TRUE(w.logged("Banner ad failed to load with error: No fill."));
  EXPECT_FALSE(a.BannerShowing);
  EXPECT_FALSE(w.up(GetParam().window));
  w.seconds(0.1);
  EXPECT_TRUE(w.up(GetParam().window));
  EXPECT_TRUE(a.BannerShowing);
  EXPECT_EQ(a.topBanner(), nullptr);  // the failed view is gone
  EXPECT_FALSE(w.up(&IH_AdsManager::Native));
  a.HideBanner();
  EXPECT_FALSE(w.up(GetParam().window));
  EXPECT_FALSE(a.BannerShowing);
}

INSTANTIATE_TEST_SUITE_P(Modes, AdmobBannerFallback,
                         ::testing::Values(FallbackCase{Adds::BannerType::TopBanner, &IH_AdsManager::TopBanner},
                                           FallbackCase{Adds::BannerType::SmartBanner, &IH_AdsManager::SmartBanner}));

TEST_F(AdmobBannerFixture, ALoadedBannerHidesTheInHouseBannersAndANewRequestReplacesIt) {
  w.adds(Adds::BannerType::TopBanner);
  auto& a = admob(w);
  w.registry->TopBanner->ShowAd();
  w.registry->SmartBanner->ShowAd();
  a.RequestBanner();  // hides what is up first
  EXPECT_FALSE(w.up(&IH_AdsManager::TopBanner));
  // Put up after the request has already hidden the windows, so that only the load's own hiding
  // can take it down again.
  w.registry->TopBanner->ShowAd();  // a late in-house banner
  w.seconds(0.6);
  EXPECT_TRUE(w.logged("Banner ad loaded."));
  EXPECT_TRUE(a.BannerShowing);
  EXPECT_FALSE(w.up(&IH_AdsManager::TopBanner));
  EXPECT_FALSE(w.up(&IH_AdsManager::SmartBanner));
  const std::string shown = adTrace("shown", "mobileads", "banner", Units::Banner);
  const std::string hidden = adTrace("hidden", "mobileads", "banner", Units::Banner);
  EXPECT_EQ(w.tracedCount(shown), 1u);
  // The old view is hidden at once, before the new one has loaded: hidden rises to 1 here while
  // shown reaches 2 only after the wait.
  a.RequestBanner();
  EXPECT_EQ(w.tracedCount(hidden), 1u);
  w.seconds(0.6);
  EXPECT_EQ(w.tracedCount(shown), 2u);
  a.HideBanner();
  EXPECT_EQ(w.tracedCount(hidden), 2u);
  EXPECT_EQ(a.topBanner(), nullptr);
  EXPECT_FALSE(a.BannerShowing);
}

// Says whether the in-house smart window should stand in for a failed timeline banner in the given
// mode.
struct TimelineCase {
  Adds::BannerType mode;
  bool smartUp;
};

class AdmobTimelineBanner : public AdmobBannerFixture, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(AdmobTimelineBanner, TheAdaptiveBannerIsRequestedInAnyModeAndFallsBackToSmartOnlyInNone) {
  w.adds(GetParam().mode);
  failBanners(Units::Banner);
  auto& a = admob(w);
  a.RequestAdaptiveBanner();
  // The timeline banner is held apart from the top banner, so this request must leave that one
  // empty.
  EXPECT_EQ(a.topBanner(), nullptr);
  ASSERT_NE(a.timelineBanner(), nullptr);
  EXPECT_EQ(a.timelineBanner()->adSize(), AdSize::currentOrientationAnchoredAdaptive());
  // Past the 0.1 s fallback delay, so a window still down now is one that was not chosen.
  w.seconds(0.2);
  EXPECT_EQ(w.up(&IH_AdsManager::SmartBanner), GetParam().smartUp);
  EXPECT_FALSE(w.up(&IH_AdsManager::TopBanner));
  EXPECT_TRUE(a.BannerShowing);
  a.HideBanner();
  EXPECT_EQ(a.timelineBanner(), nullptr);
  EXPECT_FALSE(w.up(&IH_AdsManager::SmartBanner));
}

INSTANTIATE_TEST_SUITE_P(Modes, AdmobTimelineBanner,
                         ::testing::Values(TimelineCase{Adds::BannerType::None, true},
                                           TimelineCase{Adds::BannerType::TopBanner, false},
                                           TimelineCase{Adds::BannerType::SmartBanner, false}));

TEST_F(AdmobBannerFixture, TheNativeBannerHidesTheInHouseNativeWindowOrIsReplacedByIt) {
  auto& a = admob(w);
  w.registry->Native->ShowAd();
  a.RequestNativeBanner();
  // True from the request on, before anything has loaded.
  EXPECT_TRUE(a.NativeStatus());
  w.seconds(0.6);
  EXPECT_TRUE(w.logged("Native Banner ad loaded."));
  EXPECT_FALSE(w.up(&IH_AdsManager::Native));
  a.HideNativeBanner();
  EXPECT_FALSE(a.NativeStatus());
  EXPECT_TRUE(w.traced(adTrace("hidden", "mobileads", "banner", Units::NativeBanner)));

  // Affects the requests that follow; the successful round above is already over.
  failBanners(Units::NativeBanner);
  a.RequestNativeBanner();
  w.frames(2);
  EXPECT_TRUE(w.logged("Native Banner ad failed to load with error: No fill."));
  // The failure alone does not clear the status. It stays true until the in-house window takes
  // over a tenth of a second later.
  EXPECT_TRUE(a.NativeStatus());
  EXPECT_FALSE(w.up(&IH_AdsManager::Native));
  w.seconds(0.1);
  EXPECT_TRUE(w.up(&IH_AdsManager::Native));
  EXPECT_FALSE(a.NativeStatus());
}

}  // namespace
