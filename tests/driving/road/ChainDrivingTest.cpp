// The real player car driving the chain with traffic: pieces hand over and recentre, the
// rewards follow the distance, and traffic stays on the current or next piece, following its
// piece when the world moves back and being recycled ahead once left behind.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "game/driving/GetPath.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RoadEngine.h"
#include "game/traffic/AIC.h"
#include "support/road_fixture.h"

using namespace test_support;

TEST(ChainDriving, PlayerAndTrafficKeepToTheChainForThreeMinutes) {
  engine::Engine e(engine::EngineConfig{11, ""});
  RoadSetup setup;
  setup.quality = 0;
  setup.trafficCars = 6;
  RoadScene s = buildRoadScene(e, setup);
  for (auto& car : s.cars) car.aic->SpeedLimits = {14.f, 20.f};
  auto& player = makePlayerCar(e, engine::vec3(0.f, 0.f, 5.f), /*drives=*/true);
  auto* pf = player.get<game::PathFollover>();
  pf->MotorInput = 1.f;
  // A ghost of a car: this run is about the chain, not about crashing into traffic.
  player.get<engine::Collider>()->setEnabled(false);

  std::set<std::string> plates;
  float lowestZ = 1e9f, highestZ = -1e9f;
  for (int f = 0; f < 60 * 180; ++f) {
    e.runFrame(kFrame);
    game::RoadEngine& road = *s.road;
    float z = player.transform().position().z;
    lowestZ = std::min(lowestZ, z);
    highestZ = std::max(highestZ, z);
    if (f < 10 || f % 5) continue;
    for (auto& car : s.cars) {
      game::AIC& aic = *car.aic;
      ASSERT_TRUE(aic.myRoad.get() == road.CurrentRoad.get() || aic.myRoad.get() == road.NextRoad.get())
          << "frame " << f << " " << car.root->name();
      float along = car.root->transform().position().z - aic.myRoad->transform().position().z;
      ASSERT_GE(along, -1.f) << "frame " << f;
      ASSERT_LE(along, 501.f) << "frame " << f;
      plates.insert(car.plate->text);
    }
  }

  const float km = s.road->mydistance;
  const int pieces = static_cast<int>(km / 0.5f);
  EXPECT_GT(km, 4.f);
  EXPECT_EQ(e.store().getInt("Budget"), 120 * pieces);
  EXPECT_FLOAT_EQ(e.store().getFloat("Driven"), km);
  EXPECT_FLOAT_EQ(e.store().getFloat("drived"), km);
  EXPECT_EQ(s.road->totalPTS, 100 * pieces);
  // The world is kept near the origin: the car never gets a whole piece away.
  EXPECT_GT(lowestZ, -500.f);
  EXPECT_LT(highestZ, 500.f);
  EXPECT_GT(plates.size(), 6u) << "cars left behind come back with new plates";
}
