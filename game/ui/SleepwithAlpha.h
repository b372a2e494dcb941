#pragma once
// A notice backdrop that fades in while Active, holds for 3 seconds, fades out and then
// hides its object (the city-reached notice).
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/ui/ui.h"

namespace game {

class SleepwithAlpha : public engine::Behaviour {
 public:
  static constexpr float kHold = 3.f;
  static constexpr float kMaxAlpha = 0.8f;

  bool Active = false;  // the show request
  engine::Ref<engine::UiRawImage> myelement;

  float alpha() const { return a; }
  float holdLeft() const { return showtimer; }

  void onStart() override;
  void onFrame() override;

 private:
  float showtimer = kHold;
  float a = 0.f;
};

}  // namespace game
