// Front and right sensors: braking for what is ahead, making way, counting the lane beside.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/physics.h"
#include "game/driving/GetPath.h"
#include "game/traffic/AIFrontTrigger.h"
#include "game/traffic/AiRightTrigger.h"
#include "game/traffic/TrafficSignal.h"
#include "traffic_world.h"

using traffic_test::putInLane;
using traffic_test::World;

TEST(AIFrontTrigger, BrakesBehindASlowerCarWhileItMovesRightThenRecovers) {
  World w;
  auto rear = w.car("Rear", 100.f, 20.f);
  auto slow = w.car("Slow", 125.f, 8.f);
  w.frames(1);
  putInLane(w, *rear.aic, 1);
  putInLane(w, *slow.aic, 1);

  ASSERT_GT(w.until([&] { return rear.front->HaveAiInFront; }, 240), 0);
  EXPECT_TRUE(rear.front->braking());
  EXPECT_EQ(rear.front->carAhead(), slow.aic);
  EXPECT_TRUE(slow.aic->isChangingLane());
  EXPECT_TRUE(slow.rightSignal->Work);

  // Braking at 56 m/s^2 down to a stop...
  float prev = rear.aic->speed;
  int brakingFrames = 0;
  while (rear.front->braking() && brakingFrames < 600) {
    w.frames(1);
    ++brakingFrames;
    float now = rear.aic->speed;
    if (rear.front->braking() && prev > 0.f) {
      EXPECT_NEAR(prev - now, 56.f / 60.f, 1e-4f);
    }
    if (rear.front->braking() && prev <= 0.f) {
      EXPECT_EQ(now, 0.f);
    }
    prev = now;
  }
  ASSERT_FALSE(rear.front->braking()) << "the car ahead never left the front volume";
  EXPECT_FALSE(rear.front->HaveAiInFront);
  EXPECT_EQ(rear.front->carAhead(), nullptr);
  // Released once the car ahead is out of the volume, although its collider is still off for
  // the lane change (so no leave event could have told the sensor).
  auto* frontBox = rear.front->object().get<engine::Collider>();
  EXPECT_FALSE(engine::overlap(frontBox->worldShape(), slow.bodyCollider->worldShape()).has_value());
  EXPECT_FALSE(slow.bodyCollider->enabled());

  // ...then 3 m/s^2 back to the cruising speed, and no further.
  prev = rear.aic->speed;
  int recovering = w.until(
      [&] {
        float now = rear.aic->speed;
        if (now < 20.f) {
          EXPECT_NEAR(now - prev, 3.f / 60.f, 1e-4f);
        }
        prev = now;
        return now == 20.f;
      },
      60 * 10);
  ASSERT_GT(recovering, 0);
  w.frames(30);
  EXPECT_EQ(rear.aic->speed, 20.f);
}

TEST(AIFrontTrigger, StopsForThePlayerUntilThePlayerHasGone) {
  World w;
  auto car = w.car("Car", 100.f, 15.f);
  w.frames(1);
  putInLane(w, *car.aic, 1);
  auto& player = test_support::makePlayerCar(w.e, engine::vec3(0.f, 0.f, 125.f));
  ASSERT_GT(w.until([&] { return car.front->HavePlayerInFront; }, 240), 0);
  EXPECT_TRUE(car.front->braking());
  w.frames(120);
  EXPECT_EQ(car.aic->speed, 0.f);
  float z = car.root->transform().position().z;
  w.frames(120);
  EXPECT_NEAR(car.root->transform().position().z, z, 0.05f);

  player.transform().setPosition(engine::vec3(0.f, 0.f, 400.f));
  w.frames(3);
  EXPECT_FALSE(car.front->HavePlayerInFront);
  EXPECT_FALSE(car.front->braking());
  w.frames(60);
  EXPECT_NEAR(car.aic->speed, 3.f, 0.1f);
}

TEST(AIFrontTrigger, ACarOnTheNextPieceIsAheadThoughItsPercentIsSmaller) {
  World w;
  auto rear = w.car("Rear", 400.f, 10.f);
  auto front = w.car("Front", 480.f, 10.f);
  auto* next = w.s.road->NextRoad.get();
  w.frames(1);
  putInLane(w, *rear.aic, 1);
  putInLane(w, *front.aic, 1);
  ASSERT_GT(w.until([&] { return front.aic->myRoad.get() == next; }, 240), 0);
  front.aic->startSpeed = front.aic->speed = 0.f;  // stands at the start of the next piece

  ASSERT_GT(w.until([&] { return rear.front->HaveAiInFront; }, 60 * 10), 0);
  EXPECT_EQ(rear.aic->myRoad.get(), w.s.road->CurrentRoad.get());
  EXPECT_LT(front.aic->percent, rear.aic->percent);
  EXPECT_TRUE(front.aic->isChangingLane());
}

TEST(AIFrontTrigger, AccidentZonesBrakeAndSensorsIgnoreOtherSensors) {
  World w;
  auto car = w.car("Car", 100.f, 15.f);
  w.frames(1);
  putInLane(w, *car.aic, 1);

  // A lone trigger volume (another car's sensor, say) is not an obstacle.
  auto& ghost = w.e.create("Ghost");
  ghost.transform().setPosition(engine::vec3(0.f, 0.f, 112.f));
  ghost.add<engine::Body>();
  ghost.add<engine::Collider>().isTrigger = true;
  ghost.setTag("AccidentZone");
  w.frames(30);
  EXPECT_FALSE(car.front->braking());

  auto& accident = w.e.create("Crash");
  accident.setTag("AccidentZone");
  accident.transform().setPosition(engine::vec3(0.f, 0.f, 150.f));
  accident.add<engine::Collider>().size = engine::vec3(4.f, 2.f, 4.f);
  ASSERT_GT(w.until([&] { return car.front->HaveAccidentInFront; }, 240), 0);
  EXPECT_TRUE(car.front->braking());
  EXPECT_FALSE(car.front->HaveAiInFront || car.front->HavePlayerInFront);

  car.front->CLR();
  EXPECT_FALSE(car.front->HaveAccidentInFront || car.front->braking());
}

TEST(AiRightTrigger, CountsSolidCarsBesideIt) {
  World w;
  auto car = w.car("Car", 100.f, 10.f);
  auto beside = w.car("Beside", 100.f, 10.f);
  w.frames(1);
  putInLane(w, *car.aic, 0);
  putInLane(w, *beside.aic, 1);
  w.frames(2);
  EXPECT_EQ(car.right->carCount, 1);
  EXPECT_EQ(beside.right->carCount, 0);

  // The player counts too; a bare trigger does not.
  auto& player = test_support::makePlayerCar(w.e, car.body->transform().position() + engine::vec3(3.4f, 0.f, 3.f));
  w.frames(2);
  EXPECT_EQ(car.right->carCount, 2);

  beside.aic->laneoffseter(2, 3);  // moves off to 3.4 at once
  player.transform().setPosition(engine::vec3(0.f, 0.f, 400.f));
  w.frames(3);
  EXPECT_EQ(car.right->carCount, 0);
}

// A car beside that makes way switches its body collider off, which the physics ends
// without a leave event; the count must still follow the bodies that are really there.
TEST(AiRightTrigger, FollowsBodiesSwitchedOffAndOnOrRemovedInsideIt) {
  World w;
  auto car = w.car("Car", 100.f, 10.f);
  auto beside = w.car("Beside", 100.f, 10.f);
  w.frames(1);
  putInLane(w, *car.aic, 0);
  putInLane(w, *beside.aic, 1);
  w.frames(2);
  ASSERT_EQ(car.right->carCount, 1);
  auto* body = beside.body->get<engine::Collider>();
  ASSERT_NE(body, nullptr);

  struct Step {
    const char* what;
    std::function<void()> act;
    int count;
  } steps[] = {
      {"switched off inside", [&] { body->setEnabled(false); }, 0},
      {"switched on inside", [&] { body->setEnabled(true); }, 1},
      {"off and on again within a frame", [&] { body->setEnabled(false), body->setEnabled(true); }, 1},
      {"switched off, then driven away and switched on",
       [&] { body->setEnabled(false), beside.aic->laneoffseter(2, 3), w.frames(2), body->setEnabled(true); }, 0},
      {"back beside", [&] { beside.aic->laneoffseter(1, 3); }, 1},
      {"hidden", [&] { beside.body->setActive(false); }, 0},
      {"shown", [&] { beside.body->setActive(true); }, 1},
      {"destroyed", [&] { w.e.destroy(*beside.body); }, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    w.frames(2);
    EXPECT_EQ(car.right->carCount, s.count);
    // What the car reads when asked to make way is the same, between frames too.
    EXPECT_EQ(car.right->recount(), s.count);
  }
}
