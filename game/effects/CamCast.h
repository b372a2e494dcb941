#pragma once
// Flies its object (a camera) along a path of scene objects at a fixed rate of the curve
// parameter, looking at a target or along the path. The parameter is not wrapped: past 1
// the flight carries on along the curve's continuation.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/path/path_curve.h"

namespace game {

class CamCast : public engine::Behaviour {
 public:
  engine::ControlPoints Path;
  float speed = 0.1f;                             // curve parameter per second
  float percent = 0.f;                            // where the flight is
  engine::Ref<engine::SceneObject> LookAtTarget;  // optional
  bool lookLine = false;                          // without a target, look along the path

  void onFrame() override;
};

}  // namespace game
