// The driving controls: steering methods, arrows, tilt, the on-screen wheel, pedals and
// their animations, headlight flash, camera detach and the speed-dependent camera shake.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/render/camera_shaker.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/driving/ButtonPress.h"
#include "game/driving/ButtonRelease.h"
#include "game/driving/HudButtonRotator.h"
#include "game/driving/SteeringWheel.h"
#include "support/car_fixture.h"

namespace {

using engine::vec2;
using engine::vec3;
using test_support::CarWorld;
using test_support::CarWorldOptions;
using test_support::Hud;

// A world with the HUD and a stored steering method (none: the key is absent).
struct Controls {
  // The key is stored after the HUD is added, so the controls must read the method no earlier than
  // the frame run here. When the constructor returns, the layout for that method is in place.
  explicit Controls(std::optional<int> steering, float speed = 60.f) : w(options(speed)), hud(w.addHud()) {
    if (steering) w.e.store().setInt("Steering", *steering);
    w.step();
  }
  static CarWorldOptions options(float speed) {
    CarWorldOptions o;
    o.startSpeed = speed;
    o.lanes = 4;
    return o;
  }
  game::SteeringWheel& wheel() { return *hud.wheel->get<game::SteeringWheel>(); }
  vec2 wheelCentre() { return hud.wheel->get<engine::UiImage>()->screenRect().center(); }
  // One finger on the screen, fed through the input as the backend does, one frame each.
  void down(vec2 p, double dt = 1.0 / 60.0) { feed(engine::TouchPhase::Began, p, dt); }
  void move(vec2 p, double dt = 1.0 / 60.0) { feed(engine::TouchPhase::Moved, p, dt); }
  void up(vec2 p, double dt = 1.0 / 60.0) { feed(engine::TouchPhase::Ended, p, dt); }
  // beginFrame comes before the touch event and the step after it, so the event belongs to the
  // frame that handles it. The finger id stays 1, which makes a down, its moves and an up one
  // gesture. dt is that frame's length, so a release can also use up a chosen time.
  void feed(engine::TouchPhase phase, vec2 p, double dt) {
    engine::Input& in = w.e.input();
    in.beginFrame();
    if (phase == engine::TouchPhase::Began) in.touchBegin(1, p);
    if (phase == engine::TouchPhase::Moved) in.touchMove(1, p);
    if (phase == engine::TouchPhase::Ended) in.touchEnd(1, p);
    w.step(1, dt);
  }

  CarWorld w;
  Hud& hud;
};

// One stored method and the layout it should give. An empty stored means the key is absent; wheel
// and arrows are visibility, withWheel and tilt are flags on the inputs, and brakeLeft picks the
// marker the brake pedal sits on.
struct MethodCase {
  std::optional<int> stored;
  bool wheel, arrows, withWheel, tilt, brakeLeft;
};

class SteeringMethod : public ::testing::TestWithParam<MethodCase> {};

TEST_P(SteeringMethod, ShowsItsControlsAndPlacesTheBrake) {
  const MethodCase c = GetParam();
  Controls k(c.stored);
  EXPECT_EQ(k.hud.wheel->activeSelf(), c.wheel);
  EXPECT_EQ(k.hud.arrows->activeSelf(), c.arrows);
  EXPECT_EQ(k.hud.inputs->SteerwithWheel, c.withWheel);
  EXPECT_EQ(k.hud.inputs->steerAccelerator, c.tilt);
  const vec3 want = (c.brakeLeft ? k.hud.brakeLeft : k.hud.brakeRight)->transform().position();
  const vec3 got = k.hud.brakePedal->transform().position();
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
}

// An absent key counts as 0, which is tilt with the brake on the left. 1 shows the wheel and 2 the
// arrows, both with the brake on the right, and the out-of-range 7 ends up with the arrows.
INSTANTIATE_TEST_SUITE_P(Methods, SteeringMethod,
                         ::testing::Values(MethodCase{std::nullopt, false, false, false, true, true},
                                           MethodCase{0, false, false, false, true, true},
                                           MethodCase{1, true, false, true, false, false},
                                           MethodCase{2, false, true, false, false, false},
                                           MethodCase{7, false, true, false, false, false}));

// A step is a sixtieth of a second, so 120 of them give the easing two seconds to settle.
// Releasing left while right is still held swings the input from -1 over to 1.
TEST(Arrows, EaseTheSteeringAndBothHeldSteerLeft) {
  Controls k(2);
  auto& in = *k.hud.inputs;
  auto& car = *k.w.follower;
  in.LeftPressed();
  in.RightPressed();
  k.w.step(120);
  EXPECT_NEAR(car.steerInput, -1.f, 1e-3f) << "left wins";
  in.LeftReleased();
  k.w.step(120);
  EXPECT_NEAR(car.steerInput, 1.f, 1e-3f);
  in.RightReleased();
  k.w.step(1);
  EXPECT_GT(car.steerInput, 0.8f) << "eased, not snapped";
  k.w.step(120);
  EXPECT_NEAR(car.steerInput, 0.f, 1e-3f);
}

// The tilt is taken over within one frame, without easing, and 0.5 gives 1.5, beyond the 1 where
// the wheel stops.
TEST(Tilt, SteersWithThreeTimesTheSidewaysTiltUnlimited) {
  Controls k(std::nullopt);
  for (float g : {0.1f, -0.2f, 0.5f}) {
    k.w.e.input().setAcceleration(vec3(g, -1.f, 0.f));
    k.w.step();
    EXPECT_FLOAT_EQ(k.w.follower->steerInput, 3.f * g);
  }
}

// Each method would have something different to write if it ignored SteerCover: the tilt 0.9, the
// right arrow a move toward 1, the untouched wheel 0. A steady 0.3 over ten frames shows that none
// of them wrote.
TEST(PushBack, NoSteeringMethodTouchesTheInputMeanwhile) {
  for (int method : {0, 1, 2}) {
    Controls k(method);
    k.w.follower->setEnabled(false);  // only the controls write the input in this test
    k.w.follower->SteerCover = true;
    k.w.follower->steerInput = 0.3f;
    k.w.e.input().setAcceleration(vec3(0.3f, 0.f, 0.f));
    k.hud.inputs->RightPressed();
    k.w.step(10);
    EXPECT_FLOAT_EQ(k.w.follower->steerInput, 0.3f) << "method " << method;
  }
}

// The finger's angle is measured from straight up, and the wheel adds the change since the last
// move. The steering input is the wheel's angle over its maximum of 200, so 90 degrees give 0.45.
TEST(Wheel, TurnsWithTheFingerAroundItsCentreAndGivesTheSteering) {
  Controls k(1);
  const vec2 c = k.wheelCentre();
  k.down(c + vec2(0.f, 80.f));  // straight up: 0 degrees
  k.move(c + vec2(80.f, 0.f));  // a quarter turn clockwise
  EXPECT_NEAR(k.wheel().GetAngle(), 90.f, 1e-3f);
  k.w.step(30);
  EXPECT_NEAR(k.wheel().GetAngle(), 90.f, 1e-3f) << "held still, it keeps its angle";
  EXPECT_NEAR(k.w.follower->steerInput, 90.f / 200.f, 1e-4f);
  // The finger goes from 90 to 135 degrees away from the top. Left of the centre that change of 45
  // is subtracted.
  k.move(c + vec2(-80.f, -80.f));  // left of the centre the angle counts the other way
  EXPECT_NEAR(k.wheel().GetAngle(), 90.f - 45.f, 1e-3f);
}

TEST(Wheel, StopsAtItsMaximumForAFullSteeringInput) {
  Controls k(1);
  const vec2 c = k.wheelCentre();
  k.down(c + vec2(0.f, 80.f));
  // Clockwise round and round: down the right side, back up the left, three times.
  for (int i = 0; i < 3; ++i) {
    k.move(c + vec2(80.f, 0.f));
    // The offset of 1 pixel keeps the finger on a definite side of the centre, which decides the
    // sign of the change. The first round adds 90, then about 89 twice, so the sum would pass 200
    // at the third move.
    k.move(c + vec2(1.f, -80.f));
    k.move(c + vec2(-80.f, 0.f));
    k.move(c + vec2(-1.f, 80.f));
  }
  EXPECT_FLOAT_EQ(k.wheel().GetAngle(), 200.f);
  EXPECT_FLOAT_EQ(k.wheel().GetClampedValue(), 1.f);
  k.w.step();
  EXPECT_FLOAT_EQ(k.w.follower->steerInput, 1.f);
}

TEST(Wheel, MovesInsideTheDeadCircleDoNotTurnButSetTheNextStart) {
  Controls k(1);
  const vec2 c = k.wheelCentre();
  k.down(c + vec2(0.f, 80.f));
  k.move(c + vec2(10.f, 10.f));  // 45 degrees, but only 14 px out
  EXPECT_FLOAT_EQ(k.wheel().GetAngle(), 0.f);
  k.move(c + vec2(80.f, 0.f));  // measured from the 45 degrees inside
  EXPECT_NEAR(k.wheel().GetAngle(), 45.f, 1e-3f);
}

TEST(Wheel, ReleasedAtHundredDegreesIsStraightAfterHalfASecond) {
  Controls k(1);
  const vec2 c = k.wheelCentre();
  // Sine gives x and cosine y, since the angle runs clockwise from the top. From 99.9 the fourth
  // step of 25 degrees clearly overshoots, while an exact 100 would depend on rounding.
  const float rad = glm::radians(99.9f);
  const vec2 at = c + 80.f * vec2(std::sin(rad), std::cos(rad));
  k.down(c + vec2(0.f, 80.f));
  k.move(c + vec2(80.f, 0.f));
  k.move(at);
  const float held = k.wheel().GetAngle();
  ASSERT_NEAR(held, 99.9f, 0.01f);
  // Back at 200 degrees per second: four frames of an eighth of a second, the first
  // one being the release itself; the last step would overshoot and lands on 0.
  k.up(at, 0.125);
  EXPECT_FALSE(k.wheel().held());
  k.w.step(2, 0.125);
  EXPECT_NEAR(k.wheel().GetAngle(), held - 75.f, 1e-3f);
  k.w.step(1, 0.125);
  EXPECT_EQ(k.wheel().GetAngle(), 0.f);
  EXPECT_NEAR(k.hud.wheel->transform().localEuler().z, 0.f, 1e-4f);
}

// Pressing sets the car's input at once, and the pedal's tilt follows over several frames. A press
// enables ButtonPress and disables ButtonRelease, a release does the opposite, and each switches
// itself off at its target.
TEST(Pedals, GasAndBrakeSetTheInputsAndTipThePedals) {
  Controls k(0);
  auto& in = *k.hud.inputs;
  auto& car = *k.w.follower;
  engine::SceneObject& gas = *k.hud.gasPedal;

  in.GasPressed();
  EXPECT_EQ(car.MotorInput, 1.f);
  EXPECT_TRUE(gas.get<game::ButtonPress>()->enabled());
  EXPECT_FALSE(gas.get<game::ButtonRelease>()->enabled());
  k.w.step(12);  // 0.2 s at 100 degrees per second
  EXPECT_NEAR(gas.transform().localEuler().x, 20.f, 1e-3f);
  // 25 frames at 100 degrees per second would make 41.7, so the angle is cut to exactly 40 and
  // needs no tolerance.
  k.w.step(13);
  EXPECT_EQ(gas.transform().localEuler().x, 40.f);
  EXPECT_FALSE(gas.get<game::ButtonPress>()->enabled()) << "off once at the target";

  in.GasReleased();
  EXPECT_EQ(car.MotorInput, 0.f);
  k.w.step(25);
  EXPECT_EQ(gas.transform().localEuler().x, 0.f);
  EXPECT_FALSE(gas.get<game::ButtonRelease>()->enabled());

  in.BrakePressed();
  EXPECT_EQ(car.brakeInput, -1.f);
  EXPECT_TRUE(k.hud.brakePedal->get<game::ButtonPress>()->enabled());
  in.BrakeReleased();
  EXPECT_EQ(car.brakeInput, 0.f);
  EXPECT_TRUE(k.hud.brakePedal->get<game::ButtonRelease>()->enabled());
}

// Cruise control holds the speed by lifting MinSpeed to it, here 87. The brake must put back 10
// and turn the menu icon white.
TEST(Pedals, BrakeSwitchesCruiseControlOff) {
  Controls k(0, 87.f);
  k.hud.controls->CruiseControl();
  ASSERT_FLOAT_EQ(k.w.follower->MinSpeed, 87.f);
  k.hud.inputs->BrakePressed();
  EXPECT_EQ(k.w.follower->MinSpeed, 10.f);
  EXPECT_EQ(k.hud.cruiseMenuIcon->color, engine::vec4(1.f));
}

// 0.2 s are 12 frames; checking after 11 and 13 keeps clear of rounding at the boundary.
TEST(Flash, ButtonFlashesForAFifthOfASecond) {
  Controls k(0);
  k.hud.inputs->SellektorAc();
  EXPECT_TRUE(k.w.follower->isFlashing());
  k.w.step(11);
  EXPECT_TRUE(k.w.follower->isFlashing());
  k.w.step(2);
  EXPECT_FALSE(k.w.follower->isFlashing());
}

TEST(Camera, FreeLeavesTheCameraWhereItIsWhileTheCarDrivesOn) {
  Controls k(0);
  const vec3 at = k.w.camera->transform().position();
  k.hud.inputs->Free();
  k.w.step(60);
  EXPECT_EQ(k.w.camera->object().parent(), nullptr);
  EXPECT_NEAR(glm::distance(k.w.camera->transform().position(), at), 0.f, 1e-3f);
  EXPECT_GT(k.w.car->transform().position().z, at.z + 10.f);
}

TEST(Shake, SustainedShakeFollowsSpeedAndOneShotsScaleFromIt) {
  Controls k(0, 200.f);
  k.w.follower->MotorInput = 0.f;
  k.w.follower->Speed = 200.f;
  k.w.step();
  engine::ShakeInstance* s = k.hud.shake->shake.get();
  ASSERT_NE(s, nullptr);
  // Set again because the previous frame may have changed the speed. At 200 the formulas give 200
  // / 200 * 0.05 = 0.05 and 200 / 100 = 2.
  k.w.follower->Speed = 200.f;
  k.w.step();  // the shake takes the speed the car has when the shake's step runs
  const float speed = k.w.follower->Speed;
  EXPECT_NEAR(s->magnitude, speed / 200.f * 0.05f, 1e-5f);
  EXPECT_NEAR(s->roughness, speed / 100.f, 1e-5f);
  EXPECT_NEAR(s->magnitude, 0.05f, 1e-3f);
  EXPECT_NEAR(s->roughness, 2.f, 0.01f);

  auto* shaker = engine::CameraShaker::of(k.w.e);
  const size_t before = shaker->instances().size();
  k.hud.shake->ShakeOnce();
  k.hud.shake->ShakeCrash();
  ASSERT_EQ(shaker->instances().size(), before + 2);
  const auto& once = *shaker->instances()[before];
  const auto& crash = *shaker->instances()[before + 1];
  EXPECT_FLOAT_EQ(once.magnitude, s->currentRoughness());
  EXPECT_FLOAT_EQ(once.roughness, 2.f * s->currentMagnitude());
  EXPECT_FLOAT_EQ(crash.magnitude, 4.f * s->currentRoughness());
  EXPECT_FLOAT_EQ(crash.roughness, 4.f * s->currentMagnitude());
}

// The control keeps its sustained shake across frames. Once that shake is gone, a newer
// shake in its place (same slot, most likely the same memory) is someone else's: the
// control neither steers it with the speed nor jolts from it.
TEST(Shake, TheControlLetsGoOfItsShakeOnceItIsRemovedAndLeavesTheNewcomerAlone) {
  Controls k(0, 200.f);
  k.w.follower->Speed = 200.f;
  k.w.step();
  auto* shaker = engine::CameraShaker::of(k.w.e);
  // The control's shake is a handle that lapses with the removal. This raw pointer doesn't, so it
  // must not be used after remove().
  engine::ShakeInstance* sustained = k.hud.shake->shake.get();
  ASSERT_NE(sustained, nullptr);
  shaker->remove(*sustained);
  // These values differ from the 0.05 and 2 the control would write at speed 200, so steering the
  // newcomer by mistake would show.
  engine::ShakeInstance& newcomer = shaker->startShake(0.3f, 9.f, 0.f);
  const size_t shakes = shaker->instances().size();

  k.w.step(3);
  EXPECT_FALSE(k.hud.shake->shake);
  EXPECT_FLOAT_EQ(newcomer.magnitude, 0.3f);
  EXPECT_FLOAT_EQ(newcomer.roughness, 9.f);
  k.hud.shake->ShakeOnce();
  k.hud.shake->ShakeCrash();
  EXPECT_EQ(shaker->instances().size(), shakes);
}

// Uncapped, 3000 / 200 * 0.05 would be 0.75; the cap takes hold from a speed of 2000.
TEST(Shake, MagnitudeIsCappedAtHalf) {
  Controls k(0, 3000.f);
  k.w.follower->MaxSpeed = 5000.f;
  k.w.step(2);
  EXPECT_FLOAT_EQ(k.hud.shake->shake->magnitude, 0.5f);
}

TEST(MenuButton, TurnsInUnscaledTimeWhileThePauseStopsTheGame) {
  Controls k(0);
  auto& b = *k.hud.controls->ToggleButton;
  k.w.e.clock().setTimeScale(0.f);
  // A flag set before enabling picks the target: Up turns to 90, Reverse to 180 and Open back to
  // 0. On arrival the button disables itself.
  b.Up = true;
  b.setEnabled(true);
  k.w.step(6);  // 0.1 s at 500 degrees per second
  EXPECT_NEAR(b.transform().localEuler().z, 50.f, 1e-3f);
  k.w.step(6);
  EXPECT_EQ(b.transform().localEuler().z, 90.f);
  EXPECT_FALSE(b.Up);
  EXPECT_FALSE(b.enabled());
  b.Reverse = true;
  b.setEnabled(true);
  k.w.step(12);
  EXPECT_EQ(b.transform().localEuler().z, 180.f);
  b.Open = true;
  b.setEnabled(true);
  // 180 degrees take 0.36 s or 21.6 frames, so the 22nd lands exactly on 0.
  k.w.step(22);
  EXPECT_EQ(b.transform().localEuler().z, 0.f);
  EXPECT_FALSE(b.enabled());
}

}  // namespace
