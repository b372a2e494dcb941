#pragma once
// A floating HUD text that rises and fades out in one second, then removes itself.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/ui/ui.h"

namespace game {

class PointObj : public engine::Behaviour {
 public:
  static constexpr float kRiseSpeed = 15.f;  // units per second, world up

  engine::Ref<engine::UiText> myText;
  engine::Ref<engine::UiText> childText;  // shadow / outline, faded along

  void putPoint(std::string x);
  float opacity() const { return a; }

  void onFrame() override;

 private:
  float a = 1.f;
};

}  // namespace game
