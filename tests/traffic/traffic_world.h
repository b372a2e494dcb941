#pragma once
// A laid road chain (no player) for traffic cars to drive on.
#include "engine/core/engine.h"
#include "game/driving/RoadEngine.h"
#include "game/traffic/AIC.h"
#include "support/road_fixture.h"

namespace traffic_test {

struct World {
  engine::Engine e;
  test_support::RoadScene s;

  explicit World(int lanes = 3, uint64_t seed = 1) : e(engine::EngineConfig{seed, ""}) {
    test_support::RoadSetup setup;
    setup.lanes = lanes;
    s = test_support::buildRoadScene(e, setup);
    e.runFrame(test_support::kFrame);  // the chain is laid: current at the origin, next at z = 500
  }

  // An active car; it starts (and takes a random lane) on the next frame.
  test_support::TrafficCar car(const std::string& name, float z, float speed, float x = 0.f) {
    return test_support::makeTrafficCar(e, name, engine::vec3(x, 0.f, z), speed, speed, true);
  }
  void frames(int n) { test_support::runFrames(e, n); }
  // Frame by frame until done() holds, at most `limit` frames; the frames it took.
  template <class F>
  int until(F done, int limit) {
    for (int i = 1; i <= limit; ++i) {
      e.runFrame(test_support::kFrame);
      if (done()) return i;
    }
    return -1;
  }
};

// Puts a started car into a lane and lets the body settle there.
inline void putInLane(World& w, game::AIC& car, int lane) {
  car.laneoffseter(lane, car.myRoad->laner);
  w.frames(1);
}

}  // namespace traffic_test
