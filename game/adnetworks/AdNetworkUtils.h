#pragma once
// What both network adapters ask of the rest of the ad layer: the device's memory class,
// the banner mode, and the in-house windows of the registry's slots. A missing registry
// or window is simply skipped.
#include "engine/core/tracked.h"
#include "game/adbase/Adds.h"

namespace game {

class CrossPromoController;
class IH_AdsManager;

class AdNetworkUtils {
 public:
  using InHouseSlot = engine::Ref<CrossPromoController> IH_AdsManager::*;

  // Low-memory: less memory than the device's class needs (no Adds: not low-memory).
  static bool LowMemory();
  // The banner mode of Adds; None when there is no Adds.
  static Adds::BannerType BannerMode();
  static CrossPromoController* InHouse(InHouseSlot slot);
  static void ShowInHouse(InHouseSlot slot);
  static void HideInHouse(InHouseSlot slot);
  // The in-house stand-in for the banner of the banner mode (none in mode None), and
  // hiding both banner windows.
  static void ShowInHouseBanner();
  static void HideInHouseBanners();
};

}  // namespace game
