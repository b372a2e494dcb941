// The native-ad panel swaps the banners while it is up.
#include <gtest/gtest.h>

#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/NativeAdsController.h"
#include "game/adnetworks/NativeAdsManager.h"
#include "support/ad_fixture.h"

namespace {

TEST(NativeAdsController, PanelUpSwapsInTheNativeStyleBannerAndDownSwapsBack) {
  ad_support::AdNetWorld w;
  w.adds(game::Adds::BannerType::None);
  w.inHouse();
  auto& manager = w.spawn<game::NativeAdsManager>("NativeAds");
  w.frames(2);
  auto tree = engine::SceneObject::make("NativePanel");
  tree->setActive(false);
  tree->add<game::NativeAdsController>();
  engine::SceneObject& panel = w.e->persistentScene().adopt(std::move(tree));
  manager.CheckBanner = manager.CheckNative = true;

  panel.setActive(true);
  EXPECT_FALSE(manager.CheckBanner);
  EXPECT_FALSE(manager.CheckNative);
  w.seconds(0.5);
  // Banner mode None: the in-house smart banner stands in while the panel is up.
  EXPECT_TRUE(w.up(&game::IH_AdsManager::SmartBanner));

  panel.setActive(false);
  EXPECT_TRUE(manager.CheckBanner);
  EXPECT_TRUE(manager.CheckNative);
  w.seconds(0.5);
  EXPECT_FALSE(w.up(&game::IH_AdsManager::SmartBanner));
  EXPECT_FALSE(w.up(&game::IH_AdsManager::Native));
}

}  // namespace
