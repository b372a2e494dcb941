#pragma once
// What the options panel needs of the radio station list: the template of the station
// set, copied into the play scene when the list closes so the new choice takes effect.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"

namespace game {

class StationListControls : public engine::Behaviour {
 public:
  virtual engine::Template StationSetTemplate() const = 0;
};

}  // namespace game
