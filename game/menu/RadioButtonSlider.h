#pragma once
// Slides the radio's station buttons up out of the way (Sleep) or back down, then
// switches itself off.
#include "engine/core/behaviour.h"

namespace game {

class RadioButtonSlider : public engine::Behaviour {
 public:
  bool Sleep = false;  // parked at (0, 115, 0); otherwise shown at (0, 0, 0)

  void onFrame() override;
};

}  // namespace game
