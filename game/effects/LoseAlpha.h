#pragma once
// A black overlay that waits two seconds after the scene starts, then fades away.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/ui/ui.h"

namespace game {

class LoseAlpha : public engine::Behaviour {
 public:
  static constexpr float kWait = 2.f;

  engine::Ref<engine::UiImage> m;

  void onStart() override;
  void onFrame() override;

 private:
  float t = 0.f;
};

}  // namespace game
