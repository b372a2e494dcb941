#pragma once
// Hides its object 6 seconds after each time it is shown.
#include "engine/core/behaviour.h"

namespace game {

class waitndisable : public engine::Behaviour {
 public:
  static constexpr float kSeconds = 6.f;

  float timeLeft() const { return timer; }

  void onEnabled() override;
  void onFrame() override;

 private:
  float timer = kSeconds;
};

}  // namespace game
