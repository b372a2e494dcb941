// Keyboard steering in the assembled play scene: a held key ramps the steering to full
// lock in the documented time (by the sensitivity option), a released one lets it back
// three times as fast, and a tap at 100 km/h nudges the car within its lane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/store/store.h"
#include "game/driving/PathFollover.h"
#include "game/scenes/DesktopControls.h"
#include "play_drive.h"

namespace {

using play_test::PlayDrive;

struct KeyDrive : PlayDrive {
  explicit KeyDrive(float sens, int steering = 2) : PlayDrive({{"Steering", steering}}, 1, nullptr) {
    e.store().setFloat("Sens", sens);
    e.scenes().load("PlayScene");
    run(30);
  }
  game::PathFollover& car() { return *e.findWithTag("Player")->get<game::PathFollover>(); }
  // Frames until steer() reads `value`, at most `limit`.
  template <class Steer>
  int framesUntil(Steer steer, float value, int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
      run(1);
      if (steer() == value) return n;
    }
    return -1;
  }
};

TEST(PlayKeyboardSteering, AHeldKeyReachesFullLockInTheDocumentedTimeAndReleasesThreeTimesAsFast) {
  struct Case {
    const char* what;
    int steering;
    float sens;
    float lockSeconds;  // as documented in the README
  } cases[] = {
      {"arrows, sensitivity 0", 2, 0.f, 1.2f},
      {"arrows, sensitivity 0.5", 2, 0.5f, 0.8f},
      {"arrows, sensitivity 1", 2, 1.f, 0.4f},
      {"tilt, sensitivity 0.5", 0, 0.5f, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(game::DesktopControls::fullLockSeconds(c.sens), c.lockSeconds);
    KeyDrive d(c.sens, c.steering);
    auto steer = [&] { return d.car().steerInput; };
    const int frames = static_cast<int>(std::ceil(c.lockSeconds * 60.f - 1e-3f));
    d.run(1, "0 key down right\n");
    const int toLock = d.framesUntil(steer, 1.f) + 1;
    // The car takes the value a frame after the keys (the controls read it first).
    EXPECT_NEAR(toLock, frames, 2) << "frames to full lock";
    // Half-way there is half lock: a steady ramp, not a jump.
    d.run(1, "0 key up right\n");
    const int toCentre = d.framesUntil(steer, 0.f) + 1;
    EXPECT_NEAR(toCentre, frames / 3, 2) << "frames back to the centre";
  }
  // Half way through the ramp the steering is half way.
  KeyDrive d(0.5f);
  d.run(24 + 1, "0 key down left\n");
  EXPECT_NEAR(d.car().steerInput, -0.5f, 0.05f);
  // The other way runs back through the centre at the return rate first.
  d.run(9, "0 key up left\n0 key down right\n");
  EXPECT_NEAR(d.car().steerInput, 0.f, 0.08f);
}

TEST(PlayKeyboardSteering, ATapAtAHundredNudgesTheCarWithinItsLane) {
  KeyDrive d(0.5f);
  // Up to 100 km/h on the throttle, then cruise control holds the speed.
  d.run(1, "0 key down up\n");
  for (int i = 0; i < 60 * 60 && d.car().Speed < 100.f; ++i) d.run(1);
  ASSERT_GE(d.car().Speed, 100.f);
  d.run(5, "0 key down c\n1 key up c\n2 key up up\n");
  ASSERT_NE(d.car().MinSpeed, 10.f) << "cruise control on";
  ASSERT_FALSE(d.car().SteerCover) << "at the road's edge before the tap";

  // A tap of an eighth of a second, then two seconds: how far sideways the steering took
  // the car (its sideways speed is steerInput x speed / 4.5).
  float sideways = 0.f;
  for (int i = 0; i < 2 * 60; ++i) {
    d.run(1, i == 0 ? "0 key down right\n" : i == 8 ? "0 key up right\n" : "");
    EXPECT_FALSE(d.car().SteerCover) << "the tap reached the road's edge";
    sideways += d.car().steerInput * d.car().SpeedMS / 4.5f * static_cast<float>(PlayDrive::kDt);
  }
  EXPECT_GT(d.car().Speed, 95.f);
  EXPECT_FLOAT_EQ(d.car().steerInput, 0.f);
  // A lane is 3.4 m and the car 1.8 m wide: a nudge keeps well inside the 0.8 m to spare.
  EXPECT_GT(sideways, 0.02f);
  EXPECT_LT(sideways, 0.4f);
  std::printf("tap: %.3f m sideways\n", sideways);

  // A second's hold moves it well over half a lane: a curve can be taken at speed.
  sideways = 0.f;
  for (int i = 0; i < 2 * 60; ++i) {
    d.run(1, i == 0 ? "0 key down left\n" : i == 60 ? "0 key up left\n" : "");
    sideways += d.car().steerInput * d.car().SpeedMS / 4.5f * static_cast<float>(PlayDrive::kDt);
  }
  EXPECT_LT(sideways, -1.5f);
  EXPECT_GT(sideways, -5.f);
  std::printf("one-second hold: %.3f m sideways\n", sideways);
}

}  // namespace
