#include "game/scenes/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/path/path_curve.h"
#include "engine/physics/physics.h"
#include "game/core/ObjectNames.h"
#include "game/driving/GetPath.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RoadEngine.h"
#include "game/traffic/AIC.h"
#include "game/traffic/AIFrontTrigger.h"
#include "game/traffic/AiRightTrigger.h"

namespace game {

using engine::vec2;
using engine::vec3;

namespace {

constexpr int kSamples = 100;            // samples of a piece's line (about 5 m apart)
constexpr float kKmh = 1.f / 3.6f;       // km/h to m/s
constexpr float kFloorMs = 10.f * kKmh;  // the car's floor speed
constexpr float kLaneChange = AIC::kLaneChangeSpeed;
constexpr float kHazards = AIC::kHazardSeconds;
constexpr float kBrake = AIFrontTrigger::kBrake;
constexpr float kRecover = AIFrontTrigger::kRecover;
constexpr float kGain = 4.f;         // lateral speed per metre off the target, 1/s
constexpr float kEdgeMargin = 0.5f;  // kept inside the road limit
constexpr float kNoRoad = 1e9f;

// Road limit by lane count, as the car's limiter has it.
float limitFor(int lanes) { return lanes == 4 ? 6.75f : lanes == 3 ? 5.f : 3.f; }

bool overlaps(float a0, float a1, float b0, float b1) { return a0 < b1 && b0 < a1; }

}  // namespace

// ---- the road ------------------------------------------------------------------------

void Autopilot::Line::build(GetPath& p, float from) {
  start = from;
  lanes = p.laner;
  engine::readControlPoints(p.Path, scratch);
  // Pieces only ever move as a whole (the world is recentred now and then): the samples
  // are shifted along instead of worked out again.
  bool same = piece == &p && scratch.size() == cps.size() && !cps.empty();
  for (size_t i = 1; same && i < cps.size(); ++i)
    same = glm::length((scratch[i] - scratch[0]) - (cps[i] - cps[0])) < 1e-3f;
  if (same) {
    const vec3 delta = scratch[0] - cps[0];
    if (delta != vec3(0.f))
      for (vec3& q : pts) q += delta;
    cps.swap(scratch);
    return;
  }
  piece = &p;
  cps = scratch;
  pts.resize(kSamples + 1);
  arc.resize(kSamples + 1);
  for (int i = 0; i <= kSamples; ++i) pts[i] = engine::pointOnPath(cps, static_cast<float>(i) / kSamples);
  arc[0] = 0.f;
  for (int i = 1; i <= kSamples; ++i) arc[i] = arc[i - 1] + glm::length(pts[i] - pts[i - 1]);
  length = arc[kSamples];
}

float Autopilot::Line::distanceAt(float t) const {
  if (arc.size() < 2) return 0.f;
  const float x = t * kSamples;
  int i = std::clamp(static_cast<int>(std::floor(x)), 0, kSamples - 1);
  return arc[i] + (x - static_cast<float>(i)) * (arc[i + 1] - arc[i]);
}

vec2 Autopilot::Line::project(const vec3& p, vec3* rightOut) const {
  float best = INFINITY;
  vec2 out(0.f);
  for (int i = 0; i < kSamples; ++i) {
    const vec3 a = pts[i], b = pts[i + 1];
    const vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 1e-8f) continue;
    float u = glm::dot(ap, ab) / len2;
    // Before the first sample and past the last the line runs straight on.
    if (i > 0) u = std::max(u, 0.f);
    if (i < kSamples - 1) u = std::min(u, 1.f);
    const vec2 q = ap - ab * u;
    const float dist = glm::dot(q, q);
    if (dist < best) {
      best = dist;
      const float len = std::sqrt(len2);
      const vec2 right(ab.y / len, -ab.x / len);
      out = vec2(start + arc[i] + u * (arc[i + 1] - arc[i]), glm::dot(q, right));
      if (rightOut) *rightOut = vec3(right.x, 0.f, right.y);
    }
  }
  return out;
}

float Autopilot::laneOffset(int lanes, int lane) const {
  // The traffic drivers' own lane table: lanes are where the other cars drive.
  static constexpr float k2[] = {-1.7f, 1.7f};
  static constexpr float k3[] = {-3.4f, 0.f, 3.4f};
  static constexpr float k4[] = {-5.15f, -1.6f, 1.6f, 5.15f};
  if (lanes == 3) return k3[std::clamp(lane, 0, 2)];
  if (lanes == 4) return k4[std::clamp(lane, 0, 3)];
  return k2[std::clamp(lane, 0, 1)];
}

float Autopilot::roadLimitAt(float s) const {
  const float here = limitFor(current_.lanes);
  if (!haveNext_) return here;
  // The car takes the next piece's limit a few metres before the joint.
  const float joint = current_.length;
  if (s > joint + 4.f) return limitFor(next_.lanes);
  if (s > joint - 8.f) return std::min(here, limitFor(next_.lanes));
  return here;
}

bool Autopilot::buildRoad() {
  RoadEngine* road = road_.get();
  PathFollover* car = car_.get();
  if (!road || !car || !road->CurrentRoad || car->myPath.empty()) return false;
  current_.build(*road->CurrentRoad, 0.f);
  haveNext_ = havePrevious_ = false;
  if (GetPath* prev = road->PreviousRoad.get(); prev && prev->object().activeInHierarchy()) {
    previous_.build(*prev, 0.f);
    previous_.start = -previous_.length;  // known once built
    havePrevious_ = true;
  }
  if (GetPath* next = road->NextRoad.get()) {
    next_.build(*next, current_.length);
    haveNext_ = true;
  }
  me_.v = car->Speed * kKmh;
  const vec2 at = current_.project(car->transform().position(), &roadRight_);
  me_.s = at.x;
  me_.d = at.y;
  if (haveNext_ && me_.s > current_.length) {
    const vec2 on = next_.project(car->transform().position(), &roadRight_);
    me_.s = on.x;
    me_.d = on.y;
  }
  if (auto* hull = car->object().get<engine::Collider>()) {
    me_.halfLen = hull->size.z * 0.5f;
    me_.halfWidth = hull->size.x * 0.5f;
  }
  return true;
}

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

// ---- the controls --------------------------------------------------------------------

void Autopilot::steer() {
  PathFollover* car = car_.get();
  if (planAge_ >= plan_.switchAt) target_ = plan_.dNew;
  const float v = me_.v;
  float tilt = 0.f;
  if (v > 0.5f) {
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
  if (brake != braking_) {
    if (brake)
      controls->BrakePressed();
    else
      controls->BrakeReleased();
    braking_ = brake;
  }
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
  planAge_ += clock().dt();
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
