#pragma once
// Eases its rect's width toward TargetVal (unscaled time), snapping the last 3 units,
// then switches itself off. Switch it on again after changing the target.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class UiRect;
}

namespace game {

class WidthChanger : public engine::Behaviour {
 public:
  float TargetVal = 0.f;

  void onEnabled() override;
  void onFrame() override;

 private:
  float currentVal = 0.f;
  engine::Ref<engine::UiRect> rt;
};

}  // namespace game
