#pragma once
// A driver for headless runs (--autopilot). It drives only through the controls a player
// uses: the pedals, the headlight flash and the tilt (it switches the steering to tilt).
//
// The car cannot stop (it never goes below its floor speed), so braking alone does not get
// it out of trouble: it has to be in a free lane in time. A few times a second the driver
// predicts the next seconds of traffic by the traffic's own rules (lanes, cruising speeds,
// braking for whatever is in front, moving right or putting the hazards on when asked to
// make way, bodies that are not solid while they do so) and tries a hundred or so
// manoeuvres: which lane or side of the road, when to move there, how long to brake. It
// takes the one that gets furthest without touching anything or the road's edge. When
// held up it also tries the same with the car ahead asked to make way by a headlight
// flash, now or a moment later, and flashes when that does better.
//
// Its parts: the road model (RoadModel.cpp), the traffic prediction
// (TrafficPrediction.cpp), the plan search (PlanSearch.cpp) and the frame and controls
// (Autopilot.cpp).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace game {

class AIC;
class GetPath;
class MobileInputs;
class PathFollover;
class RoadEngine;

class Autopilot : public engine::Behaviour {
 public:
  float cruiseKmh = 116.f;    // above 100 for pass awards, short of the radars' 125
  float maxSteer = 2.f;       // the steering input of a two-thirds-g tilt
  float sideMargin = 0.3f;    // metres kept clear beside anything solid
  float lengthMargin = 1.5f;  // metres kept clear ahead of and behind anything solid
  int replanFrames = 3;       // frames between two choices of manoeuvre

  void onStart() override;
  void onFrame() override;

  // What the driver is doing (tests, debugging).
  float targetOffset() const { return target_; }  // metres right of the driving line
  float lateralOffset() const { return me_.d; }
  bool isBraking() const { return braking_; }
  int flashes() const { return flashes_; }

  static constexpr int kSteps = 50;     // prediction steps
  static constexpr float kStep = 0.1f;  // seconds per prediction step

 private:
  // One road piece's driving line, sampled evenly in its curve parameter.
  struct Line {
    GetPath* piece = nullptr;
    int lanes = 2;
    float start = 0.f;  // distance of its first point from the current piece's start
    float length = 0.f;
    std::vector<engine::vec3> pts;
    std::vector<float> arc;                  // distance along the line at each sample
    std::vector<engine::vec3> cps, scratch;  // control points as last read
    void build(GetPath& piece, float start);
    float distanceAt(float t) const;  // along the line from its start, t in [0, 1]
    // Along-road distance (from the current piece's start) and offset right of the line.
    engine::vec2 project(const engine::vec3& p, engine::vec3* right = nullptr) const;
  };

  // A traffic car as the prediction sees it.
  struct Mover {
    AIC* car = nullptr;
    float s = 0.f, d = 0.f;       // now
    float v = 0.f, cruise = 0.f;  // m/s
    float v0 = 0.f;               // speed now (v runs ahead with the prediction)
    float halfLen = 2.f, halfWidth = 0.9f;
    float sensorFrom = 2.f, sensorTo = 18.f, sensorHalfWidth = 0.7f;  // front sensor, from the body's centre
    float rightFrom = 2.f, rightTo = 5.f, rightHalfLen = 6.f;         // right sensor, sideways
    float waitAt = 0.f;                                               // it stops at the end of the next piece
    bool overrun = false;                                             // on the piece behind, past its line's end
    float percent0 = 0.f, s0 = 0.f;                                   // its curve parameter and place now
    float laneOffsets[4] = {0.f, 0.f, 0.f, 0.f};
    int lanes = 2, lane = 0;
    // Run-time state of the prediction.
    float dTarget = 0.f, hazard = 0.f;
    bool changing = false, ghost = false, braking = false, sawCar = false;
    bool sensor = false;  // its front sensor is working (it also runs the car's speed)
    // Predicted track, one entry per step (index 0 = now).
    float ps[kSteps + 1], pd[kSteps + 1];
    float pv[kSteps + 1];
    float lo[kSteps + 1], hi[kSteps + 1];  // the range of places it may be at (ps if sure)
    int unsureFrom = -1;                   // first step its braking is in doubt
    bool solid[kSteps + 1];
    bool brakes[kSteps + 1];
  };

  // Something that does not move: a slice of an accident zone.
  struct Block {
    float s0, s1, d0, d1;
  };

  struct Self {
    float s = 0.f, d = 0.f, v = 0.f;
    float halfLen = 2.f, halfWidth = 0.85f;
  };

  // Something near the car's path at one prediction step: a solid interval of offsets it
  // must stay out of (hard), or a car close by to keep a little further from.
  struct Check {
    int k;
    float lo, hi;
    float center, halfWidths;
    bool hard;
    int mover;  // index into movers_, -1 for an accident zone
  };

  // A pedal plan and the car's run under it.
  struct Profile {
    float brakeFor = 0.f;
    bool coast = false;
    float s[kSteps + 1], v[kSteps + 1], limit[kSteps + 1];
    std::vector<Check> checks;  // by step
    std::vector<int> near;      // movers close by, replayed for each sideways plan
  };

  struct Plan {
    float dHold = 0.f, dNew = 0.f, switchAt = 0.f;  // lateral: hold, then move at switchAt
    float brakeFor = 0.f;                           // seconds of brake before cruising again
    bool coast = false;                             // no throttle at all
    float cost = 0.f;
    float endSpeed = 0.f;
    bool collides = false;
    int hitAt = 0, hits = -1;  // the step and the mover of the first contact
  };

  bool buildRoad();
  void gatherTraffic();
  void gatherZones();
  // flashed: the mover the headlights reach (or -1), at prediction step flashStep.
  void predictTraffic(int flashed, int flashStep);
  void prepare(Profile& profile) const;
  void evaluate(Plan& plan, const Profile& profile) const;
  Plan bestPlan();
  int flashTarget() const;
  void choose();
  void steer();
  void pedals();
  void flash();
  float roadLimitAt(float s) const;
  engine::vec2 overrunPlace(float t, float laneOffset) const;
  float laneOffset(int lanes, int lane) const;
  float speedStep(float v, bool gas, bool brake) const;  // m/s change per second

  engine::Ref<MobileInputs> controls_;
  engine::Ref<PathFollover> car_;
  engine::Ref<RoadEngine> road_;

  Line previous_, current_, next_;
  bool havePrevious_ = false, haveNext_ = false;
  engine::vec3 roadRight_{1.f, 0.f, 0.f};  // the line's right at the car
  Self me_;
  std::vector<Mover> observed_;  // the traffic as it is now
  std::vector<Mover> movers_;    // and as predicted
  std::vector<Block> blocks_;
  std::vector<float> candidates_;  // lateral targets worth trying
  std::vector<Profile> profiles_;

  float target_ = 0.f;  // lateral offset being steered to
  bool haveTarget_ = false;
  Plan plan_;
  float planAge_ = 0.f;
  int frame_ = 0;
  bool braking_ = false;
  bool gas_ = false;
  float flashWait_ = 0.f;
  bool flashNow_ = false;
  int flashes_ = 0;
};

}  // namespace game
