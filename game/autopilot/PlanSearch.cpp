// The autopilot's plan search: pedal and lane plans run against the prediction, the best one
// kept, and whether a headlight flash would do better.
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

// ---- choosing a manoeuvre ------------------------------------------------------------

float Autopilot::speedStep(float v, bool gas, bool brake) const {
  PathFollover* car = car_.get();
  const float kmh = v * 3.6f;
  int gear = 0;
  for (float top : car->GearSpeedTopLimits)
    if (kmh > top) ++gear;
  const float div = static_cast<float>(gear + 1);
  float a = -car->Yigilma / div;
  if (gas && kmh <= car->MaxSpeed) a += car->EngineTorq / div;
  if (brake) a -= car->BrakeForce;
  return a * kKmh;
}

// One pedal plan's run: speed and distance over the horizon, and what comes close along the
// road at each step. Sideways plans are tried against these afterwards, so the long part
// of the work is done once per pedal plan.
void Autopilot::prepare(Profile& pr) const {
  const float cruise = cruiseKmh * kKmh;
  const float joint = current_.length;
  pr.s[0] = me_.s;
  pr.v[0] = me_.v;
  for (int k = 1; k <= kSteps; ++k) {
    const float t0 = (k - 1) * kStep;
    const float v = pr.v[k - 1];
    const bool brake = t0 < pr.brakeFor;
    const bool gas = !brake && !pr.coast && v < cruise;
    pr.s[k] = pr.s[k - 1] + v * kStep;
    pr.v[k] = std::max(kFloorMs, v + speedStep(v, gas, brake) * kStep);
    pr.limit[k] = roadLimitAt(pr.s[k]) - kEdgeMargin;
  }
  pr.checks.clear();
  pr.near.clear();
  for (size_t i = 0; i < movers_.size(); ++i) {
    const Mover& m = movers_[i];
    if (m.ps[0] < me_.s + 80.f) {
      // Cars that may end up behind this one brake for it: replayed per sideways plan.
      if (m.ps[0] > me_.s - 90.f) pr.near.push_back(static_cast<int>(i));
      continue;
    }
    const float hw = me_.halfWidth + m.halfWidth;
    for (int k = 1; k <= kSteps; ++k) {
      const float t = k * kStep;
      const float lm = lengthMargin + 0.4f * t, sm = sideMargin + 0.04f * t;
      const float s = pr.s[k], ms = m.ps[k];
      // Once the car is on the next piece, whatever is left on this one is moved ahead.
      if (s >= joint && haveNext_ && ms < joint) continue;
      const bool solid = m.solid[k] || (k < kSteps && m.solid[k + 1]);
      if (!solid) continue;
      const float ds = std::max({m.lo[k] - s, s - m.hi[k], 0.f}) - me_.halfLen - m.halfLen;
      if (ds < lm)
        pr.checks.push_back({k, m.pd[k] - hw - sm, m.pd[k] + hw + sm, m.pd[k], hw, true, static_cast<int>(i)});
      else if (ds < lm + 4.f)
        pr.checks.push_back({k, 0.f, 0.f, m.pd[k], hw, false, static_cast<int>(i)});
    }
  }
  for (const Block& b : blocks_)
    for (int k = 1; k <= kSteps; ++k)
      if (overlaps(pr.s[k] - me_.halfLen - 1.f, pr.s[k] + me_.halfLen + 1.f, b.s0, b.s1))
        pr.checks.push_back({k, b.d0 - me_.halfWidth - 0.25f, b.d1 + me_.halfWidth + 0.25f, 0.f, 0.f, true, -1});
  std::sort(pr.checks.begin(), pr.checks.end(), [](const Check& x, const Check& y) { return x.k < y.k; });
}

void Autopilot::evaluate(Plan& p, const Profile& pr) const {
  float d = me_.d;
  const float vmaxFactor = maxSteer / 4.5f;
  int hitAt = 0, scrapeAt = 0;
  float soft = 0.f;
  float path[kSteps + 1];
  path[0] = d;
  for (int k = 1; k <= kSteps; ++k) {
    const float t0 = (k - 1) * kStep;
    const float aim = t0 < p.switchAt ? p.dHold : p.dNew;
    const float vmax = vmaxFactor * pr.v[k - 1];
    d += std::clamp(kGain * (aim - d), -vmax, vmax) * kStep;
    path[k] = d;
    if (!scrapeAt && std::fabs(d) > pr.limit[k]) scrapeAt = k;
  }
  for (const Check& c : pr.checks) {
    const float dk = path[c.k];
    if (c.hard) {
      if (dk > c.lo && dk < c.hi) {
        hitAt = c.k;
        p.hits = c.mover;
        break;
      }
    } else {
      const float gap = std::fabs(dk - c.center) - c.halfWidths;
      if (gap < 0.8f) soft += (0.8f - std::max(gap, 0.f)) * 2.f;
    }
  }
  // The cars close by, braking (at their own rate) while this car is inside their sensor.
  const float joint = current_.length;
  for (int i : pr.near) {
    const Mover& m = movers_[static_cast<size_t>(i)];
    float ms = m.ps[0], mv = m.v0;
    const float hw = me_.halfWidth + m.halfWidth;
    for (int k = 1; k <= kSteps && (!hitAt || k < hitAt); ++k) {
      const float s = pr.s[k - 1], dk = path[k - 1];
      const bool brakes = m.brakes[k - 1] ||
                          (m.sensor && overlaps(ms + m.sensorFrom, ms + m.sensorTo, s - me_.halfLen, s + me_.halfLen) &&
                           overlaps(m.pd[k - 1] - m.sensorHalfWidth, m.pd[k - 1] + m.sensorHalfWidth,
                                    dk - me_.halfWidth, dk + me_.halfWidth));
      if (m.sensor) mv = brakes ? std::max(0.f, mv - kBrake * kStep) : std::min(m.cruise, mv + kRecover * kStep);
      ms = std::min(ms + mv * kStep, std::min(m.ps[k], m.waitAt));
      if (pr.s[k] >= joint && haveNext_ && ms < joint) break;  // moved ahead
      const bool solid = m.solid[k] || (k < kSteps && m.solid[k + 1]);
      if (!solid) continue;
      const float t = k * kStep;
      const float ds =
          std::max({std::min(ms, m.lo[k]) - pr.s[k], pr.s[k] - std::max(ms, m.hi[k]), 0.f}) - me_.halfLen - m.halfLen;
      const float dd = std::fabs(m.pd[k] - path[k]) - hw;
      if (ds < lengthMargin + 0.4f * t && dd < sideMargin + 0.04f * t) {
        hitAt = k;
        p.hits = i;
        break;
      }
      if (ds < lengthMargin + 0.4f * t + 4.f && dd < 0.8f) soft += (0.8f - std::max(dd, 0.f)) * 2.f;
    }
  }

  float cost = -pr.s[kSteps];
  if (hitAt) cost += 1e6f + (kSteps - hitAt) * 1e4f;
  if (scrapeAt) cost += 2e5f + (kSteps - scrapeAt) * 1e3f;
  cost += soft;
  cost += std::fabs(p.dNew - p.dHold) * 0.5f + (p.dNew != target_ ? 2.f : 0.f);
  cost += pr.brakeFor * 0.5f + (pr.coast ? 0.5f : 0.f);
  p.cost = cost;
  p.collides = hitAt != 0;
  p.hitAt = hitAt;
  p.endSpeed = pr.v[kSteps];
}

Autopilot::Plan Autopilot::bestPlan() {
  static constexpr float kSwitch[] = {0.f, 0.6f, 1.4f, 2.5f};
  static constexpr float kBrakes[] = {0.f, 0.4f, 1.f, 2.5f, 10.f};
  constexpr int kPedalPlans = 6;  // the brake times, then coasting
  profiles_.resize(kPedalPlans);
  for (int speed = 0; speed < kPedalPlans; ++speed) {
    Profile& pr = profiles_[static_cast<size_t>(speed)];
    pr.coast = speed == kPedalPlans - 1;
    pr.brakeFor = pr.coast ? 0.f : kBrakes[speed];
    prepare(pr);
  }
  Plan best;
  best.cost = INFINITY;
  for (float to : candidates_)
    for (float at : kSwitch) {
      if (std::fabs(to - target_) < 0.05f && at > 0.f) continue;
      for (size_t speed = 0; speed < profiles_.size(); ++speed) {
        Plan p;
        p.dHold = target_;
        p.dNew = to;
        p.switchAt = at;
        p.coast = profiles_[speed].coast;
        p.brakeFor = profiles_[speed].brakeFor;
        evaluate(p, profiles_[speed]);
        if (p.cost < best.cost) best = p;
      }
    }
  return best;
}

// The traffic car the headlight flash would reach now: the first thing along the ray.
int Autopilot::flashTarget() const {
  PathFollover* car = car_.get();
  auto hit = engine::PhysicsWorld::of(engine()).raycast(car->transform().position(), engine::kWorldForward);
  if (!hit) return -1;
  AIC* aic = hit->collider->object().root().get<AIC>();
  for (size_t i = 0; i < observed_.size(); ++i) {
    const Mover& m = observed_[i];
    if (m.car == aic && !m.ghost && !m.changing && m.hazard <= 0.f && m.s > me_.s && m.s < me_.s + 120.f)
      return static_cast<int>(i);
  }
  return -1;
}

void Autopilot::choose() {
  candidates_.clear();
  auto addLanes = [&](int lanes) {
    for (int i = 0; i < lanes; ++i) candidates_.push_back(laneOffset(lanes, i));
    const float edge = limitFor(lanes) - kEdgeMargin - 0.3f;
    candidates_.push_back(-edge);
    candidates_.push_back(edge);
  };
  addLanes(current_.lanes);
  if (haveNext_ && me_.s > current_.length - 200.f) addLanes(next_.lanes);
  candidates_.push_back(target_);
  std::sort(candidates_.begin(), candidates_.end());
  candidates_.erase(
      std::unique(candidates_.begin(), candidates_.end(), [](float a, float b) { return std::fabs(a - b) < 0.05f; }),
      candidates_.end());

  predictTraffic(-1, 0);
  Plan best = bestPlan();
  flashNow_ = false;
  // Held up: see whether asking the car ahead to make way, now or a little later (closer
  // up, or faster), would do better. A plan that counts on a later flash is taken only if
  // it stays safe for a while without one, as the flash may not reach that car then.
  const bool heldUp = best.collides || best.brakeFor > 0.f || best.endSpeed < cruiseKmh * kKmh - 1.5f;
  const int j = heldUp && flashWait_ <= 0.f ? flashTarget() : -1;
  if (j >= 0) {
    std::vector<Mover> without = movers_;
    static constexpr int kFlashSteps[] = {0, 7, 15};
    Plan chosen = best;
    int chosenStep = -1;
    std::vector<Mover> chosenMovers;
    for (int step : kFlashSteps) {
      predictTraffic(j, step);
      Plan p = bestPlan();
      if (p.cost < chosen.cost - 5.f) {
        chosen = p;
        chosenStep = step;
        chosenMovers = movers_;
      }
    }
    movers_.swap(without);
    if (chosenStep == 0) {
      best = chosen;
      flashNow_ = true;
      movers_.swap(chosenMovers);
    } else if (chosenStep > 0) {
      bestPlan();  // the pedal plans again, without the flash
      Plan check = chosen;
      for (const Profile& pr : profiles_)
        if (pr.brakeFor == chosen.brakeFor && pr.coast == chosen.coast) evaluate(check, pr);
      // Without the flash it must stay clear well past the moment of the flash, leaving
      // time to think again.
      if (!check.collides || check.hitAt > chosenStep + 20) best = chosen;
    }
  }
  plan_ = best;
  planAge_ = 0.f;
}

}  // namespace game
