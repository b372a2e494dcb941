#pragma once
// What the garage needs of a car's hazard controller (the flashers and the pop-up
// headlights it owns). The car's controller derives from this; a car without one simply
// has no gadget to show.
#include "engine/core/behaviour.h"

namespace game {

class HazardControls : public engine::Behaviour {
 public:
  bool Work = false;  // the hazard flashers are running

  // Running: stop and put every lamp out; otherwise start.
  virtual void ToggleFlashes() = 0;
  // Pop the headlights up or down.
  virtual void ToggleLights() = 0;
  // The headlights are up (or on their way up).
  virtual bool HeadlightsUp() const = 0;
};

}  // namespace game
