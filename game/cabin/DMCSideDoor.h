#pragma once
// A door part linked to the door hinge: it turns about its own z axis against the
// hinge's first angle.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class DMCSideDoor : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> MenteseBaba;  // the hinge followed

  void onFrame() override;
};

}  // namespace game
