// Physics step and ray cast on a road-sized scene: props and checkpoint triggers along
// 2 km of road, with a few cars (bodies) driving through them.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace {

using engine::vec3;

constexpr float kRoadLength = 2000.f;

// Fills a road with static props and moving cars; colliders is the total, cars included. Of the
// props a tenth become gates, and among the rest indexes divisible by 4 become spheres and the
// others turned boxes. With 200 and 20 there are 180 props: 18 gates about 111 m apart, 40 spheres
// and 122 boxes.
struct RoadScene {
  engine::Engine e;
  std::vector<engine::SceneObject*> cars;

  RoadScene(int colliders, int moving) {
    // The fixed seed repeats the same layout from run to run, so timings can be compared. Braced
    // lists evaluate left to right, which keeps the order of the draws fixed too.
    std::mt19937 rng(3);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int checkpoints = (colliders - moving) / 10;
    for (int i = 0; i < colliders - moving; ++i) {
      auto& o = e.create("prop" + std::to_string(i));
      auto& c = o.add<engine::Collider>();
      if (i < checkpoints) {  // a gate across the road
        o.transform().setPosition({0.f, 2.f, kRoadLength * i / checkpoints});
        c.size = {20.f, 4.f, 1.f};
        c.isTrigger = true;
      } else if (i % 4 == 0) {
        o.transform().setPosition({uni(-15, 15), 0.5f, uni(0, kRoadLength)});
        c.shape = engine::ColliderShape::Sphere;
        c.radius = uni(0.3f, 1.5f);
      } else {
        o.transform().setPosition({uni(-15, 15), 1.f, uni(0, kRoadLength)});
        o.transform().setEuler({0.f, uni(0, 360), 0.f});
        c.size = {uni(1, 4), uni(1, 3), uni(1, 4)};
      }
    }
    for (int i = 0; i < moving; ++i) {
      auto& car = e.create("car" + std::to_string(i));
      car.add<engine::Body>();
      // Four lanes at x = -6, -2, 2 and 6, with the cars spread evenly along the road: 20 cars
      // stand 100 m apart.
      car.transform().setPosition({-6.f + 4.f * (i % 4), 0.75f, kRoadLength * i / moving});
      auto& hull = car.createChild("hull");
      auto& c = hull.add<engine::Collider>();
      c.size = {2.f, 1.5f, 4.5f};
      cars.push_back(&car);
    }
  }

  // 25 m/s at the 50 Hz step, wrapping at the end of the road.
  void drive() {
    for (auto* car : cars) {
      vec3 p = car->transform().position();
      p.z += 0.5f;
      // Subtracting the length keeps the overshoot, so the spacing between cars survives the wrap:
      // 2000.5 becomes 0.5, while exactly 2000 stays.
      if (p.z > kRoadLength) p.z -= kRoadLength;
      car->transform().setPosition(p);
    }
  }
};

// The timed part covers moving the cars as well as the step. The counters are read after the loop
// and so show the state left by the last step.
void BM_PhysicsStep(benchmark::State& state) {
  RoadScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto& world = engine::PhysicsWorld::of(scene.e);
  for (auto _ : state) {
    scene.drive();
    world.physicsStep(scene.e);
  }
  state.counters["colliders"] = static_cast<double>(world.colliderCount());
  state.counters["pairs"] = static_cast<double>(world.pairCount());
}
BENCHMARK(BM_PhysicsStep)->Args({200, 20})->Args({1000, 50})->Unit(benchmark::kMicrosecond);

// A car looking ahead from inside its own collider.
void BM_Raycast(benchmark::State& state) {
  RoadScene scene(static_cast<int>(state.range(0)), 20);
  auto& world = engine::PhysicsWorld::of(scene.e);
  // Car 3 of 20 stands at x = 6, z = 300. drive() isn't called here, so the ray starts from the
  // same point each time.
  auto* car = scene.cars[3];
  int hits = 0;
  for (auto _ : state) {
    auto hit = world.raycast(car->transform().position(), {0.f, 0.f, 1.f}, INFINITY, false);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  // kAvgIterations divides the hits by the iteration count: 1 means every ray hit something, 0
  // that none did.
  state.counters["hitRate"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Raycast)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
