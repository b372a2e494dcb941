/*
 * Checks that the first manager to go live is what Instance() returns, window link included, until
 * its object is destroyed, and that one spawned afterwards takes its place.
 */
#include "game/adbase/IH_AdsManager.h"

#include <gtest/gtest.h>

#include "ads/ad_test_fixture.h"
#include "game/promo/CrossPromoController.h"

namespace {

using ad_test::AdWorld;
using game::CrossPromoController;
using game::IH_AdsManager;

TEST(IH_AdsManager, FirstRegistryWinsUntilItIsGone) {
  AdWorld w;
  auto& big = w.spawn<CrossPromoController>("BigWindow");
  auto& first = w.spawn<IH_AdsManager>("Inhouse", [&](IH_AdsManager& m) { m.Big = &big; });
  // Stays alive to the end, so the null Instance() further down shows that a living latecomer is
  // not promoted.
  w.spawn<IH_AdsManager>("Inhouse2");
  ASSERT_EQ(IH_AdsManager::Instance(), &first);
  EXPECT_EQ(IH_AdsManager::Instance()->Big.get(), &big);
  EXPECT_FALSE(IH_AdsManager::Instance()->InHouseAd);

  w.e->destroy(big.object());
  w.frames(1);
  EXPECT_FALSE(first.Big);  // a destroyed window reads as empty

  w.e->destroy(first.object());
  w.frames(1);
  EXPECT_EQ(IH_AdsManager::Instance(), nullptr);  // the later one never registered
  auto& next = w.spawn<IH_AdsManager>("Inhouse3");
  EXPECT_EQ(IH_AdsManager::Instance(), &next);
}

}  // namespace
