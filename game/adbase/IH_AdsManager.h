#pragma once
// The registry of in-house ad windows: five named slots that the policy, the adapters,
// the banner triggers and the test panel read to show or hide a window.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class CrossPromoController;

class IH_AdsManager : public engine::Behaviour {
 public:
  engine::Ref<CrossPromoController> Big;          // app-open substitute
  engine::Ref<CrossPromoController> Native;       // native-ad substitute
  engine::Ref<CrossPromoController> TopBanner;    // banner substitute
  engine::Ref<CrossPromoController> SmartBanner;  // banner substitute
  engine::Ref<CrossPromoController> InHouseAd;    // full-screen fallback

  // The first registry created while no other lives; null when there is none.
  static IH_AdsManager* Instance() { return _Instance.get(); }

  void onCreated() override;

 private:
  static inline engine::Ref<IH_AdsManager> _Instance;
};

}  // namespace game
