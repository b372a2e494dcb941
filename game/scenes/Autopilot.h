#pragma once
// A driver for headless runs (--autopilot): holds the gas, keeps to the middle of a lane,
// moves to a free lane to overtake and brakes for whatever is close ahead. It drives
// only through the controls a player uses: the pedals and the tilt.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace game {

class MobileInputs;
class PathFollover;

class Autopilot : public engine::Behaviour {
 public:
  float lookAhead = 12.f;     // metres of clear road kept ahead, plus two seconds of speed
  float laneTolerance = 1.6f; // how far sideways an obstacle still blocks a lane
  float cruiseKmh = 118.f;    // fast enough for pass awards, short of the radars' limit

  void onStart() override;
  void onFrame() override;

  int targetLane() const { return lane_; }

 private:
  struct Obstacle {
    float ahead;  // metres along the car's heading
    float side;   // metres right of the driving line
    float speed;  // m/s along the road
  };
  float lateralOffset() const;
  void gather();
  float clearAhead(float laneOffset) const;  // distance to the first obstacle in that lane
  float laneOffset(int lane) const;
  int laneCount() const;

  engine::Ref<MobileInputs> controls_;
  engine::Ref<PathFollover> car_;
  std::vector<Obstacle> obstacles_;
  int lane_ = -1;
  bool braking_ = false;
  bool gas_ = false;
  float flashWait_ = 0.f;
};

}  // namespace game
