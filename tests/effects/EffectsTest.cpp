// The small visual behaviours: the city notice's fade, the start-up overlay, the canvas
// shape switch, the spinner and the self-hiding object.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/effects/LoseAlpha.h"
#include "game/effects/RotorRotator.h"
#include "game/effects/Scaler.h"
#include "game/effects/waitndisable.h"
#include "game/ui/SleepwithAlpha.h"

namespace {

// Every test makes a bare engine, puts one behaviour on a fresh object and steps frames of 1/60 s,
// so a frame count stands for time: 48 frames are 0.8 s. Results are read from what the behaviour
// leaves behind, such as a colour's opacity, the object's active flag or the component's enabled
// flag. Timed changes are mostly checked a few frames before and after they are due, so rounding
// in the summed steps cannot tip a check.
constexpr double kDt = 1.0 / 60.0;

void frames(engine::Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.runFrame(kDt);
}

struct Notice {
  engine::SceneObject* obj;
  game::SleepwithAlpha* fade;
  engine::UiRawImage* backdrop;
};

// The object is switched off before its components are added, so the notice starts hidden and the
// test picks the moment it begins.
Notice makeNotice(engine::Engine& e) {
  auto& o = e.create("UnlockedObj");
  o.setActive(false);
  auto& img = o.add<engine::UiRawImage>();
  auto& f = o.add<game::SleepwithAlpha>();
  f.myelement = &img;
  return {&o, &f, &img};
}

// Also restarts a notice that is still fading out: the object is active then, and setting Active
// again is what turns the fade around.
void showNotice(const Notice& n) {
  n.fade->Active = true;
  n.obj->setActive(true);
}

}  // namespace

TEST(SleepwithAlpha, FadesInHoldsThreeSecondsFadesOutAndHides) {
  engine::Engine e;
  Notice n = makeNotice(e);
  showNotice(n);
  frames(e, 48);  // 0.8 s
  EXPECT_NEAR(n.fade->alpha(), 0.8f, 1e-4f);
  frames(e, 1);
  EXPECT_NEAR(n.backdrop->color.w, 0.8f, 1e-4f);
  EXPECT_EQ(engine::vec3(n.backdrop->color), engine::vec3(0.f));
  // 48 + 1 + 130 = 179 frames, just short of the 180 that make three seconds; three more pass it.
  frames(e, 130);  // 2.98 s: still holding
  EXPECT_TRUE(n.fade->Active);
  frames(e, 3);
  EXPECT_FALSE(n.fade->Active);
  int fading = 0;
  while (n.obj->activeSelf() && fading < 120) frames(e, 1), ++fading;
  EXPECT_FALSE(n.obj->activeSelf());
  EXPECT_NEAR(fading / 60.0, 0.8, 0.05);  // hidden about 3.8 s after it was shown
}

TEST(SleepwithAlpha, ShownAgainWhileFadingOutItFadesBackInFromWhereItWas) {
  engine::Engine e;
  Notice n = makeNotice(e);
  showNotice(n);
  // 198 frames are 3.3 s, so the opacity has dropped from 0.8 to about 0.5.
  frames(e, 60 * 3 + 18);  // 0.3 s into the fade-out
  ASSERT_FALSE(n.fade->Active);
  float a = n.fade->alpha();
  EXPECT_NEAR(a, 0.5f, 0.03f);
  showNotice(n);
  frames(e, 1);
  EXPECT_NEAR(n.fade->alpha(), a + 1.f / 60.f, 1e-4f);
  EXPECT_NEAR(n.fade->holdLeft(), 3.f - 1.f / 60.f, 1e-4f);  // a fresh 3 seconds
  // 211 frames after the second showing is about 3.5 s: the hold is over but the fade-out is not.
  frames(e, 60 * 3 + 30);
  EXPECT_TRUE(n.obj->activeSelf());
  frames(e, 60);
  EXPECT_FALSE(n.obj->activeSelf());
}

TEST(LoseAlpha, OverlayWaitsTwoSecondsThenFadesAwayAndStops) {
  engine::Engine e;
  auto& o = e.create("Overlay");
  auto& img = o.add<engine::UiImage>();
  img.color = engine::vec4(1.f);
  auto& fade = o.add<game::LoseAlpha>();
  fade.m = &img;
  frames(e, 1);
  EXPECT_EQ(img.color, engine::vec4(0.f, 0.f, 0.f, 1.f));
  // 119 frames in all, one short of two seconds.
  frames(e, 118);
  EXPECT_EQ(img.color.w, 1.f);
  frames(e, 62);  // about one second of fading: (59/60)^60 of the opacity is left
  EXPECT_NEAR(img.color.w, 0.37f, 0.02f);
  EXPECT_TRUE(fade.enabled());
  int more = 0;
  while (fade.enabled() && more < 60 * 300) frames(e, 1), ++more;
  EXPECT_FALSE(fade.enabled());
  EXPECT_EQ(img.color.w, 0.f);
}

TEST(LoseAlpha, NothingMovesWhilePaused) {
  engine::Engine e;
  auto& img = e.create("Overlay").add<engine::UiImage>();
  auto& fade = img.object().add<game::LoseAlpha>();
  fade.m = &img;
  // 80 frames past the two-second wait, so the pause lands in the middle of the fade.
  frames(e, 200);
  float a = img.color.w;
  e.clock().setTimeScale(0.f);
  frames(e, 100);
  EXPECT_EQ(img.color.w, a);
  EXPECT_TRUE(fade.enabled());
}

TEST(Scaler, VeryWideScreensMatchHeight) {
  struct Case {
    int w, h;
    float match;
  };
  // Widths of 1.85 times the height and less give 0, those of 2 and more give 1. The starting 0.5
  // is neither, so a pass needs the value to be written.
  for (Case c : {Case{2400, 1080, 1.f}, Case{2000, 1080, 0.f}, Case{1920, 1080, 0.f}, Case{2160, 1080, 1.f},
                 Case{1080, 1920, 0.f}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    engine::Engine e;
    e.device().setResolution(c.w, c.h, true);
    auto& o = e.create("Canvas");
    auto& canvas = o.add<engine::UiCanvas>();
    canvas.matchWidthOrHeight = 0.5f;
    o.add<game::Scaler>().mysc = &canvas;
    frames(e, 1);
    EXPECT_EQ(canvas.matchWidthOrHeight, c.match);
  }
}

TEST(RotorRotator, TurnsAboutItsOwnUpAxis) {
  engine::Engine e;
  auto& o = e.create("Rotor");
  o.transform().setLocalEuler(engine::vec3(0.f, 0.f, 90.f));  // lying on its side
  // 90 degrees a second over 60 frames is a quarter turn.
  o.add<game::RotorRotator>().rotateVal = 90.f;
  frames(e, 60);
  // Its own up axis (world -X here) is unchanged; its forward turned a quarter about it.
  engine::vec3 up = o.transform().up();
  EXPECT_NEAR(up.x, -1.f, 1e-3f);
  engine::vec3 fwd = o.transform().forward();
  EXPECT_NEAR(std::fabs(fwd.y), 1.f, 1e-2f);
}

TEST(waitndisable, HidesSixSecondsAfterEachShowing) {
  engine::Engine e;
  auto& o = e.create("Badge");
  o.add<game::waitndisable>();
  // 355 frames are 5.9 s and 365 are 6.1 s, either side of the limit.
  frames(e, 355);
  EXPECT_TRUE(o.activeSelf());
  frames(e, 10);
  EXPECT_FALSE(o.activeSelf());
  o.setActive(true);  // a fresh 6 seconds
  frames(e, 300);
  EXPECT_TRUE(o.activeSelf());
  frames(e, 70);
  EXPECT_FALSE(o.activeSelf());
}
