#pragma once
// The cabin look-around: dragging a finger turns the camera holder up to 60 degrees
// either way (drag right looks left); a second after the last touch the view springs
// back to straight ahead. Every touch counts, also those on the driving controls.
#include "game/driving/LookAroundControls.h"

namespace game {

class ChamRotator : public LookAroundControls {
 public:
  // Run time.
  float Angle = 0.f;
  float bakici = 0.f;  // smoothed angle
  float timer = 0.8f;

  void onFrame() override;
};

}  // namespace game
