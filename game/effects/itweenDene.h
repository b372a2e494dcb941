#pragma once
// Circles its object round a path of scene objects at a steady speed in metres per
// second, whatever the sections' lengths: each frame the step in the curve parameter is
// scaled by how far that step would actually carry the object.
#include "engine/core/behaviour.h"
#include "engine/path/path_curve.h"

namespace game {

class itweenDene : public engine::Behaviour {
 public:
  engine::ControlPoints waypointArray;
  float percentsPerSecond = 0.2f;  // share of the path per second; sets the speed

  float pathPercent() const { return currentPathPercent; }
  float speed() const { return pathVelocity; }  // metres per second

  void onStart() override;
  void onFrame() override;

 private:
  float currentPathPercent = 0.f;
  float pathLength = 0.f;
  float pathVelocity = 0.f;
};

}  // namespace game
