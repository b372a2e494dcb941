#pragma once
// Switches a native-ad panel on shortly after its scene starts, on game time, so a
// paused scene keeps it off until the game runs.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class AdmobNativeAds : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> NativeAds;  // the panel object to switch on

  void onStart() override;

 private:
  engine::Routine Start();
};

}  // namespace game
