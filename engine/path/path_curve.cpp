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
  float ts = t * static_cast<float>(s);
  int k = std::min(static_cast<int>(std::floor(ts)), s - 1);
  if (k < 0) k = 0;  // negative t: extend the first section instead of reading out of range
  const float u = ts - static_cast<float>(k);

  // Section k runs from P[k] to P[k+1]; its outer neighbours come from the extended list,
  // whose ends mirror their neighbour, or wrap when the path is closed.
  auto closed = [&] {
    vec3 d = get(0) - get(n - 1);
    return glm::dot(d, d) < 1e-10f;
  };
  const vec3 b = get(static_cast<size_t>(k));
  const vec3 c = get(static_cast<size_t>(k + 1));
  vec3 a, d;
  if (k > 0)
    a = get(static_cast<size_t>(k - 1));
  else
    a = closed() ? get(n - 2) : b + (b - c);
  if (k + 2 <= s)
    d = get(static_cast<size_t>(k + 2));
  else
    d = closed() ? get(1) : c + (c - b);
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

// World positions of recently evaluated control-point lists. An entry is used only while
// no transform anywhere has changed since it was read and the list names the same objects,
// so it never serves a position that has moved.
struct CachedPath {
  const ControlPoints* list = nullptr;
  uint64_t epoch = ~uint64_t{0};
  std::vector<std::pair<uint32_t, uint32_t>> ids;
  std::vector<vec3> positions;
};

const std::vector<vec3>& cachedPositions(const ControlPoints& points) {
  thread_local CachedPath cache[8];
  thread_local unsigned nextSlot = 0;
  const uint64_t epoch = Transform::epoch();
  auto sameObjects = [&](const CachedPath& c) {
    if (c.ids.size() != points.size()) return false;
    for (size_t i = 0; i < points.size(); ++i)
      if (c.ids[i].first != points[i].slot() || c.ids[i].second != points[i].generation()) return false;
    return true;
  };
  thread_local unsigned lastHit = 0;
  if (CachedPath& last = cache[lastHit]; last.list == &points && last.epoch == epoch && sameObjects(last))
    return last.positions;
  for (unsigned i = 0; i < 8; ++i)
    if (cache[i].list == &points && cache[i].epoch == epoch && sameObjects(cache[i])) {
      lastHit = i;
      return cache[i].positions;
    }
  lastHit = nextSlot++ % 8;
  CachedPath& c = cache[lastHit];
  c.list = &points;
  c.epoch = epoch;
  c.ids.clear();
  for (const auto& r : points) c.ids.emplace_back(r.slot(), r.generation());
  readControlPoints(points, c.positions);
  return c.positions;
}

}  // namespace

void readControlPoints(const ControlPoints& points, std::vector<vec3>& out) {
  out.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    SceneObject* o = points[i].get();
    out[i] = o ? o->transform().position() : vec3(0.f);
  }
}

vec3 pointOnPath(std::span<const vec3> points, float t) { return evaluate(points.size(), SpanGet{points}, t); }
vec3 pointOnPath(const ControlPoints& points, float t) {
  const auto& p = cachedPositions(points);
  return evaluate(p.size(), SpanGet{p}, t);
}

float pathLength(std::span<const vec3> points) { return length(points.size(), SpanGet{points}); }
float pathLength(const ControlPoints& points) {
  std::vector<vec3> p;
  readControlPoints(points, p);
  return length(p.size(), SpanGet{p});
}

void putOnPath(SceneObject& object, std::span<const vec3> points, float t) {
  object.transform().setPosition(pointOnPath(points, t));
}
void putOnPath(SceneObject& object, const ControlPoints& points, float t) {
  object.transform().setPosition(pointOnPath(points, t));
}

}  // namespace engine
