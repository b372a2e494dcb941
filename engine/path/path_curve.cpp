#include "engine/path/path_curve.h"

#include <cmath>

namespace engine {
namespace {

// Evaluates the curve over n points read through get(i) (0-based).
template <class Get>
vec3 evaluate(size_t n, const Get& get, float t) {
  if (n == 0) return vec3(0.f);
  if (n == 1) return get(0);
  const int s = static_cast<int>(n) - 1;  // sections
  const vec3 first = get(0);
  const vec3 last = get(n - 1);
  const vec3 d0 = first - last;
  const bool closed = glm::dot(d0, d0) < 1e-10f;

  // Extended list Q0..Qn+1: Qi = P(i-1) for i = 1..n, mirrored or wrapped ends.
  auto q = [&](int i) -> vec3 {
    if (i <= 0) {
      if (closed) return get(n - 2);
      return first + (first - get(1));
    }
    if (i >= static_cast<int>(n) + 1) {
      if (closed) return get(1);
      return last + (last - get(n - 2));
    }
    return get(static_cast<size_t>(i - 1));
  };

  float ts = t * static_cast<float>(s);
  int k = std::min(static_cast<int>(std::floor(ts)), s - 1);
  if (k < 0) k = 0;  // negative t: extend the first section instead of reading out of range
  const float u = ts - static_cast<float>(k);
  const vec3 a = q(k), b = q(k + 1), c = q(k + 2), d = q(k + 3);
  const float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((-a + 3.f * b - 3.f * c + d) * u3 + (2.f * a - 5.f * b + 4.f * c - d) * u2 + (-a + c) * u + 2.f * b);
}

template <class Get>
float length(size_t n, const Get& get) {
  if (n < 2) return 0.f;
  const size_t m = 20 * n;
  vec3 prev = evaluate(n, get, 0.f);
  float sum = 0.f;
  for (size_t i = 1; i <= m; ++i) {
    vec3 p = evaluate(n, get, static_cast<float>(i) / static_cast<float>(m));
    sum += glm::length(p - prev);
    prev = p;
  }
  return sum;
}

struct SpanGet {
  std::span<const vec3> pts;
  vec3 operator()(size_t i) const { return pts[i]; }
};

struct ObjectGet {
  const ControlPoints& pts;
  vec3 operator()(size_t i) const {
    SceneObject* o = pts[i].get();
    return o ? o->transform().position() : vec3(0.f);
  }
};

}  // namespace

vec3 pointOnPath(std::span<const vec3> points, float t) { return evaluate(points.size(), SpanGet{points}, t); }
vec3 pointOnPath(const ControlPoints& points, float t) { return evaluate(points.size(), ObjectGet{points}, t); }

float pathLength(std::span<const vec3> points) { return length(points.size(), SpanGet{points}); }
float pathLength(const ControlPoints& points) { return length(points.size(), ObjectGet{points}); }

void putOnPath(SceneObject& object, std::span<const vec3> points, float t) {
  object.transform().setPosition(pointOnPath(points, t));
}
void putOnPath(SceneObject& object, const ControlPoints& points, float t) {
  object.transform().setPosition(pointOnPath(points, t));
}

}  // namespace engine
