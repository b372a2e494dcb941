#pragma once
// The cabin look-around on "CamRota" turns the camera holder the play HUD creates; the
// look-around component derives from this so the HUD can hand it that holder.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class LookAroundControls : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> MyCam;  // the camera holder to turn
};

}  // namespace game
