// The dashboard: speed read-out, needles and bars from the car's speed and revolutions,
// and the steering wheel easing toward the steering input.
#include <gtest/gtest.h>

#include "cabin_fixture.h"

namespace {

using cabin_test::kDt;
using cabin_test::RadioRig;

// Needles turn about local y, unlike the wheel, which is read on z. The angles checked here stay
// between 0 and 180, so no conversion to a signed angle is needed.
float yaw(engine::SceneObject& o) { return engine::quatToEuler(o.transform().localRotation()).y; }

struct Gauges {
  engine::SceneObject* rpm;
  engine::SceneObject* speedo;
  engine::SceneObject* wheel;
  engine::UiImage* rpmFill;
  engine::UiImage* speedFill;
};

// The parts are created under the player's dashboard and belong to the scene, so the returned
// pointers are good only as long as the rig. Call it before running the frames whose gauges are
// checked.
Gauges addGauges(RadioRig& r) {
  engine::SceneObject& dash = *r.player->findChild("Dashboard");
  Gauges g{&dash.createChild("RPMNeedle"), &dash.createChild("SpeedNeedle"), &dash.createChild("Wheel"),
           &dash.createChild("RPMBar").add<engine::UiImage>(), &dash.createChild("SpeedBar").add<engine::UiImage>()};
  r.radio->RPMMeter = g.rpm;
  r.radio->SpeedoMeter = g.speedo;
  r.radio->Steering = g.wheel;
  r.radio->RPMFill = g.rpmFill;
  r.radio->SpeedFill = g.speedFill;
  r.radio->MaxRPMAngle = 240.f;
  r.radio->MaxSpeedAngle = 180.f;
  r.radio->MaxSteerAngle = 90.f;
  return g;
}

TEST(Dashboard, SpeedTextIsTheSpeedRoundedDown) {
  RadioRig r;
  struct Case {
    float speed;
    const char* text;
  } cases[] = {{0.f, "0"}, {0.99f, "0"}, {99.9f, "99"}, {120.f, "120"}, {187.6f, "187"}};
  for (const Case& c : cases) {
    r.car->Speed = c.speed;
    r.frames();
    EXPECT_EQ(r.speed->text, c.text) << c.speed;
  }
}

TEST(Dashboard, NeedlesAndBarsFollowSpeedAndRevolutions) {
  RadioRig r;
  Gauges g = addGauges(r);
  // Half of the top revolutions gives half of 240 degrees, 120; a quarter of the top speed gives
  // 45 of 180 degrees. The bars take the bare fractions, 0.5 and 0.25.
  r.car->MaxSpeed = 200.f;
  r.car->MaxEngineRpm = 7000.f;
  r.car->Speed = 50.f;
  r.car->EngineRpm = 3500.f;
  r.frames();
  EXPECT_FLOAT_EQ(r.radio->RpmAngle, 120.f);
  EXPECT_FLOAT_EQ(r.radio->SpeedAngle, 45.f);
  EXPECT_NEAR(yaw(*g.rpm), 120.f, 1e-3);
  EXPECT_NEAR(yaw(*g.speedo), 45.f, 1e-3);
  EXPECT_FLOAT_EQ(g.rpmFill->fillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(g.speedFill->fillAmount(), 0.25f);

  // A car with no top values set does not put NaN into the needles.
  r.car->MaxEngineRpm = 0.f;
  r.car->MaxSpeed = 0.f;
  r.frames();
  EXPECT_FLOAT_EQ(r.radio->RpmAngle, 0.f);
  EXPECT_FLOAT_EQ(g.speedFill->fillAmount(), 0.f);
}

TEST(Dashboard, WheelEasesTowardTheSteeringInput) {
  RadioRig r;
  Gauges g = addGauges(r);
  r.car->steerInput = 1.f;
  r.frames();
  // Each frame closes a fixed share of the remaining gap, kDt * 10. At 64 frames a second that is
  // 0.15625, so the wheel goes from 0 to 14.0625, then to about 25.93.
  float first = 90.f * static_cast<float>(kDt * 10);
  EXPECT_FLOAT_EQ(r.radio->wheelAngle, first);
  EXPECT_NEAR(engine::quatToEuler(g.wheel->transform().localRotation()).z, first, 1e-3);
  r.frames();
  EXPECT_FLOAT_EQ(r.radio->wheelAngle, first + (90.f - first) * static_cast<float>(kDt * 10));
  // The gap shrinks by a factor each frame, so many frames are run and the end is compared with a
  // tolerance.
  r.frames(200);
  EXPECT_NEAR(r.radio->wheelAngle, 90.f, 1e-3);
  // Half input the other way aims at -0.5 * 90 = -45 degrees.
  r.car->steerInput = -0.5f;
  r.frames(200);
  EXPECT_NEAR(r.radio->wheelAngle, -45.f, 1e-3);
}

}  // namespace
