/*
 * Checks the watch that hides in-house windows which come up shortly after a native-ad panel has
 * closed, and a separate component that switches such a panel on after a delay. Closing a panel
 * raises two flags and starts five seconds of watching; each flag is spent by hiding one window or
 * lapses when the time is up. Which banner window is watched depends on the banner mode, so the
 * mode is set before the manager is created.
 */
#include "game/adnetworks/NativeAdsManager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/AdmobNativeAds.h"
#include "game/promo/CrossPromoController.h"
#include "support/ad_fixture.h"

namespace {

using ad_support::AdNetWorld;
using game::Adds;
using game::IH_AdsManager;
using game::NativeAdsManager;

class NativeAdsWatch : public ::testing::Test {
 protected:
  // The windows must be registered and the mode set before the manager is created, so it starts
  // with both in place.
  void start(Adds::BannerType mode) {
    w.inHouse();
    w.adds(mode);
    manager = &w.spawn<NativeAdsManager>("NativeAdsManager");
  }
  // What a panel's closing does to the manager.
  void panelClosed() {
    // Both flags go up before Reset, which starts the five seconds over.
    manager->CheckBanner = true;
    manager->CheckNative = true;
    manager->Reset();
  }
  AdNetWorld w;
  NativeAdsManager* manager = nullptr;
};

struct LateCase {
  double after;  // seconds after the panel closed
  bool hidden;
};

class NativeAdsLateWindow : public NativeAdsWatch, public ::testing::WithParamInterface<LateCase> {};

TEST_P(NativeAdsLateWindow, AWindowComingUpWithinFiveSecondsOfAClosingIsHiddenInThatFrameOnce) {
  start(Adds::BannerType::TopBanner);
  EXPECT_TRUE(manager->CanShowBanner);
  panelClosed();
  w.seconds(GetParam().after);
  w.registry->Native->ShowAd();
  ASSERT_TRUE(w.up(&IH_AdsManager::Native));
  w.frames(1);
  EXPECT_EQ(w.up(&IH_AdsManager::Native), !GetParam().hidden);
  // Down in both cases, for different reasons: at 3 s it was spent on hiding the window, at 6 s
  // the time had run out.
  EXPECT_FALSE(manager->CheckNative);
  w.registry->Native->ShowAd();  // once per flag
  w.frames(1);
  EXPECT_TRUE(w.up(&IH_AdsManager::Native));
}

INSTANTIATE_TEST_SUITE_P(Delays, NativeAdsLateWindow, ::testing::Values(LateCase{3, true}, LateCase{6, false}));

// At the first check 8.5 s have passed since the first closing but 4.5 s since the second, so the
// flags hold only if the count was restarted. Another 0.6 s makes 5.1 s and clears them.
TEST_F(NativeAdsWatch, ASecondClosingRestartsTheFiveSeconds) {
  start(Adds::BannerType::TopBanner);
  panelClosed();
  w.seconds(4);
  panelClosed();
  w.seconds(4.5);
  EXPECT_TRUE(manager->CheckNative);
  EXPECT_TRUE(manager->CheckBanner);
  w.seconds(0.6);
  EXPECT_FALSE(manager->CheckNative);
  EXPECT_FALSE(manager->CheckBanner);
}

struct BannerWatchCase {
  Adds::BannerType mode;
  bool hidden;
};

class NativeAdsSmartWatch : public NativeAdsWatch, public ::testing::WithParamInterface<BannerWatchCase> {};

TEST_P(NativeAdsSmartWatch, TheSmartBannerWindowIsWatchedOnlyInModeNone) {
  start(GetParam().mode);
  panelClosed();
  w.seconds(1);
  w.registry->SmartBanner->ShowAd();
  w.frames(1);
  EXPECT_EQ(w.up(&IH_AdsManager::SmartBanner), !GetParam().hidden);
  // In the other modes the window stays up and the flag stays raised, since nothing has been
  // hidden.
  EXPECT_EQ(manager->CheckBanner, !GetParam().hidden);
}

INSTANTIATE_TEST_SUITE_P(Modes, NativeAdsSmartWatch,
                         ::testing::Values(BannerWatchCase{Adds::BannerType::None, true},
                                           BannerWatchCase{Adds::BannerType::TopBanner, false},
                                           BannerWatchCase{Adds::BannerType::SmartBanner, false}));

TEST(AdmobNativeAds, SwitchesThePanelOnAfterATenthOfAGameSecond) {
  AdNetWorld w;
  auto& panel = w.e->create("NativePanel");
  panel.setActive(false);
  w.e->clock().setTimeScale(0.f);
  // The panel is handed over in the set-up callback, so the component has it before its delay
  // starts.
  w.spawn<game::AdmobNativeAds>("AdmobNativeAds", [&](game::AdmobNativeAds& n) { n.NativeAds = &panel; });
  w.seconds(2);
  EXPECT_FALSE(panel.activeSelf());
  w.e->clock().setTimeScale(1.f);
  w.frames(3);  // 0.05 s of game time
  EXPECT_FALSE(panel.activeSelf());
  // Seven frames in all are about 0.117 s, just past the tenth of a second.
  w.frames(4);
  EXPECT_TRUE(panel.activeSelf());
}

}  // namespace
