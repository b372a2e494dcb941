#pragma once
// Rating bar: sweeps its fill toward Val out of RefVal, a full sweep taking 3 seconds,
// then switches itself off.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class UiImage;
}

namespace game {

class MenuBar : public engine::Behaviour {
 public:
  float RefVal = 1.f;  // full scale
  float Val = 0.f;     // target
  engine::Ref<engine::UiImage> m;

  float shownValue() const { return RealVal; }
  void onFrame() override;

 private:
  float RealVal = 0.f;
};

}  // namespace game
