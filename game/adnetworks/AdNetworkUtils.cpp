#include "game/adnetworks/AdNetworkUtils.h"

#include "game/ads/IH_AdsManager.h"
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
  return registry ? (registry->*slot).get() : nullptr;
}

void AdNetworkUtils::ShowInHouse(InHouseSlot slot) {
  if (auto* window = InHouse(slot)) window->ShowAd();
}

void AdNetworkUtils::HideInHouse(InHouseSlot slot) {
  if (auto* window = InHouse(slot)) window->HideInhouseAd();
}

}  // namespace game
