// The autopilot's traffic prediction: the traffic and the accident zones as they are now, and
// the next seconds of them by the traffic's own rules.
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

// ---- what is on it -------------------------------------------------------------------

// Where a car on the piece behind stands at curve parameter t (past 1) with its body
// laneOffset to the side, along this road and across it.
vec2 Autopilot::overrunPlace(float t, float laneOffset) const {
  const vec3 p = engine::pointOnPath(previous_.cps, t);
  const vec3 f = engine::pointOnPath(previous_.cps, t + 0.01f) - p;
  const vec3 right = engine::safeNormalize(vec3(f.z, 0.f, -f.x));
  return current_.project(p + right * laneOffset);
}

void Autopilot::gatherTraffic() {
  observed_.clear();
  for (AIC* car : engine().findAll<AIC>()) {
    GetPath* on = car->myRoad.get();
    const Line* line = on == current_.piece ? &current_ : (haveNext_ && on == next_.piece ? &next_ : nullptr);
    // On the piece behind, a car is moved ahead at its next step, unless it has already
    // run past that piece's end: then it drives on until the piece is put away.
    if (havePrevious_ && on == previous_.piece && car->percent >= 1.f) line = &previous_;
    engine::SceneObject* body = car->object().child(0);
    if (!line || !body) continue;
    Mover m;
    m.car = car;
    m.s = line->start + line->distanceAt(car->percent);
    if (line == &previous_) {
      // Past its line's end a car follows the curve's continuation, which bends away
      // from the road: its track is worked out from that curve.
      m.overrun = true;
      m.percent0 = car->percent;
      m.s = m.s0 = overrunPlace(m.percent0, 0.f).x;
    }
    // Far ahead or far behind, a car cannot come near within the horizon.
    if (m.s > me_.s + 300.f || m.s < me_.s - 120.f) continue;
    m.d = car->LaneOffset;
    m.v = m.v0 = car->speed * car->speedFactor();
    m.cruise = car->startSpeed;
    m.waitAt = haveNext_ ? current_.length + next_.length : kNoRoad;
    if (car->speedFactor() == 0.f) m.cruise = 0.f;  // waiting for the road to move on
    if (auto* hull = body->get<engine::Collider>()) {
      m.halfLen = hull->size.z * 0.5f;
      m.halfWidth = hull->size.x * 0.5f;
      m.ghost = !hull->enabled();
    }
    if (AIFrontTrigger* front = car->ug.get()) {
      if (auto* c = front->object().get<engine::Collider>()) {
        m.sensorFrom = c->center.z - c->size.z * 0.5f;
        m.sensorTo = c->center.z + c->size.z * 0.5f;
        m.sensorHalfWidth = c->size.x * 0.5f;
      }
      m.braking = front->braking();
      m.sensor = front->car() == car;
    }
    if (AiRightTrigger* right = car->myRight.get()) {
      if (auto* c = right->object().get<engine::Collider>()) {
        m.rightFrom = c->center.x - c->size.x * 0.5f;
        m.rightTo = c->center.x + c->size.x * 0.5f;
        m.rightHalfLen = c->size.z * 0.5f;
      }
      // A body switched off inside the volume leaves it without a word: the count can
      // stay up, and the car then answers every request with its hazards.
      m.sawCar = right->carCount != 0;
    }
    m.lanes = on->laner;
    m.lane = car->lane();
    for (int i = 0; i < 4; ++i) m.laneOffsets[i] = laneOffset(m.lanes, i);
    m.dTarget = car->desiredOffset();
    m.changing = car->isChangingLane();
    m.hazard = car->hazardTimeLeft();
    observed_.push_back(m);
  }
  // The prediction keeps sets of cars in 32-bit masks: the nearest 32 are plenty.
  if (observed_.size() > 32) {
    std::sort(observed_.begin(), observed_.end(),
              [&](const Mover& a, const Mover& b) { return std::fabs(a.s - me_.s) < std::fabs(b.s - me_.s); });
    observed_.resize(32);
  }
}

void Autopilot::gatherZones() {
  blocks_.clear();
  for (engine::SceneObject* zone : engine().findAllWithTag(tags::AccidentZone)) {
    auto* c = zone->get<engine::Collider>();
    GetPath* piece = zone->getInParent<GetPath>();
    if (!c || !c->enabled() || !piece) continue;
    const Line* line = piece == current_.piece ? &current_ : (haveNext_ && piece == next_.piece ? &next_ : nullptr);
    if (!line) continue;
    // The zone's footprint, cut into one-metre slices along the road: a zone on a curving
    // piece lies across the lanes at a slant.
    const engine::WorldShape w = c->worldShape();
    const int across = 6;
    const int along = std::max(2, static_cast<int>(std::ceil(w.halfExtents.z * 4.f)));
    std::vector<vec2> pts;
    for (int i = 0; i <= across; ++i)
      for (int j = 0; j <= along; ++j) {
        const vec3 local(w.halfExtents.x * (2.f * i / across - 1.f), 0.f, w.halfExtents.z * (2.f * j / along - 1.f));
        pts.push_back(line->project(w.center + w.rotation * local));
      }
    float lo = INFINITY, hi = -INFINITY;
    for (const vec2& p : pts) {
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
    }
    for (float s0 = lo; s0 < hi; s0 += 1.f) {
      Block b{s0, std::min(s0 + 1.f, hi), INFINITY, -INFINITY};
      for (const vec2& p : pts)
        if (p.x >= s0 - 0.5f && p.x <= b.s1 + 0.5f) {
          b.d0 = std::min(b.d0, p.y);
          b.d1 = std::max(b.d1, p.y);
        }
      if (b.d0 <= b.d1) blocks_.push_back(b);
    }
  }
}

// ---- what the traffic will do --------------------------------------------------------

// The traffic's own rules, stepped forward: each car brakes hard for whatever is in its
// front sensor and recovers toward its cruising speed otherwise; a car that runs up behind
// another asks it to make way, and that one moves a lane right (its body not solid until it
// gets there) or puts its hazards on (not solid for most of four seconds). The car seen
// ahead keeps the one behind braking as long as it is inside the sensor, solid or not.
// Whether the player's car is in the way of a lane change is judged as if it held its
// lane and speed.
void Autopilot::predictTraffic(int flashed, int flashStep) {
  movers_ = observed_;
  const size_t n = movers_.size();
  const float dt = kStep;
  std::vector<uint32_t> solidIn(n, 0);  // solid cars inside each sensor at the last step
  std::vector<int> aiCar(n, -1);        // the car each sensor remembers
  std::vector<bool> aiAhead(n, false);

  auto inSensor = [&](const Mover& m, float s0, float s1, float d0, float d1) {
    return m.sensor && overlaps(m.s + m.sensorFrom, m.s + m.sensorTo, s0, s1) &&
           overlaps(m.d - m.sensorHalfWidth, m.d + m.sensorHalfWidth, d0, d1);
  };
  auto carInSensor = [&](size_t i, size_t j) {
    const Mover& o = movers_[j];
    return inSensor(movers_[i], o.s - o.halfLen, o.s + o.halfLen, o.d - o.halfWidth, o.d + o.halfWidth);
  };
  // The accident zones. (Braking for the player depends on the plan: see evaluate.)
  auto zoneInSensor = [&](size_t i) {
    const Mover& m = movers_[i];
    for (const Block& b : blocks_)
      if (inSensor(m, b.s0, b.s1, b.d0, b.d1)) return true;
    return false;
  };
  auto rightTaken = [&](size_t j, float tNow) {
    const Mover& m = movers_[j];
    if (m.sawCar) return true;
    const float r0 = m.d + m.rightFrom, r1 = m.d + m.rightTo;
    for (size_t k = 0; k < n; ++k) {
      const Mover& o = movers_[k];
      if (k == j || o.ghost) continue;
      if (overlaps(r0, r1, o.d - o.halfWidth, o.d + o.halfWidth) &&
          overlaps(m.s - m.rightHalfLen, m.s + m.rightHalfLen, o.s - o.halfLen, o.s + o.halfLen))
        return true;
    }
    const float ms = me_.s + me_.v * tNow, md = target_;
    return overlaps(r0, r1, md - me_.halfWidth, md + me_.halfWidth) &&
           overlaps(m.s - m.rightHalfLen, m.s + m.rightHalfLen, ms - me_.halfLen, ms + me_.halfLen);
  };
  auto makeWay = [&](size_t j, float tNow) {
    Mover& m = movers_[j];
    if (m.changing || m.hazard > 0.f) return;
    m.ghost = true;
    if (m.lane < m.lanes - 1 && !rightTaken(j, tNow)) {
      m.changing = true;
      ++m.lane;
      m.dTarget = m.laneOffsets[m.lane];
    } else {
      m.hazard = kHazards;
    }
  };

  for (size_t i = 0; i < n; ++i) {
    Mover& m = movers_[i];
    for (size_t j = 0; j < n; ++j)
      if (j != i && !movers_[j].ghost && carInSensor(i, j)) solidIn[i] |= 1u << j;
    if (AIFrontTrigger* front = m.car->ug.get()) {
      for (size_t j = 0; j < n; ++j)
        if (movers_[j].car == front->carAhead()) aiCar[i] = static_cast<int>(j);
      aiAhead[i] = front->HaveAiInFront;
    }
  }
  // The headlight flash reaches its car at the next frame.
  if (flashed >= 0 && flashStep == 0) makeWay(static_cast<size_t>(flashed), 0.f);
  auto record = [&](Mover& m, int k) {
    if (m.overrun) {
      const vec2 at = overrunPlace(m.percent0 + (m.s - m.s0) / std::max(previous_.length, 1.f), m.d);
      m.ps[k] = at.x;
      m.pd[k] = at.y;
    } else {
      m.ps[k] = m.s;
      m.pd[k] = m.d;
    }
    m.pv[k] = m.v;
    m.solid[k] = !m.ghost;
    m.brakes[k] = m.braking;
  };
  for (Mover& m : movers_) record(m, 0);
  std::vector<bool> brake(n);
  for (int k = 1; k <= kSteps; ++k) {
    const float t = (k - 1) * dt;
    if (flashed >= 0 && flashStep > 0 && k - 1 == flashStep) makeWay(static_cast<size_t>(flashed), t);
    // Sensors first, as the physics step comes before the cars' frame steps.
    for (size_t i = 0; i < n; ++i) {
      if (aiCar[i] >= 0 && !carInSensor(i, static_cast<size_t>(aiCar[i]))) {
        aiCar[i] = -1;
        aiAhead[i] = false;
      }
      uint32_t now = 0;
      for (size_t j = 0; j < n; ++j)
        if (j != i && !movers_[j].ghost && carInSensor(i, j)) now |= 1u << j;
      const uint32_t entered = now & ~solidIn[i];
      solidIn[i] = now;
      for (size_t j = 0; j < n; ++j)
        if (entered & (1u << j)) {
          aiCar[i] = static_cast<int>(j);
          if (movers_[j].s > movers_[i].s) {
            aiAhead[i] = true;
            makeWay(j, t);
          }
        }
      brake[i] = aiAhead[i] || zoneInSensor(i) || (k == 1 && movers_[i].braking);
      // Whether a car keeps braking for one it has slid into hangs on fine details.
      if (movers_[i].unsureFrom < 0 && aiCar[i] >= 0) movers_[i].unsureFrom = k - 1;
    }
    for (size_t i = 0; i < n; ++i) {
      Mover& m = movers_[i];
      m.braking = brake[i];
      if (m.sensor) {  // without it nothing changes the car's speed
        if (m.braking)
          m.v = std::max(0.f, m.v - kBrake * dt);
        else
          m.v = std::min(m.cruise, m.v + kRecover * dt);
      }
      m.s = std::min(m.s + m.v * dt, m.waitAt);
      if (m.changing) {
        if (m.d == m.dTarget) {
          m.changing = false;
          m.ghost = false;
        } else {
          m.d = engine::moveToward(m.d, m.dTarget, kLaneChange * dt);
        }
      } else {
        m.d = m.dTarget;
      }
      if (m.hazard > 0.f) {
        m.hazard -= dt;
        if (m.hazard < 0.5f) m.ghost = false;
      }
      if (m.ghost && !m.changing && m.hazard <= 0.f) m.ghost = false;
      record(m, k);
    }
  }
  // A car the player may be passing through while it is not solid: where it is once solid
  // again decides everything. If by then its braking is in doubt (it has a car in its
  // sensor), allow for anything between stopping and not braking at all.
  for (Mover& m : movers_) {
    const int from = m.solid[0] ? -1 : m.unsureFrom;
    float fast = 0.f, v = 0.f, stop = 0.f;
    for (int k = 0; k <= kSteps; ++k) {
      m.lo[k] = m.hi[k] = m.ps[k];
      if (from < 0 || k < from) continue;
      if (k == from) {
        fast = m.ps[k];
        v = m.pv[k];
        stop = m.ps[k] + (m.sensor ? v * v / (2.f * kBrake) : kNoRoad);
      } else {
        if (m.sensor) v = std::min(std::max(v, m.cruise), v + kRecover * dt);
        fast = std::min(fast + v * dt, m.waitAt);
      }
      m.lo[k] = std::min(m.ps[k], stop);
      m.hi[k] = std::max(m.ps[k], fast);
    }
  }
}

}  // namespace game
