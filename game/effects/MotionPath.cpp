#include "game/effects/MotionPath.h"

#include <algorithm>

#include "engine/path/path_curve.h"

namespace game {

using engine::vec3;

void MotionPath::Init() {
  if (controlPoints.size() < 2) controlPoints = {vec3(0.f, 0.f, -5.f), vec3(0.f, 0.f, 5.f)};
  Rebuild();
}

void MotionPath::Rebuild() {
  uvLUT.clear();
  xLUT.clear();
  yLUT.clear();
  zLUT.clear();
  uvLUT.addKey(0.f, 0.f);
  uvLUT.addKey(1.f, 1.f);
  built_ = true;
  looping = false;
  if (controlPoints.size() < 2) return;

  samples = std::max(samples, 2);
  const int steps = static_cast<int>(controlPoints.size() - 1) * samples;  // b = 1 / steps
  const float total = length();
  vec3 prev = controlPoints.front();
  float sum = 0.f;
  for (int i = 1; i < steps; ++i) {
    // t from the index rather than by repeated adding, so the walk stops exactly short of 1.
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    const vec3 p = engine::pointOnPath(controlPoints, t);
    sum += glm::length(p - prev);
    // A path of coincident points has no length to normalise by: its table stays t = uv.
    if (total > 0.f) uvLUT.addKey(sum / total, t);
    const vec3 d = engine::safeNormalize(p - prev);
    xLUT.addKey(t, d.x);
    yLUT.addKey(t, d.y);
    zLUT.addKey(t, d.z);
    prev = p;
  }

  const vec3 first = controlPoints.front(), last = controlPoints.back();
  const vec3 gap = first - last;
  if (glm::dot(gap, gap) < 1e-10f) {
    // A loop closes on itself: both ends face the way the last stretch runs into the start.
    looping = true;
    const vec3 d = engine::safeNormalize(engine::pointOnPath(controlPoints, 1.f) - prev);
    for (float t : {0.f, 1.f}) {
      xLUT.addKey(t, d.x);
      yLUT.addKey(t, d.y);
      zLUT.addKey(t, d.z);
    }
  }
}

float MotionPath::length() const { return engine::pathLength(controlPoints); }

vec3 MotionPath::centerPoint() const {
  if (controlPoints.empty()) return vec3(0.f);
  vec3 sum(0.f);
  for (const vec3& p : controlPoints) sum += p;
  return sum / static_cast<float>(controlPoints.size());
}

float MotionPath::NormalizedUV(float uv) const { return uvLUT.evaluate(uv); }

vec3 MotionPath::PointOnPath(float uv) const {
  return transform().transformPoint(engine::pointOnPath(controlPoints, uv));
}

vec3 MotionPath::PointOnNormalizedPath(float uv) const { return PointOnPath(NormalizedUV(uv)); }

vec3 MotionPath::localDirection(float t) const { return vec3(xLUT.evaluate(t), yLUT.evaluate(t), zLUT.evaluate(t)); }

vec3 MotionPath::NormalOnPath(float uv) const { return transform().transformDirection(localDirection(uv)); }

vec3 MotionPath::NormalOnNormalizedPath(float uv) const { return NormalOnPath(NormalizedUV(uv)); }

}  // namespace game
