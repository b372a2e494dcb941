// Path evaluation is on the hot path: the player car samples its driving line about 105
// times a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/path/path_curve.h"

using namespace engine;

namespace {

std::vector<vec3> sixPoints() { return {{0, 0, 0}, {2, 0, 100}, {-3, 1, 200}, {4, 0, 300}, {0, 2, 400}, {1, 0, 500}}; }

void BM_PointOnPathPoints(benchmark::State& state) {
  auto pts = sixPoints();
  float t = 0.f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pointOnPath(pts, t));
    t += 0.0137f;
    if (t > 1.f) t -= 1.f;
  }
}
BENCHMARK(BM_PointOnPathPoints);

struct RoadFixture {
  Engine e;
  ControlPoints pts;
  RoadFixture() {
    SceneObject& road = e.create("Road");
    road.transform().setPosition({0, 0, 500});
    SceneObject& line = road.createChild("Line");
    int i = 0;
    for (const vec3& p : sixPoints()) {
      SceneObject& c = line.createChild("P" + std::to_string(i++));
      c.transform().setLocalPosition(p);
      pts.emplace_back(c);
    }
  }
};

void BM_PointOnPathObjects(benchmark::State& state) {
  RoadFixture f;
  float t = 0.f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pointOnPath(f.pts, t));
    t += 0.0137f;
    if (t > 1.f) t -= 1.f;
  }
}
BENCHMARK(BM_PointOnPathObjects);

// The car's nearest-sample search: 101 samples in single-precision 0.01 steps.
void BM_NearestSample101(benchmark::State& state) {
  RoadFixture f;
  vec3 car(1.f, 0.f, 760.f);
  for (auto _ : state) {
    float best = 0.f, bestD = INFINITY;
    for (float t = 0.f; t < 1.f; t += 0.01f) {
      vec3 d = pointOnPath(f.pts, t) - car;
      float dd = glm::dot(d, d);
      if (dd < bestD) {
        bestD = dd;
        best = t;
      }
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_NearestSample101);

}  // namespace

namespace {

// The same search with the control points read once for the whole search, as the car does.
void BM_NearestSample101ReadOnce(benchmark::State& state) {
  RoadFixture f;
  vec3 car(1.f, 0.f, 760.f);
  std::vector<vec3> pts;
  for (auto _ : state) {
    readControlPoints(f.pts, pts);
    float best = 0.f, bestD = INFINITY;
    for (float t = 0.f; t < 1.f; t += 0.01f) {
      vec3 d = pointOnPath(pts, t) - car;
      float dd = glm::dot(d, d);
      if (dd < bestD) {
        bestD = dd;
        best = t;
      }
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_NearestSample101ReadOnce);

}  // namespace
