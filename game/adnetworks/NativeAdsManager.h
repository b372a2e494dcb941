#pragma once
// Holds the banner permission the placement policy reads, and for 5 s after a native-ad
// panel closes hides in-house windows that come up late (a fallback routine that was
// still waiting), once per flag.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class NativeAdsManager : public engine::Behaviour {
 public:
  bool CheckBanner = false;   // hide the in-house SmartBanner window once it comes up (mode None)
  bool CheckNative = false;   // hide the in-house Native window once it comes up
  bool CanShowBanner = true;  // the policy may put up a top banner

  // The first manager created while no other lives; null when there is none.
  static NativeAdsManager* Instance() { return _Instance.get(); }

  void onCreated() override;
  void onFrame() override;

  void Reset();
  engine::Routine Resetting();

 private:
  engine::RoutineHandle co;

  static inline engine::Ref<NativeAdsManager> _Instance;
};

}  // namespace game
