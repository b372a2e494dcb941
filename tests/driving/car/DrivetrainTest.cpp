// The player car's longitudinal side: shift points, the shift pause, revolutions and
// sounds, throttle, drag, brake and the floor speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/car_fixture.h"

namespace {

using test_support::CarWorld;
using test_support::CarWorldOptions;

// One frame of the test clock in seconds. Speeds in the code are km/h per step, so hand-worked
// expectations multiply by it; it is cast to float there because the car computes in single
// precision.
constexpr double kDt = 1.0 / 60.0;

struct GearCase {
  int gears;
  float maxSpeed;
  // Holds the upper limit of each gear except the top one, so it has gears - 1 entries.
  std::vector<float> limits;
};

class GearLimits : public ::testing::TestWithParam<GearCase> {};

// With n gears, the limit of gear g (from 0) is maxSpeed times 1 + ... + (g + 1), over 1 + ... +
// n. Five gears and 200 km/h share by 15: 200 * 1/15 = 13.333, 200 * 3/15 = 40, 200 * 6/15 = 80
// and 200 * 10/15 = 133.333. Two gears are the exception.
TEST_P(GearLimits, ShiftSpeedsFollowTheTriangularShares) {
  CarWorld w;
  w.follower->GearCount = GetParam().gears;
  w.follower->MaxSpeed = GetParam().maxSpeed;
  w.step();  // the limits are worked out at start
  const auto& got = w.follower->GearSpeedTopLimits;
  // Must be an ASSERT: the loop indexes the expected list by the real one's size, so a longer
  // result would read past its end.
  ASSERT_EQ(got.size(), GetParam().limits.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], GetParam().limits[i], 1e-3f) << "gear " << i;
}

INSTANTIATE_TEST_SUITE_P(Cars, GearLimits,
                         ::testing::Values(GearCase{5, 200.f, {13.333f, 40.f, 80.f, 133.333f}},
                                           GearCase{3, 120.f, {20.f, 60.f}},
                                           GearCase{6, 210.f, {10.f, 30.f, 60.f, 100.f, 150.f}},
                                           // two gears: a fixed 5 km/h shift, not the formula's 66.7
                                           GearCase{2, 200.f, {5.f}}));

// GearBox() is called directly, with no frame between the calls, so drag can't move the speeds set
// here. Both comparisons are strict: at 13.333 the car stays in whichever of gears 0 and 1 it is
// in, 13.343 shifts up and 13.323 shifts down. The later calls also run during the pause begun by
// the up-shift, so the pause doesn't block another shift.
TEST(GearBox, ShiftsJustPastEachLimitBothWaysWithoutHysteresis) {
  CarWorld w;
  w.step();
  auto& car = *w.follower;
  const std::vector<float> limits = car.GearSpeedTopLimits;
  ASSERT_EQ(limits.size(), 4u);
  for (size_t g = 0; g < limits.size(); ++g) {
    const int gear = static_cast<int>(g);
    car.currentGear = gear;
    car.Speed = limits[g];
    car.GearBox();
    EXPECT_EQ(car.currentGear, gear) << "at exactly the limit of gear " << g;
    car.Speed = limits[g] + 0.01f;
    car.GearBox();
    EXPECT_EQ(car.currentGear, gear + 1) << "just over " << limits[g];
    EXPECT_TRUE(car.changingGear());
    car.Speed = limits[g];
    car.GearBox();
    EXPECT_EQ(car.currentGear, gear + 1) << "the up-shift lands on the next gear's lower bound";
    car.Speed = limits[g] - 0.01f;
    car.GearBox();
    EXPECT_EQ(car.currentGear, gear) << "just under " << limits[g];
  }
  car.currentGear = 4;
  car.Speed = 500.f;
  car.GearBox();
  EXPECT_EQ(car.currentGear, 4) << "no gear above the top one";
}

TEST(GearBox, ShiftPauseCutsThrottleAndDragAndLetsRevsFallToIdle) {
  CarWorldOptions o;
  o.startSpeed = 13.f;
  CarWorld w(o);
  auto& car = *w.follower;
  car.MotorInput = 1.f;
  // Starts at 13, just under the first limit of 13.333, so the throttle soon crosses it. The wait
  // ends on the shift frame itself, with the whole pause still ahead.
  ASSERT_TRUE(w.stepUntil([&] { return car.currentGear == 1; }, 120));
  EXPECT_TRUE(car.changingGear());
  EXPECT_TRUE(w.gear->isPlaying()) << "every shift plays the gear sound";

  const float speed = car.Speed;
  float rpm = car.EngineRpm;
  int frames = 0;
  // The cap of 60 turns a pause that never ends into a failed frame count instead of a hang.
  while (car.changingGear() && frames < 60) {
    w.step();
    ++frames;
    // The frame that ends the pause is counted but not compared, since throttle and drag may
    // already act in it.
    if (!car.changingGear()) break;
    EXPECT_FLOAT_EQ(car.Speed, speed) << "throttle and drag both rest during the pause";
    EXPECT_LT(car.EngineRpm, rpm) << "revolutions fall toward idle";
    rpm = car.EngineRpm;
  }
  // 0.25 s of game time at 60 frames per second.
  EXPECT_GE(frames, 14);
  // 0.25 * 60 is 15 frames; one either way allows for rounding and for where in a frame the pause
  // starts.
  EXPECT_LE(frames, 16);
  w.step();
  EXPECT_GT(car.Speed, speed) << "the throttle works again after the pause";
}

TEST(GearBox, ShiftPauseStopsWhileTheGameIsPaused) {
  CarWorld w;
  w.step();
  auto& car = *w.follower;
  car.Speed = 14.f;
  car.GearBox();
  ASSERT_TRUE(car.changingGear());
  w.e.clock().setTimeScale(0.f);
  // Two seconds of stopped time, eight times the pause. The 20 frames afterwards are a third of a
  // second, enough to finish it.
  w.step(120);
  EXPECT_TRUE(car.changingGear()) << "the pause waits in game time";
  w.e.clock().setTimeScale(1.f);
  w.step(20);
  EXPECT_FALSE(car.changingGear());
}

TEST(Speed, BrakeBringsAnySpeedDownToTenAndHoldsIt) {
  // Covers a low speed, a high one and one above the 200 km/h top speed.
  for (float start : {40.f, 150.f, 230.f}) {
    CarWorldOptions o;
    o.startSpeed = start;
    CarWorld w(o);
    auto& car = *w.follower;
    car.brakeInput = -1.f;
    w.step(60 * 8);
    EXPECT_FLOAT_EQ(car.Speed, 10.f) << "from " << start;
    car.brakeInput = 0.f;
    w.step(120);
    EXPECT_FLOAT_EQ(car.Speed, 10.f) << "released with no throttle, from " << start;
  }
}

TEST(Speed, ThrottleAddsNothingAboveTopSpeedButDragStillApplies) {
  CarWorld w;
  w.step(2);
  auto& car = *w.follower;
  // The top gear has to be set by hand: in a lower one these speeds would trigger a shift, whose
  // pause cuts both throttle and drag.
  car.currentGear = 4;
  car.MotorInput = 1.f;
  const float dt = static_cast<float>(kDt);

  car.Speed = 200.5f;
  w.step();
  EXPECT_NEAR(car.Speed, 200.5f - dt * car.Yigilma / 5.f, 1e-4f);

  car.Speed = 200.f;  // exactly at the top it still adds once
  w.step();
  EXPECT_NEAR(car.Speed, 200.f + dt * (car.EngineTorq - car.Yigilma) / 5.f, 1e-4f);
}

TEST(EngineSound, VolumeFallsToTwoTenthsFromTopSpeedEvenOnFullThrottle) {
  struct Case {
    float speed;
    float volume;
  };
  for (Case c : {Case{120.f, 1.f}, Case{200.f, 0.2f}, Case{205.f, 0.2f}}) {
    CarWorld w;
    w.step();
    auto& car = *w.follower;
    car.MotorInput = 1.f;
    // At 120 this gear is too high (its lower bound is 133.3), so that case also shifts down once;
    // 240 frames leave time for the pause and for the volume to settle.
    car.currentGear = 4;
    for (int i = 0; i < 240; ++i) {
      car.Speed = c.speed;  // held, so only the volume moves
      w.step();
    }
    EXPECT_NEAR(car.engineVolume(), c.volume, 1e-3f) << "at " << c.speed;
    EXPECT_FLOAT_EQ(w.engineOutside->volume(), car.engineVolume());
  }
}

TEST(EngineSound, RevolutionsAndSoundsFollowSpeedWithinTheGear) {
  struct Case {
    float speed;
    int gear;
    // 1000 at the bottom of the gear's band and 7000 at its top, linear between: 130 in the
    // 80-133.3 band is 0.9375 of the way, so 1000 + 6000 * 0.9375 = 6625.
    float rpm;    // settled target
    // Rises linearly up to top speed: at 130, 0.8 * (130 - 60) / (200 - 60) = 0.4.
    float wind;   // maxWindSound 0.8 from 60 km/h
    float cabin;  // 0.6 + 0.4 * speed / max
  };
  // Gear bands for 200 km/h and five gears: 0-13.3, 13.3-40, 40-80, 80-133.3, 133.3-200.
  const Case cases[] = {
      {0.f, 0, 1000.f, 0.f, 0.6f},     {26.6667f, 1, 4000.f, 0.f, 0.65333f}, {60.f, 2, 4000.f, 0.f, 0.72f},
      {130.f, 3, 6625.f, 0.4f, 0.86f}, {200.f, 4, 7000.f, 0.8f, 1.0f},
  };
  for (const Case& c : cases) {
    CarWorld w;
    w.step();
    auto& car = *w.follower;
    car.currentGear = c.gear;
    car.MotorInput = 0.f;
    for (int i = 0; i < 300; ++i) {
      car.Speed = c.speed;  // the frame's sounds follow the speed it starts with
      w.step();
    }
    EXPECT_NEAR(car.EngineRpm, c.rpm, 1.f) << "at " << c.speed;
    EXPECT_NEAR(w.wind->volume(), c.wind, 1e-3f) << "at " << c.speed;
    EXPECT_NEAR(w.engineCabin->volume(), std::min(c.cabin, 1.f), 1e-3f) << "at " << c.speed;
    // The cabin pitch spans 0.7 and the outside one half of that: at 6625 revolutions they are
    // 1.4625 and 1.13125.
    EXPECT_NEAR(w.engineCabin->pitch(), 0.8f + 0.7f * c.rpm / 7000.f, 1e-3f) << "at " << c.speed;
    EXPECT_NEAR(w.engineOutside->pitch(), 0.8f + 0.35f * c.rpm / 7000.f, 1e-3f) << "no throttle: no extra pitch";
  }
}

}  // namespace
