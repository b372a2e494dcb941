// The autopilot's frame: replanning a few times a second, and the controls a player uses.
#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/path/path_curve.h"
#include "engine/physics/physics.h"
#include "game/autopilot/AutopilotTuning.h"
#include "game/core/ObjectNames.h"
#include "game/driving/GetPath.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RoadEngine.h"
#include "game/traffic/AIC.h"
#include "game/traffic/AiRightTrigger.h"

namespace game {

using namespace autopilot;
using engine::vec2;
using engine::vec3;

// ---- the controls --------------------------------------------------------------------

void Autopilot::steer() {
  PathFollover* car = car_.get();
  // Until switchAt the car holds its old offset. The next plan takes its held offset from target_,
  // so replanning before the switch keeps the car on that line.
  if (planAge_ >= plan_.switchAt) target_ = plan_.dNew;
  const float v = me_.v;
  float tilt = 0.f;
  // Also keeps the division by v below away from zero.
  if (v > 0.5f) {
    // Sideways speed is taken as steering input * v / 4.5, and the last step turns it back into
    // input. With maxSteer 2, at 9 m/s, 3 m left of the target and without drift, the wanted 12
    // m/s is cut to 4, giving input 2 and tilt 0.67.
    const float vmax = maxSteer * v / 4.5f;
    const float want = std::clamp(kGain * (target_ - me_.d), -vmax, vmax);
    // The nose lags the line on a bend; the sideways drift it causes is cancelled.
    const vec3 f = car->transform().forward();
    const float drift = v * glm::dot(vec3(f.x, 0.f, f.z), roadRight_);
    const float steerInput = std::clamp((want - drift) * 4.5f / v, -maxSteer, maxSteer);
    tilt = steerInput / 3.f;
  }
  engine().input().setAcceleration(vec3(tilt, 0.f, 0.f));
}

void Autopilot::pedals() {
  MobileInputs* controls = controls_.get();
  PathFollover* car = car_.get();
  const bool brake = planAge_ < plan_.brakeFor;
  // The controls are told only of changes, so braking_ must match the last call sent.
  if (brake != braking_) {
    if (brake)
      controls->BrakePressed();
    else
      controls->BrakeReleased();
    braking_ = brake;
  }
  // Between the two limits the pedal stays as it was, which stops it fluttering: at 116 km/h
  // cruise it goes down below 115.4 and comes up at 116. Braking or coasting overrides both
  // limits.
  bool gas = gas_;
  if (brake || plan_.coast)
    gas = false;
  else if (car->Speed < cruiseKmh - 0.6f)
    gas = true;
  else if (car->Speed >= cruiseKmh)
    gas = false;
  if (gas != gas_) {
    if (gas)
      controls->GasPressed();
    else
      controls->GasReleased();
    gas_ = gas;
  }
}

// choose() considers a flash only once flashWait_ has run out, so flashes are at least half a
// second of game time apart.
void Autopilot::flash() {
  flashWait_ -= clock().dt();
  if (!flashNow_) return;
  flashNow_ = false;
  controls_->SellektorAc();
  ++flashes_;
  flashWait_ = 0.5f;
}

// ---- frame ---------------------------------------------------------------------------

void Autopilot::onStart() {
  if (auto* mi = object().get<MobileInputs>()) {
    controls_.reset(mi);
    mi->ChangeSteer(0);  // steer by tilt, which the autopilot can lean
  }
  if (auto* p = engine().findWithTag(tags::Player)) car_.reset(p->get<PathFollover>());
  if (auto* r = engine().find(names::RoadEngine)) road_.reset(r->get<RoadEngine>());
}

void Autopilot::onFrame() {
  if (!controls_ || !car_) return;
  if (clock().timeScale() == 0.f || clock().dt() == 0.f) return;  // paused or crashed: hands off
  if (!road_)
    if (auto* r = engine().find(names::RoadEngine)) road_.reset(r->get<RoadEngine>());
  if (!buildRoad()) return;
  if (!haveTarget_) {
    // Start in the nearest lane.
    target_ = laneOffset(current_.lanes, 0);
    for (int i = 1; i < current_.lanes; ++i)
      if (std::fabs(laneOffset(current_.lanes, i) - me_.d) < std::fabs(target_ - me_.d))
        target_ = laneOffset(current_.lanes, i);
    haveTarget_ = true;
    plan_ = Plan{};
    plan_.dHold = plan_.dNew = target_;
  }
  // Advanced before choose(), which sets it back to 0, so a new plan's times count from the frame
  // that chose it.
  planAge_ += clock().dt();
  // The counter starts at 0, so the first frame to get this far plans at once, then every third
  // one by default. The lower bound of 1 prevents a modulo by zero.
  if (frame_++ % std::max(1, replanFrames) == 0) {
    gatherTraffic();
    gatherZones();
    choose();
  }
  steer();
  pedals();
  flash();
}

}  // namespace game
