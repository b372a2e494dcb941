#pragma once
// On the play scene's station set: when the set starts, the stations the player switched
// off in the list are removed and the player car's radio is pointed at this set.
#include "engine/core/behaviour.h"

namespace game {

class RadioSetter : public engine::Behaviour {
 public:
  void onStart() override;
};

}  // namespace game
