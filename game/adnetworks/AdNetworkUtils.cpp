/*
 * Stateless helpers that look up the Adds component and the in-house registry afresh on each call,
 * so nothing here goes stale when either is destroyed. Showing and hiding both go through InHouse,
 * whose null result turns the call into a no-op.
 */
#include "game/adnetworks/AdNetworkUtils.h"

#include "game/adbase/IH_AdsManager.h"
#include "game/promo/CrossPromoController.h"

namespace game {

bool AdNetworkUtils::LowMemory() {
  const Adds* adds = Adds::Instance();
  return adds && !adds->HaveMemory();
}

Adds::BannerType AdNetworkUtils::BannerMode() {
  const Adds* adds = Adds::Instance();
  return adds ? adds->Banner : Adds::BannerType::None;
}

CrossPromoController* AdNetworkUtils::InHouse(InHouseSlot slot) {
  IH_AdsManager* registry = IH_AdsManager::Instance();
  // The slot is a pointer to member: &IH_AdsManager::Big picks that registry's Big reference, and
  // get() yields null when no window is held.
  return registry ? (registry->*slot).get() : nullptr;
}

void AdNetworkUtils::ShowInHouse(InHouseSlot slot) {
  if (auto* window = InHouse(slot)) window->ShowAd();
}

void AdNetworkUtils::HideInHouse(InHouseSlot slot) {
  if (auto* window = InHouse(slot)) window->HideInhouseAd();
}

void AdNetworkUtils::ShowInHouseBanner() {
  switch (BannerMode()) {
    case Adds::BannerType::TopBanner: ShowInHouse(&IH_AdsManager::TopBanner); break;
    case Adds::BannerType::SmartBanner: ShowInHouse(&IH_AdsManager::SmartBanner); break;
    case Adds::BannerType::None: break;
  }
}

void AdNetworkUtils::HideInHouseBanners() {
  HideInHouse(&IH_AdsManager::TopBanner);
  HideInHouse(&IH_AdsManager::SmartBanner);
}

}  // namespace game
