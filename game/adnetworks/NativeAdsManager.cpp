/*
 * Polls each frame for in-house windows that should no longer be up, while a restartable timer
 * ends the watch.
 */
#include "game/adnetworks/NativeAdsManager.h"

#include "game/adbase/IH_AdsManager.h"
#include "game/adnetworks/AdNetworkUtils.h"
#include "game/promo/CrossPromoController.h"

namespace game {

namespace {
bool windowUp(AdNetworkUtils::InHouseSlot slot) {
  // A missing manager, window or panel object counts as not up.
  auto* window = AdNetworkUtils::InHouse(slot);
  return window && window->PromoWindow && window->PromoWindow->activeInHierarchy();
}
}  // namespace

void NativeAdsManager::onCreated() {
  if (!_Instance) _Instance = this;
}

void NativeAdsManager::onFrame() {
  // The flag stays raised until the window really appears, and is lowered after one hide so that
  // later openings are left alone.
  if (CheckBanner && AdNetworkUtils::BannerMode() == Adds::BannerType::None && windowUp(&IH_AdsManager::SmartBanner)) {
    AdNetworkUtils::HideInHouse(&IH_AdsManager::SmartBanner);
    CheckBanner = false;
  }
  if (CheckNative && windowUp(&IH_AdsManager::Native)) {
    AdNetworkUtils::HideInHouse(&IH_AdsManager::Native);
    CheckNative = false;
  }
}

void NativeAdsManager::Reset() {
  // Restarting gives the latest closing its full time: resets at 0 s and 3 s end the watch at 8 s.
  if (co) stopRoutine(co);
  co = startRoutine(Resetting());
}

engine::Routine NativeAdsManager::Resetting() {
  co_await engine::waitRealSeconds(5);
  CheckBanner = false;
  CheckNative = false;
}

}  // namespace game
