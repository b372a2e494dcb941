#pragma once
// Eases one side of its rect toward TargetVal (unscaled time), snapping the last 3 units,
// then switches itself off. Switch it on again after changing the target. HeightChanger
// and WidthChanger are the two kinds the menus use.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class UiRect;
}

namespace game {

class RectSizeEaser : public engine::Behaviour {
 public:
  float TargetVal = 0.f;

  void onEnabled() override;
  void onFrame() override;

 protected:
  explicit RectSizeEaser(int axis) : axis_(axis) {}

 private:
  int axis_;  // 0: width, 1: height
  float currentVal = 0.f;
  engine::Ref<engine::UiRect> rt;
};

}  // namespace game
