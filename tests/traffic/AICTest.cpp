// The traffic car driver: start on the current piece, driving at its speed, lanes, making
// way, moving from piece to piece and recycling.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/text3d.h"
#include "game/driving/GetPath.h"
#include "game/traffic/AIFrontTrigger.h"
#include "game/traffic/AiRightTrigger.h"
#include "game/traffic/TrafficSignal.h"
#include "traffic_world.h"

using traffic_test::putInLane;
using traffic_test::World;

// Covers the valid pairs for two, three and four lanes, then pairs with no entry: a lane past the
// last one, a negative lane and unsupported lane counts.
TEST(AICLanes, OffsetTableByLaneCount) {
  struct Case {
    int lanes, lane;
    float offset;  // NAN: unchanged
  };
  const Case cases[] = {
      {2, 0, -1.7f}, {2, 1, 1.7f},  {3, 0, -3.4f}, {3, 1, 0.f}, {3, 2, 3.4f}, {4, 0, -5.15f}, {4, 1, -1.6f},
      {4, 2, 1.6f},  {4, 3, 5.15f}, {2, 2, NAN},   {3, 3, NAN}, {5, 1, NAN},  {1, 0, NAN},    {4, -1, NAN},
  };
  World w;
  auto car = w.car("Car", 100.f, 20.f);
  w.frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lanes << " lanes, lane " << c.lane);
    // Lane 0 of 3 first sets a known -3.4, so a pair without an entry shows itself by leaving that
    // value behind.
    car.aic->laneoffseter(0, 3);
    car.aic->laneoffseter(c.lane, c.lanes);
    EXPECT_FLOAT_EQ(car.aic->desiredOffset(), std::isnan(c.offset) ? -3.4f : c.offset);
    // The lane number is stored even when the offset stays unchanged: after {4, -1} lane() is -1.
    EXPECT_EQ(car.aic->lane(), c.lane);
  }
}

TEST(AICStart, StartsOnTheCurrentPieceAtTheNearestTwentiethWithItsCruisingSpeed) {
  struct Case {
    float z;
    float percent;
  };
  // Twentieths of a 500 m piece are 25 m apart: 130 is nearest to 125, so 0.25, and 260 to 250, so
  // 0.5. At 499 the result is 0.95, because a car does not start at the very end.
  for (Case c : {Case{0.f, 0.f}, Case{130.f, 0.25f}, Case{260.f, 0.5f}, Case{499.f, 0.95f}}) {
    SCOPED_TRACE(c.z);
    World w;
    auto car = w.car("Car", c.z, 20.f);
    car.aic->SpeedLimits = {12.f, 18.f};
    car.aic->myPlate = nullptr;
    w.e.clock().setTimeScale(0.f);  // start without moving
    w.frames(1);
    EXPECT_EQ(car.aic->myRoad.get(), w.s.road->CurrentRoad.get());
    EXPECT_FLOAT_EQ(car.aic->percent, c.percent);
    EXPECT_GE(car.aic->startSpeed, 12.f);
    EXPECT_LE(car.aic->startSpeed, 18.f);
    EXPECT_EQ(car.aic->speed, car.aic->startSpeed);
    EXPECT_NEAR(car.aic->lineLength(), 500.f, 0.01f);
    // The rate is the share of the piece covered per second: 15 m/s on 500 m gives 0.03.
    EXPECT_FLOAT_EQ(car.aic->nominalRate(), car.aic->startSpeed / car.aic->lineLength());
    EXPECT_EQ(car.front->car(), car.aic);
    EXPECT_EQ(car.aic->ug.get(), car.front);
    float off = car.aic->desiredOffset();
    // The starting lane is not fixed, so any of the three offsets of a three-lane road will do.
    EXPECT_TRUE(off == -3.4f || off == 0.f || off == 3.4f) << off;
  }
}

TEST(AICDrive, CoversItsSpeedInMetresPerSecondAndStandsStillWhilePaused) {
  World w;
  auto car = w.car("Car", 100.f, 20.f);
  w.frames(1);
  putInLane(w, *car.aic, 1);
  float z0 = car.root->transform().position().z;
  w.frames(120);
  float z1 = car.root->transform().position().z;
  // 120 frames are 2 s, and 2 s at 20 m/s make 40 m.
  EXPECT_NEAR(z1 - z0, 40.f, 0.5f);
  EXPECT_NEAR(car.body->transform().position().x, 0.f, 1e-4f);
  // Facing down the line.
  EXPECT_NEAR(car.root->transform().forward().z, 1.f, 1e-4f);

  w.e.clock().setTimeScale(0.f);
  w.frames(60);
  // Compared exactly: with the time scale at 0 even a tiny drift is an error.
  EXPECT_EQ(car.root->transform().position().z, z1);
}

TEST(AICMakeWay, OuterLaneAnswersWithHazardsInnerLaneGlidesRight) {
  World w;
  auto car = w.car("Car", 100.f, 20.f);
  w.frames(1);

  putInLane(w, *car.aic, 2);
  car.aic->Cekil();
  EXPECT_FLOAT_EQ(car.aic->hazardTimeLeft(), 4.f);
  EXPECT_TRUE(car.leftSignal->Work && car.rightSignal->Work);
  EXPECT_TRUE(car.leftSignal->enabled() && car.rightSignal->enabled());
  EXPECT_FALSE(car.bodyCollider->enabled());
  EXPECT_FALSE(car.aic->isChangingLane());
  // Blinks until 0.5 s are left, then the collider is back.
  int frames = w.until([&] { return !car.leftSignal->Work; }, 400);
  EXPECT_NEAR(frames / 60.0, 3.5, 0.05);
  EXPECT_TRUE(car.bodyCollider->enabled());
  EXPECT_FALSE(car.rightSignal->Work);

  // A world of its own keeps the first car out of this one's sensors.
  World w2;
  auto inner = w2.car("Inner", 100.f, 20.f);
  w2.frames(1);
  putInLane(w2, *inner.aic, 1);
  inner.aic->Cekil();
  EXPECT_TRUE(inner.aic->isChangingLane());
  EXPECT_TRUE(inner.rightSignal->Work);
  EXPECT_TRUE(inner.rightSignal->enabled());
  EXPECT_FALSE(inner.leftSignal->Work);
  EXPECT_FALSE(inner.bodyCollider->enabled());
  // Target offset and lane number switch at once; only LaneOffset moves gradually towards them.
  EXPECT_FLOAT_EQ(inner.aic->desiredOffset(), 3.4f);
  EXPECT_EQ(inner.aic->lane(), 2);
  float last = inner.aic->LaneOffset;
  int glide = w2.until(
      [&] {
        float now = inner.aic->LaneOffset;
        // The glide runs at 1.5 m/s, so one frame may add at most 0.025 m, plus a little for
        // rounding.
        EXPECT_LE(now - last, 1.5f / 60.f + 1e-5f);
        last = now;
        return !inner.aic->isChangingLane();
      },
      400);
  // From offset 0 to 3.4 at 1.5 m/s takes about 2.27 s, or 136 frames.
  EXPECT_NEAR(glide / 60.0, 3.4 / 1.5, 0.05);
  EXPECT_FLOAT_EQ(inner.aic->LaneOffset, 3.4f);
  EXPECT_FLOAT_EQ(inner.body->transform().localPosition().x, 3.4f);
  EXPECT_FALSE(inner.rightSignal->Work);
  EXPECT_TRUE(inner.bodyCollider->enabled());
}

TEST(AICMakeWay, TakenRightLaneMeansHazardsEvenWithAFreeLaneBeyond) {
  World w(4);
  auto car = w.car("Car", 100.f, 20.f);
  auto beside = w.car("Beside", 100.f, 20.f);
  w.frames(1);
  putInLane(w, *car.aic, 0);     // -5.15
  putInLane(w, *beside.aic, 1);  // -1.6: inside car's right sensor
  // Gives the sensor time to register the neighbour. The assertion after it makes sure the lane
  // really counts as taken, since with a free lane the car would glide instead.
  w.frames(3);
  ASSERT_EQ(car.right->carCount, 1);
  car.aic->Cekil();
  EXPECT_FALSE(car.aic->isChangingLane());
  EXPECT_FLOAT_EQ(car.aic->hazardTimeLeft(), 4.f);
  EXPECT_EQ(car.aic->lane(), 0);
}

TEST(AICMakeWay, RequestsDuringALaneChangeOrHazardsAreIgnored) {
  World w(4);
  auto car = w.car("Car", 100.f, 20.f);
  w.frames(1);
  putInLane(w, *car.aic, 0);
  car.aic->Cekil();
  // Half a second into a glide of 3.55 m, which takes about 2.4 s, so the second request arrives
  // in the middle of the change. Had it been accepted, the lane would be 2.
  w.frames(30);
  car.aic->Cekil();
  EXPECT_EQ(car.aic->lane(), 1);
  EXPECT_FLOAT_EQ(car.aic->desiredOffset(), -1.6f);
  w.until([&] { return !car.aic->isChangingLane(); }, 400);

  putInLane(w, *car.aic, 3);
  car.aic->Cekil();  // rightmost: hazards
  // 234 frames are 3.9 s of the 4 s hazard time. The blinking has already ended at 3.5 s, but
  // requests must be refused until the time has fully run out.
  w.frames(60 * 39 / 10);
  car.aic->Cekil();
  EXPECT_FALSE(car.aic->isChangingLane());
  EXPECT_GT(car.aic->hazardTimeLeft(), 0.f);
  w.until([&] { return car.aic->hazardTimeLeft() <= 0.f; }, 60);
  // With the hazard time over, a request works again: lane 2 still has a free lane to its right.
  putInLane(w, *car.aic, 2);
  car.aic->Cekil();
  EXPECT_TRUE(car.aic->isChangingLane());
  EXPECT_EQ(car.aic->lane(), 3);
}

TEST(AICPieces, WaitsAtTheEndOfTheNextPieceUntilItBecomesCurrent) {
  World w;
  auto car = w.car("Car", 480.f, 25.f);
  auto* current = w.s.road->CurrentRoad.get();
  auto* next = w.s.road->NextRoad.get();
  w.frames(1);
  // The car starts at 0.95 of the piece, z = 475, so 25 m at 25 m/s take about 1 s; the limit is 2
  // s.
  int moved = w.until([&] { return car.aic->myRoad.get() == next; }, 120);
  ASSERT_GT(moved, 0);
  EXPECT_LT(car.aic->percent, 0.01f);
  // Crossing the whole 500 m piece takes 20 s, and the limit of 25 s leaves some slack.
  ASSERT_GT(w.until([&] { return car.aic->speedFactor() == 0.f; }, 60 * 25), 0);
  EXPECT_EQ(car.aic->myRoad.get(), next);
  float z = car.root->transform().position().z;
  EXPECT_NEAR(z, 1000.f, 1.f);
  w.frames(120);
  EXPECT_EQ(car.root->transform().position().z, z);
  // Waiting is done through speedFactor alone; the speed itself is kept, so the car can go on at
  // its old pace.
  EXPECT_EQ(car.aic->speed, car.aic->startSpeed);

  w.s.road->ChangeRoad();  // the player reaches the next piece
  ASSERT_EQ(w.s.road->CurrentRoad.get(), next);
  ASSERT_EQ(w.s.road->PreviousRoad.get(), current);
  w.frames(1);
  // Its piece has become the current one, which frees the car to enter the new next piece at once.
  EXPECT_EQ(car.aic->myRoad.get(), w.s.road->NextRoad.get());
  EXPECT_EQ(car.aic->speedFactor(), 1.f);
  w.frames(60);
  EXPECT_NEAR(car.root->transform().position().z, z + 25.f, 1.f);
}

TEST(AICPieces, LeftBehindItIsRecycledOntoTheNextPiece) {
  const std::regex plate("^[1-7][0-9] [A-Z]{2} [1-9][0-9]{2}$");
  World w;
  auto car = w.car("Car", 200.f, 20.f);
  w.frames(2);
  // Set by hand to prove that recycling clears what the sensor saw at the old place.
  car.front->HaveAiInFront = car.front->HavePlayerInFront = car.front->HaveAccidentInFront = true;
  w.s.road->ChangeRoad();
  w.s.road->ChangeRoad();  // the car's piece is now the previous one
  w.frames(1);
  EXPECT_EQ(car.aic->myRoad.get(), w.s.road->NextRoad.get());
  EXPECT_GE(car.aic->percent, 0.25f);
  // The extra 0.01 covers driving in the same frame: 20 m/s for 1/60 s is under 0.001 of a 500 m
  // piece.
  EXPECT_LE(car.aic->percent, 0.625f + 0.01f);
  EXPECT_TRUE(std::regex_match(car.plate->text, plate)) << car.plate->text;
  EXPECT_FALSE(car.front->HaveAiInFront || car.front->HavePlayerInFront || car.front->HaveAccidentInFront ||
               car.front->braking());
  bool listed = false;
  for (auto& c : car.aic->colors) listed |= c == car.paint->mainColor;
  EXPECT_TRUE(listed);
}

TEST(AICPieces, RecyclingDrawsPlatesPlacesAndLanesInRange) {
  // Two digits from 10 to 79, two capital letters and a number from 100 to 999, such as "42 KB
  // 507".
  const std::regex plate("^[1-7][0-9] [A-Z]{2} [1-9][0-9]{2}$");
  World w(4);
  auto car = w.car("Car", 200.f, 20.f);
  w.frames(1);
  w.e.clock().setTimeScale(0.f);  // hold the car where it is put
  std::set<int> lanes;
  std::set<char> letters;
  int lo = 100, hi = 0;
  // The checks after the loop want every lane, every letter and both ends of the 70 possible
  // regions to turn up, so the number of draws must stay far above 70.
  for (int i = 0; i < 400; ++i) {
    car.aic->JumpForward();
    ASSERT_TRUE(std::regex_match(car.plate->text, plate)) << car.plate->text;
    // Index 3 is the first of the two letters: the K in "42 KB 507".
    letters.insert(car.plate->text[3]);
    int region = std::stoi(car.plate->text.substr(0, 2));
    lo = std::min(lo, region), hi = std::max(hi, region);
    ASSERT_GE(car.aic->percent, 0.25f);
    ASSERT_LE(car.aic->percent, 0.625f);
    w.frames(1);  // the new lane is taken at the end of the frame
    lanes.insert(car.aic->lane());
  }
  EXPECT_EQ(lanes, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(letters.size(), 26u);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 79);
}

TEST(AICPieces, ACarOnAHiddenPieceIsRecycled) {
  World w;
  auto car = w.car("Car", 200.f, 20.f);
  w.frames(1);
  auto* before = car.aic->myRoad.get();
  // The test itself changes no road roles, only the piece's active flag, and the driver has to
  // react to that on its next frame.
  before->object().setActive(false);
  w.frames(1);
  EXPECT_EQ(car.aic->myRoad.get(), w.s.road->NextRoad.get());
}
