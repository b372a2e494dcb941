#pragma once
// What the play HUD needs of the in-car radio. The radio component on the player car
// derives from this, so the HUD finds it with get<RadioControls>() on the "Player"
// object and works without one.
#include "engine/core/behaviour.h"

namespace game {

class RadioControls : public engine::Behaviour {
 public:
  bool RadioOpen = false;  // the radio is switched on

  virtual void StopRadio() = 0;
  virtual void PlayRadio() = 0;
  virtual void NextStation(int x) = 0;
  virtual void VolumeFixer() = 0;
};

}  // namespace game
