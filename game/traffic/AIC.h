#pragma once
// A traffic car's driver, on the car's root object. Follows a road piece's driving line
// in a lane of its own, hops onto the next piece at the end of the line, and is recycled
// ahead (new plate, paint and lane) once the player has left its piece behind. Asked to
// make way, it signals and moves one lane right, or puts its hazards on when it cannot.
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"
#include "engine/path/path_curve.h"
#include "engine/render/material.h"
#include "engine/render/text3d.h"
#include "game/driving/TrafficDriver.h"

namespace game {

class GetPath;
class RoadEngine;
class AIFrontTrigger;
class AiRightTrigger;
class TrafficSignal;

class AIC : public engine::Behaviour, public TrafficDriver {
 public:
  static constexpr float kLaneChangeSpeed = 1.5f;  // m/s sideways
  static constexpr float kHazardSeconds = 4.f;

  engine::Ref<GetPath> myRoad;
  engine::ControlPoints Path;
  float percent = 0.f;
  float speed = 0.f;                           // m/s
  float startSpeed = 0.f;                      // runtime: cruising speed
  std::vector<float> SpeedLimits{15.f, 25.f};  // cruising speed bounds, m/s
  engine::Ref<RoadEngine> rengine;             // found by name "RoadEngine" when unset
  float LaneOffset = 0.f;                      // sideways offset of the body, + = right

  engine::Ref<AiRightTrigger> myRight;
  engine::Ref<TrafficSignal> RightSignal, LeftSignal;
  engine::Ref<AIFrontTrigger> ug;  // runtime: the front sensor registers itself

  engine::Ref<engine::Text3D> myPlate;          // optional
  std::shared_ptr<engine::Material> bodyColor;  // optional
  std::vector<engine::vec4> colors;             // paint choices

  void Cekil() override;
  void ChangeLane();
  void Hazards();
  void JumpForward() override;
  void laneoffseter(int zar, int x);
  void OffsetCalculate(int x);
  void FindClosestPercent();
  engine::Routine seritDegis();
  void Engine();

  // Read-only views of the run-time state (tests, debugging).
  float desiredOffset() const { return desiredSideOffset; }
  int lane() const { return currentLane; }
  bool isChangingLane() const { return changingLane; }
  float hazardTimeLeft() const { return hazardtimer; }
  float speedFactor() const { return SpeedMtp; }
  float nominalRate() const { return percentsPerSecond; }
  float lineLength() const { return pathLength; }
  GetPath* drivingOn() const override { return myRoad.get(); }

  void onStart() override;
  void onFrame() override;

 private:
  void takeRoad(GetPath* road);
  void setBodyCollider(bool on);
  int laneCount() const;

  float pathLength = 0.f;
  float percentsPerSecond = 0.f;
  float SpeedMtp = 1.f;
  float desiredSideOffset = 0.f;
  int currentLane = 0;
  bool changingLane = false;
  float hazardtimer = 0.f;
  engine::Ref<engine::SceneObject> CarChildObject;
};

}  // namespace game
