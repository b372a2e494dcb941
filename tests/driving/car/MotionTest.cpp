// The player car riding the driving line: keeping its offset, the road-edge scrape and
// push-back, the hand-over to the next piece, recentring, crashes, the headlight flash
// and the field-of-view effect.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera_shaker.h"
#include "engine/store/store.h"
#include "game/traffic/AIC.h"
#include "support/car_fixture.h"

namespace {

using engine::vec3;
using test_support::CarWorld;
using test_support::CarWorldOptions;

CarWorldOptions at(float speed, int lanes = 3) {
  CarWorldOptions o;
  o.startSpeed = speed;
  o.lanes = lanes;
  return o;
}

// A minute of full throttle, long enough to cross several seams between pieces, where a jump in
// the line would show as a change of offset. 2.5 lies well inside the three-lane limit of about 5,
// so a scrape could only come from a wrong offset.
TEST(Follow, WithoutSteeringTheCarKeepsItsOffsetAndNeverScrapes) {
  CarWorld w(at(120.f, 3));
  w.car->transform().setPosition(vec3(2.5f, 0.f, 0.f));
  w.follower->MotorInput = 1.f;
  float minOffset = 1e9f, maxOffset = -1e9f;
  for (int i = 0; i < 60 * 60; ++i) {
    w.step();
    minOffset = std::min(minOffset, w.offsetFromLine());
    maxOffset = std::max(maxOffset, w.offsetFromLine());
    // ASSERT stops at the first scraping frame; later frames would only repeat the failure, since
    // the push-back then moves the car.
    ASSERT_FALSE(w.follower->SteerCover) << "frame " << i;
  }
  EXPECT_NEAR(minOffset, 2.5f, 1e-3f);
  EXPECT_NEAR(maxOffset, 2.5f, 1e-3f);
  EXPECT_FALSE(w.impact->isPlaying());
  EXPECT_GT(w.road->mydistance, 3.f) << "it drove over several pieces";
}

struct ScrapeCase {
  int lanes;
  float offset;  // + = right of the line
  bool scrapes;
};

// The parameterised cases register as Lanes/RoadEdge, so the plain tests further down can use the
// name RoadEdge without sharing this fixture.
class RoadEdge : public ::testing::TestWithParam<ScrapeCase> {};

TEST_P(RoadEdge, ScrapesOnlyPastTheLimitForTheLaneCount) {
  const ScrapeCase c = GetParam();
  CarWorld w(at(80.f, c.lanes));
  w.car->transform().setPosition(vec3(c.offset, 0.f, 20.f));
  w.step(2);  // picks up the line, then one full step
  EXPECT_EQ(w.follower->SteerCover, c.scrapes);
  EXPECT_EQ(w.impact->isPlaying(), c.scrapes);
  if (c.scrapes) {
    // Pushed back toward the line: left when too far right.
    EXPECT_EQ(w.follower->KacmaYonu, c.offset > 0.f ? -1.f : 1.f);
    // The scrape sound's pitch varies, so only its range can be checked.
    EXPECT_GE(w.impact->pitch(), 0.8f);
    EXPECT_LE(w.impact->pitch(), 1.2f);
  }
}

// The offsets bracket each limit closely: between 4.9 and 5.1 for three lanes, 6.7 and 6.8 for
// four, 2.9 and 3.1 for two. Negative offsets show that the limit is the same on the left.
INSTANTIATE_TEST_SUITE_P(Lanes, RoadEdge,
                         ::testing::Values(ScrapeCase{3, 4.9f, false}, ScrapeCase{3, 5.1f, true},
                                           ScrapeCase{3, -5.1f, true}, ScrapeCase{3, -4.9f, false},
                                           ScrapeCase{4, 6.7f, false}, ScrapeCase{4, 6.8f, true},
                                           ScrapeCase{4, -6.8f, true}, ScrapeCase{2, 2.9f, false},
                                           ScrapeCase{2, -3.1f, true}));

TEST(RoadEdge, ScrapeCostsFiveToFourteenAndPushBackReturnsTheCarThenFreesTheSteering) {
  CarWorld w(at(100.f, 3));
  w.car->transform().setPosition(vec3(6.f, 0.f, 20.f));
  w.step();
  // Taken after the step that picks up the line and before the one that scrapes, so the difference
  // holds a single frame's loss.
  const float before = w.follower->Speed;
  w.step();
  ASSERT_TRUE(w.follower->SteerCover);
  const float lost = before - w.follower->Speed;
  // The frame's own speed step (drag) adds a little to the scrape's 5..14.
  EXPECT_GE(lost, 5.f);
  EXPECT_LT(lost, 15.f);
  // The scrape drops the steering at once; the push-back then builds it up over the following
  // frames.
  EXPECT_EQ(w.follower->steerInput, 0.f);

  // SteerCover marks the push-back and clears when it is done. The car was too far right, so the
  // steering left behind is negative, which is left.
  ASSERT_TRUE(w.stepUntil([&] { return !w.follower->SteerCover; }, 120));
  EXPECT_LE(w.follower->steerInput, -0.75f) << "push-back steers toward the line";
  EXPECT_LT(w.offsetFromLine(), 5.f) << "and brings the car back inside";
}

TEST(RoadEdge, ScrapeAtLowSpeedLeavesTheSpeedBelowTheFloorForOneFrameOnly) {
  // Find a seed whose scrape costs more than 2 km/h (most do: 5..14).
  CarWorldOptions o = at(12.f, 3);
  CarWorld w(o);
  w.car->transform().setPosition(vec3(-6.f, 0.f, 20.f));
  w.step(2);
  ASSERT_TRUE(w.follower->SteerCover);
  const float cut = w.follower->Speed;
  // The smallest scrape takes 5 from 12, leaving at most 7. The rest of the test needs a speed
  // under the floor of 10, so it stops here without one.
  ASSERT_LT(cut, 10.f);

  // Put the car back on the line: the next frame moves it at the cut speed, then lifts it.
  w.car->transform().setPosition(vec3(0.f, 0.f, 20.f));
  // Ends the push-back by hand. Otherwise the car would go on steering, and the distance measured
  // along z would no longer be the plain forward step.
  w.follower->SteerCover = false;
  w.follower->steerInput = 0.f;
  const float z0 = w.car->transform().position().z;
  w.step();
  const float moved = w.car->transform().position().z - z0;
  // km/h over 3.6 gives m/s, over 60 gives metres per frame. At 7 km/h that is 0.0324 m, while the
  // floor speed would give 0.0463 m, so this tells whether the car moved before or after the floor
  // was applied.
  EXPECT_NEAR(moved, cut / 3.6f / 60.f, 1e-4f);
  EXPECT_FLOAT_EQ(w.follower->Speed, 10.f);
}

// The search walks t by adding 0.01f repeatedly, so rounding errors pile up: the fiftieth step is
// 0.499999791, seven float steps below 0.5. EXPECT_FLOAT_EQ allows only four, so a search
// computing i * 0.01f would fail. 251 m is 0.502 of the line and picks the sample near 0.50; 800 m
// is past the end and gets the last sample, which stays just short of 1.
TEST(Path, NearestSampleSearchUsesSinglePrecisionHundredthSteps) {
  CarWorld w(at(10.f));
  w.step();
  auto& car = *w.follower;
  struct Case {
    float z;
    float t;
  };
  // A straight evenly spaced line: t runs with z (0..500 m).
  for (Case c : {Case{0.f, 0.f}, Case{251.f, 0.499999791f}, Case{496.f, 0.989999354f}, Case{800.f, 0.999999344f}}) {
    w.car->transform().setPosition(vec3(0.f, 0.f, c.z));
    EXPECT_FLOAT_EQ(car.FindClosestEnemy(), c.t) << "at z " << c.z;
  }
}

TEST(HandOver, HappensOnTheFrameAfterTheEndSampleAndAddsHalfAKilometre) {
  CarWorld w(at(150.f));
  w.step();
  const float startKm = w.road->mydistance;
  float lastPercent = 0.f;
  std::vector<float> percents;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        // Tested before percent is recorded, so on the hand-over frame lastPercent keeps the
        // previous frame's value, the one that triggered it.
        if (w.road->mydistance != startKm) return true;
        lastPercent = w.follower->percent;
        percents.push_back(lastPercent);
        return false;
      },
      60 * 30));
  EXPECT_FLOAT_EQ(w.road->mydistance, startKm + 0.5f);
  EXPECT_FLOAT_EQ(lastPercent, 0.999999344f) << "only the end sample hands over";
  // Guards the size() - 2 index below, which would wrap around on a shorter list.
  ASSERT_GE(percents.size(), 2u);
  // The frame before was still on an earlier sample, so the end sample lasted a single frame. At
  // 150 km/h the car covers about 0.7 m a frame, so a late hand-over would have shown the end
  // sample several times.
  EXPECT_LE(percents[percents.size() - 2], 0.99f);
  EXPECT_LT(w.follower->percent, 0.05f) << "now on the new piece's line";
}

TEST(Recentre, PiecesAndCarMoveBackTogetherSoTheViewIsUnchanged) {
  CarWorld w(at(100.f));
  w.step();
  // Raw pointers follow these two pieces themselves, whatever the road's own fields point to
  // later.
  game::GetPath* current = w.road->CurrentRoad.get();
  game::GetPath* next = w.road->NextRoad.get();
  ASSERT_TRUE(current && next);
  // The wait below takes a negative z as the sign of a recentring, which only works if the piece
  // starts at 0.
  ASSERT_FLOAT_EQ(current->transform().position().z, 0.f);

  vec3 carBefore{0.f}, camBefore{0.f};
  float percentBefore = 0.f;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        if (current->transform().position().z < 0.f) return true;
        // Positions are stored relative to the piece, on each frame before the recentring. A shift
        // that moves everything alike cancels out of them, leaving only the driving.
        carBefore = w.car->transform().position() - current->transform().position();
        camBefore = w.camera->transform().position() - current->transform().position();
        percentBefore = w.follower->percent;
        return false;
      },
      60 * 20));
  // Pieces are 500 m long: the current one goes from 0 to -500 and the next from 500 to 0, once
  // the car is past the middle.
  EXPECT_FLOAT_EQ(current->transform().position().z, -500.f);
  EXPECT_FLOAT_EQ(next->transform().position().z, 0.f);
  EXPECT_GT(percentBefore, 0.5f);
  // Relative to the road, the car only moved on by one frame's driving.
  const vec3 carAfter = w.car->transform().position() - current->transform().position();
  const vec3 camAfter = w.camera->transform().position() - current->transform().position();
  EXPECT_NEAR(carAfter.x, carBefore.x, 1e-3f);
  // SpeedMS is in m/s, so a sixtieth of it is one frame's travel.
  EXPECT_NEAR(carAfter.z - carBefore.z, w.follower->SpeedMS / 60.f, 1e-2f);
  EXPECT_NEAR(camAfter.y, camBefore.y, 1e-4f);
  EXPECT_EQ(w.car->parent(), nullptr) << "detached again";
}

TEST(Recentre, HidesThePreviousPiece) {
  CarWorld w(at(180.f));
  w.follower->MotorInput = 1.f;
  // First hand-over makes a previous piece; the next recentring hides it.
  ASSERT_TRUE(w.stepUntil([&] { return static_cast<bool>(w.road->PreviousRoad); }, 60 * 30));
  game::GetPath* prev = w.road->PreviousRoad.get();
  ASSERT_TRUE(prev->object().activeSelf());
  ASSERT_TRUE(w.stepUntil([&] { return !prev->object().activeSelf(); }, 60 * 30));
  EXPECT_GT(w.follower->percent, 0.5f);
  // The current piece now begins at -500, so a car 0.6 along it is at -500 + 300 = -200.
  EXPECT_LT(w.car->transform().position().z, 0.f);
}

TEST(Recentre, SoundComesBackAsItWasAndAMutedGameStaysSilent) {
  struct Case {
    int mute;
    bool pausedBefore;
    bool pausedAfter;
  };
  // Sound ends up paused if it was paused before or if the game is muted. In the last case it was
  // playing while muted, and the recentring silences it.
  for (Case c : {Case{0, false, false}, Case{0, true, true}, Case{1, true, true}, Case{1, false, true}}) {
    CarWorld w(at(150.f));
    w.e.store().setInt("Mute", c.mute);
    auto& audio = engine::AudioSystem::of(w.e);
    w.step();
    // Set after the first step, so that nothing done at start can overwrite it.
    audio.setPaused(c.pausedBefore);
    game::GetPath* current = w.road->CurrentRoad.get();
    ASSERT_TRUE(w.stepUntil([&] { return current->transform().position().z < 0.f; }, 60 * 20));
    EXPECT_EQ(audio.paused(), c.pausedAfter) << "mute " << c.mute << " paused before " << c.pausedBefore;
  }
}

// The limit works in one direction only: 3 m is cut to 0.5 above a line at height 0, while 0.2 is
// not lifted.
TEST(Height, TheCarNeverRidesHigherThanYOffsetAboveTheLine) {
  CarWorld w(at(50.f));
  w.car->transform().setPosition(vec3(0.f, 3.f, 10.f));
  w.step(2);
  EXPECT_FLOAT_EQ(w.car->transform().position().y, 0.5f);
  w.car->transform().setPosition(vec3(0.f, 0.2f, w.car->transform().position().z));
  w.step();
  EXPECT_FLOAT_EQ(w.car->transform().position().y, 0.2f) << "lower than the limit is left alone";
}

TEST(Cabin, RotatorsLeanWithSteeringAndSpeed) {
  // Four lanes leave room to steer for a whole second without reaching the edge, where a scrape
  // would reset the steering.
  CarWorld w(at(100.f, 4));
  w.step();
  w.follower->steerInput = 0.5f;
  w.follower->SteerCover = false;
  w.step(60);
  EXPECT_NEAR(w.follower->VerticalRotator->transform().localEuler().y, 10.f * 0.5f, 0.05f);
  // The roll grows with speed but the yaw doesn't: half steering gives 5 degrees of yaw at any
  // speed, and at 100 km/h 4 * 0.5 * 100 / 200 = 1 degree of roll. The live speed is used because
  // drag lowers it during the second of easing.
  EXPECT_NEAR(w.follower->HorRotator->transform().localEuler().z, 4.f * 0.5f * w.follower->Speed / 200.f, 0.05f);
}

// A solid obstacle in the car's lane, ahead of it.
engine::SceneObject& obstacle(CarWorld& w, const char* name, const char* tag, float z) {
  engine::SceneObject& o = w.e.create(name);
  // The tag decides the outcome: the same box is a crash when tagged AccidentZone and has no
  // effect on the car when Untagged.
  o.setTag(tag);
  o.transform().setPosition(vec3(0.f, 0.f, z));
  o.add<engine::Collider>().size = vec3(2.f, 2.f, 2.f);
  return o;
}

TEST(Crash, AccidentZoneHalvesTheSpeedAndTheCrashScreenWaitsForTheImpactSound) {
  CarWorld w(at(100.f));
  test_support::Hud& hud = w.addHud();
  w.e.store().setInt("Dias", 2);
  // A continue point has to exist first, or its absence at the end would prove nothing.
  w.e.store().setFloat("drived", 3.5f);
  obstacle(w, "Wreck", "AccidentZone", 30.f);
  // Must exist before the crash, since the hit object's name is logged at that moment.
  engine::LogCapture log;

  float before = 0.f;
  ASSERT_TRUE(w.stepUntil(
      [&] {
        if (w.follower->isCrashing()) return true;
        // Keeps the speed of the last frame before the hit, the one that gets halved.
        before = w.follower->Speed;
        return false;
      },
      120));
  EXPECT_NEAR(w.follower->Speed, before / 2.f, 1.f) << "halved (plus one frame of speed steps)";
  EXPECT_TRUE(w.impact->isPlaying());
  EXPECT_TRUE(log.contains("Wreck"));
  EXPECT_FALSE(hud.crashScreen->activeSelf());

  // One second of impact sound, then the crash screen stops the game.
  w.step(50);
  EXPECT_FALSE(hud.crashScreen->activeSelf()) << "still during the impact sound";
  ASSERT_TRUE(w.stepUntil([&] { return hud.crashScreen->activeSelf(); }, 30));
  EXPECT_FALSE(w.impact->isPlaying());
  EXPECT_EQ(w.e.clock().timeScale(), 0.f);
  EXPECT_FALSE(w.e.store().hasKey("drived"));
}

TEST(Crash, OnlyTrafficCarsAndAccidentZonesCount) {
  CarWorld w(at(100.f));
  w.addHud();
  obstacle(w, "Bollard", "Untagged", 30.f);
  w.step(60);
  EXPECT_FALSE(w.follower->isCrashing());
  EXPECT_FALSE(w.impact->isPlaying());
  // Only drag has acted; a crash would have left about 50.
  EXPECT_GT(w.follower->Speed, 90.f);
}

TEST(Crash, SwitchesCruiseControlOffAndJoltsTheCamera) {
  CarWorld w(at(100.f));
  test_support::Hud& hud = w.addHud();
  obstacle(w, "Wreck", "AccidentZone", 40.f);
  w.step();
  hud.controls->CruiseControl();
  // Cruise control works by raising MinSpeed from its normal 10 to the current speed. Without this
  // check the later return to 10 could pass with cruise never switched on.
  ASSERT_NE(w.follower->MinSpeed, 10.f);
  auto* shaker = engine::CameraShaker::of(w.e);
  ASSERT_NE(shaker, nullptr);
  // Counted beforehand because other shakes may already be running.
  const size_t shakes = shaker->instances().size();
  ASSERT_TRUE(w.stepUntil([&] { return w.follower->isCrashing(); }, 120));
  EXPECT_EQ(w.follower->MinSpeed, 10.f);
  EXPECT_EQ(shaker->instances().size(), shakes + 1) << "a one-shot crash shake";
}

TEST(Flash, LightsShowOnlyWithSomethingAheadAndGoOutAfterAFifthOfASecond) {
  CarWorld w(at(50.f));
  w.step(2);
  ASSERT_FALSE(w.farlar->activeSelf()) << "hidden at start";
  w.follower->Flashing();
  w.step();
  EXPECT_FALSE(w.farlar->activeSelf()) << "nothing ahead: nothing changes";

  // Untagged on purpose: unlike a crash, the flash reacts to anything ahead.
  obstacle(w, "Truck", "Untagged", 200.f);
  w.follower->Flashing();
  w.step();
  EXPECT_TRUE(w.farlar->activeSelf());
  // With the step before, 14 frames or 0.233 s, just past the fifth of a second.
  w.step(13);
  EXPECT_FALSE(w.follower->isFlashing());
  EXPECT_FALSE(w.farlar->activeSelf());

  w.e.input().bindAction("flash", {"f"});  // as the drive's key bindings have it by default
  w.e.input().pressKey("f");
  w.step();
  EXPECT_TRUE(w.farlar->activeSelf()) << "the F key flashes while held";
  w.e.input().releaseKey("f");
  w.step();
  EXPECT_FALSE(w.farlar->activeSelf());
}

struct FovCase {
  int qual;
  float gas;
  float brake;
  // A negative value is a marker, because the revolutions aren't known until the run ends. At half
  // the maximum revolutions the formula gives 62.5.
  float fov;  // < 0: 60 + 5 * rpm / max
};

class FieldOfView : public ::testing::TestWithParam<FovCase> {};

TEST_P(FieldOfView, FollowsThrottleAndBrake) {
  const FovCase c = GetParam();
  CarWorld w(at(90.f));
  w.e.store().setInt("Qual", c.qual);
  w.follower->MotorInput = c.gas;
  w.follower->brakeInput = c.brake;
  w.step(60 * 8);
  const float want = c.fov < 0.f ? 60.f + 5.f * w.follower->EngineRpm / w.follower->MaxEngineRpm : c.fov;
  // The tolerance is wider for the formula case, as the view trails revolutions that may still be
  // changing after eight seconds.
  EXPECT_NEAR(w.camera->fieldOfView, want, c.fov < 0.f ? 0.5f : 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldOfView,
                         ::testing::Values(FovCase{1, 0.f, -1.f, 55.f},  // braking narrows the view
                                           FovCase{2, 1.f, 0.f, -1.f},   // throttle widens it with revs
                                           FovCase{1, 0.f, 0.f, 60.f},
                                           FovCase{0, 0.f, -1.f, 60.f}));  // quality 0: no effect

}  // namespace

namespace {

// A traffic car ahead on the current piece, with the player moved into its lane.
game::AIC& trafficAhead(CarWorld& w, float z) {
  engine::SceneObject& t = w.addTrafficCar(vec3(0.f, 0.f, z));
  w.step(3);  // released by the road controller, settled on its line
  game::AIC& driver = *t.get<game::AIC>();
  // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has to
  // return a reference.
  EXPECT_TRUE(t.activeSelf());
  const vec3 p = w.car->transform().position();
  // Done only after the traffic car has settled, because LaneOffset is read from it. The line lies
  // at x = 0 here, so the offset can serve directly as the player's x.
  w.car->transform().setPosition(vec3(driver.LaneOffset, p.y, p.z));
  return driver;
}

TEST(Crash, RunningIntoATrafficCarCounts) {
  CarWorld w(at(100.f, 4));
  w.addHud();
  trafficAhead(w, 60.f);
  float before = 0.f;
  // Ten seconds rather than two, because the traffic car may be driving away and the gap of 60 m
  // closes only at the difference in speed.
  ASSERT_TRUE(w.stepUntil(
      [&] {
        if (w.follower->isCrashing()) return true;
        before = w.follower->Speed;
        return false;
      },
      60 * 10));
  EXPECT_NEAR(w.follower->Speed, before / 2.f, 1.f);
  EXPECT_TRUE(w.impact->isPlaying());
}

TEST(Flash, ATrafficCarAheadIsAskedToMakeWay) {
  CarWorld w(at(60.f, 4));
  w.addHud();
  game::AIC& driver = trafficAhead(w, 150.f);
  // Both reactions must be absent first, or the final check could pass without the flash.
  ASSERT_FALSE(driver.isChangingLane());
  ASSERT_EQ(driver.hazardTimeLeft(), 0.f);
  w.follower->Flashing();
  w.step();
  EXPECT_TRUE(w.farlar->activeSelf());
  // Either reaction is accepted, as which one the driver picks depends on its own situation.
  EXPECT_TRUE(driver.isChangingLane() || driver.hazardTimeLeft() > 0.f) << "it signals or puts its hazards on";
}

}  // namespace
