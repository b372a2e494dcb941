// The autopilot's road model: the driving lines of the pieces around the car, their lanes and
// limits, and places along and across them.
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

}  // namespace game
