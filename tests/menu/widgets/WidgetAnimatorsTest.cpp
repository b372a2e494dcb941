// The interface's small animators: each eases one property toward a target and (most)
// switch themselves off there.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/ui/ui.h"
#include "game/menu/CityVurgu.h"
#include "game/menu/MenuBar.h"
#include "game/menu/PickColor.h"
#include "game/menu/RadioButtonSlider.h"
#include "game/menu/alphafixer.h"
#include "game/menu/colorspectrum.h"
#include "game/ui/HeightChanger.h"
#include "game/ui/WidthChanger.h"

namespace {

using engine::vec2;
using engine::vec3;
using engine::vec4;

// An engine with one canvas, shared by the tests as a bench. Elements hang directly under the
// canvas and have a UiRect; frames() steps the engine without any input.
struct Ui {
  Ui() : canvas(e.create("Canvas")) { canvas.add<engine::UiCanvas>(); }
  engine::SceneObject& element(const char* name) {
    engine::SceneObject& o = canvas.createChild(name);
    o.add<engine::UiRect>();
    return o;
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) e.runFrame(dt);
  }
  // Must stay declared above canvas: members are initialised in declaration order, and canvas is
  // created from this engine.
  engine::Engine e;
  engine::SceneObject& canvas;
};

TEST(PickColor, AlreadyAtTheTargetSwitchesOffOnItsFirstFrame) {
  Ui ui;
  engine::SceneObject& o = ui.element("Tab");
  auto& img = o.add<engine::UiImage>();
  img.color = vec4(0.2f, 0.4f, 0.6f, 1.f);
  auto& pick = o.add<game::PickColor>();
  pick.InactiveColor = img.color;
  // active is left unset, so the target is InactiveColor, which the image already has. The red
  // here would show if the wrong target were used.
  pick.ActiveColor = vec4(1.f, 0.f, 0.f, 1.f);
  ui.frames(1);
  EXPECT_FALSE(pick.enabled());
  EXPECT_EQ(img.color, vec4(0.2f, 0.4f, 0.6f, 1.f));
}

TEST(PickColor, EasesTowardTheActiveColourInUnscaledTimeAndTheChildFollows) {
  Ui ui;
  engine::SceneObject& o = ui.element("Tab");
  auto& img = o.add<engine::UiImage>();
  img.color = vec4(1.f);
  auto& childImg = o.createChild("Icon").add<engine::UiImage>();
  auto& pick = o.add<game::PickColor>();
  pick.HasChild = true;
  pick.ActiveColor = vec4(0.f, 1.f, 0.f, 1.f);
  pick.active = true;
  ui.e.clock().setTimeScale(0.f);  // a paused game still highlights its menus
  ui.frames(1);
  // From white to green, red has to fall from 1 to 0. One frame covers 5/60 of that gap and leaves
  // about 0.917.
  EXPECT_NEAR(img.color.x, 1.f - 5.f / 60.f, 1e-5f);
  EXPECT_EQ(childImg.color, img.color);
  ui.frames(600);
  EXPECT_FALSE(pick.enabled());
  EXPECT_NEAR(img.color.x, 0.f, 1e-4f);
  EXPECT_EQ(childImg.color, img.color);
}

TEST(MenuBar, AFullScaleSweepTakesThreeSeconds) {
  Ui ui;
  engine::SceneObject& o = ui.element("Bar");
  auto& fill = o.add<engine::UiImage>();
  auto& bar = o.add<game::MenuBar>();
  bar.m = &fill;
  bar.RefVal = 300.f;
  bar.Val = 150.f;
  // A scale of 300 in three seconds gives the 100 units per second, so 150 takes 1.5 s or 96
  // frames. 1/64 is exact in binary, so the steps add up without rounding and the value can be
  // compared exactly.
  const double dt = 1.0 / 64.0;  // 100 units per second: 1.5625 a frame, exactly
  ui.frames(95, dt);
  EXPECT_FLOAT_EQ(bar.shownValue(), 148.4375f);
  EXPECT_TRUE(bar.enabled());
  ui.frames(1, dt);  // 1.5 s
  EXPECT_EQ(bar.shownValue(), 150.f);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.5f);
  // Switching off may take one frame more than arriving.
  ui.frames(1, dt);
  EXPECT_FALSE(bar.enabled());
}

// Shared check for both changers; axis 0 is the width and 1 the height. Each frame closes a third
// of the remaining gap, so the 214 units from 281 to 67 shrink to under 3 in 11 frames, and the
// next frame jumps to the target.
template <class Changer>
void expectSizeEasesAndSnaps(int axis) {
  Ui ui;
  engine::SceneObject& o = ui.element("Background");
  auto& rect = *o.get<engine::UiRect>();
  // Both sides start at 281, so the one the changer does not own can be checked afterwards.
  rect.sizeDelta = vec2(281.f);
  auto& changer = o.add<Changer>();  // starts from the rect's current size
  changer.TargetVal = 67.f;
  ui.e.clock().setTimeScale(0.f);
  float prev = 281.f;
  int frames = 0;
  // The cap of 600 only ends the loop if the changer never switches off; the real limit of 60 is
  // checked below.
  while (changer.enabled() && frames < 600) {
    ui.frames(1);
    ++frames;
    const float now = rect.sizeDelta[axis];
    // Equal is allowed, since the size may already be at the target for a frame before the changer
    // switches off.
    EXPECT_LE(now, prev) << "moves while the game is paused";
    if (std::fabs(prev - 67.f) <= 3.f) {
      EXPECT_EQ(now, 67.f) << "from within 3 it jumps to the target";
    }
    prev = now;
  }
  EXPECT_FALSE(changer.enabled());
  EXPECT_EQ(rect.sizeDelta[axis], 67.f);
  EXPECT_EQ(rect.sizeDelta[1 - axis], 281.f) << "the other side is left alone";
  EXPECT_LT(frames, 60);

  // Switched on again with a new target, it starts from where the rect is.
  changer.TargetVal = 341.f;
  changer.setEnabled(true);
  ui.frames(1);
  // The first step is a third of the 274 units between 67 and 341, which gives about 158.3.
  EXPECT_NEAR(rect.sizeDelta[axis], 67.f + (341.f - 67.f) / 3.f, 1e-3f);
}

TEST(SizeChangers, HeightFrom281To67StopsExactlyAt67) { expectSizeEasesAndSnaps<game::HeightChanger>(1); }
TEST(SizeChangers, WidthFrom281To67StopsExactlyAt67) { expectSizeEasesAndSnaps<game::WidthChanger>(0); }

TEST(RadioButtonSlider, SlidesUpAt500PerSecondAndStopsOnTheHeightAlone) {
  Ui ui;
  engine::SceneObject& o = ui.element("Stations");
  auto& slider = o.add<game::RadioButtonSlider>();
  slider.Sleep = true;
  ui.frames(6);  // 0.1 s
  EXPECT_NEAR(o.transform().localPosition().y, 50.f, 1e-3f);
  // 16 frames at 500 per second would reach about 133, so the slider has to be stopped at exactly
  // 115.
  ui.frames(10);
  EXPECT_EQ(o.transform().localPosition().y, 115.f);
  ui.frames(1);
  EXPECT_FALSE(slider.enabled());

  // Already at the height: stops even though it stands elsewhere sideways.
  o.transform().setLocalPosition(vec3(40.f, 0.f, 0.f));
  // With Sleep off the target height is 0, where the object now stands.
  slider.Sleep = false;
  slider.setEnabled(true);
  ui.frames(1);
  EXPECT_FALSE(slider.enabled());
  EXPECT_EQ(o.transform().localPosition(), vec3(40.f, 0.f, 0.f));
}

TEST(CityVurgu, PulsesEverySecondAndTheFirstPulseIsInvisible) {
  Ui ui;
  engine::SceneObject& o = ui.element("Highlight");
  auto& img = o.add<engine::UiImage>();
  img.color = vec4(0.1f, 0.2f, 0.3f, 1.f);
  auto& pulse = o.add<game::CityVurgu>();
  pulse.m = &img;
  ui.frames(30);
  EXPECT_EQ(img.color.w, 0.f) << "the first pulse";
  EXPECT_GT(o.transform().localScale().x, 1.1f);
  int frames = 30;
  // The alpha stays at 0 for the whole first pulse, so its first other value marks the start of
  // the second. The cap of 70 ends the loop if that never comes.
  while (img.color.w == 0.f && frames < 70) {
    ui.frames(1);
    ++frames;
  }
  EXPECT_GE(frames, 61) << "a pulse lasts one second";
  // A new pulse starts at alpha 0.8 and scale 1, then grows and fades. The authored alpha of 1 is
  // not used.
  EXPECT_NEAR(img.color.w, 0.8f, 1e-5f);
  EXPECT_EQ(o.transform().localScale(), vec3(1.f));
  ui.frames(30);
  EXPECT_GT(img.color.w, 0.f);
  EXPECT_LT(img.color.w, 0.8f) << "fading";
  EXPECT_EQ(vec3(img.color), vec3(0.1f, 0.2f, 0.3f)) << "only the alpha changes";
}

TEST(alphafixer, CopiesTheReferenceAlphaKeepingEachColour) {
  Ui ui;
  auto& ref = ui.element("Ref").add<engine::UiRawImage>();
  ref.color = vec4(1.f, 1.f, 1.f, 0.25f);
  engine::SceneObject& o = ui.element("Group");
  // The text and the raw image are siblings of the group, not children, so they are reached only
  // through the fields set below.
  auto& text = ui.element("Text").add<engine::UiText>();
  text.color = vec4(1.f, 0.f, 0.f, 1.f);
  auto& raw = ui.element("Raw").add<engine::UiRawImage>();
  raw.color = vec4(0.f, 0.f, 1.f, 1.f);
  auto& fix = o.add<game::alphafixer>();
  fix.alpharef = &ref;
  fix.myt = &text;
  fix.myraw = &raw;  // no image: that target is simply skipped
  ui.frames(1);
  // 0.25 is exact in binary, so the copied alpha can be compared without a tolerance.
  EXPECT_EQ(text.color, vec4(1.f, 0.f, 0.f, 0.25f));
  EXPECT_EQ(raw.color, vec4(0.f, 0.f, 1.f, 0.25f));
}

TEST(colorspectrum, ThreeColoursBlendZeroToOneThenOneToTwoThenStartAgain) {
  Ui ui;
  engine::SceneObject& o = ui.element("Logo");
  auto& img = o.add<engine::UiImage>();
  auto mat = engine::Material::make("logo");
  auto& spectrum = o.add<game::colorspectrum>();
  const vec4 red(1.f, 0.f, 0.f, 1.f), green(0.f, 1.f, 0.f, 1.f), blue(0.f, 0.f, 1.f, 1.f);
  spectrum.colorList = {red, green, blue};
  spectrum._img = &img;
  spectrum._mat = mat;
  const double dt = 1.0 / 64.0;
  ui.e.clock().setTimeScale(0.f);  // unscaled time drives it

  // A blend lasts one second, 64 frames here. 33 frames are 0.516 of it, within the tolerance of
  // 0.02.
  ui.frames(33, dt);  // half way through the first blend
  EXPECT_EQ(spectrum.currentIndex(), 0);
  EXPECT_NEAR(img.color.x, 0.5f, 0.02f);
  EXPECT_NEAR(img.color.y, 0.5f, 0.02f);
  EXPECT_EQ(mat->mainColor, img.color);

  // 32 frames finish the current blend and 33 lead half way into the next; the wider tolerance
  // takes up the odd frames around the switch.
  ui.frames(32 + 33, dt);  // through the switch, half way into green -> blue
  EXPECT_EQ(spectrum.currentIndex(), 1);
  EXPECT_NEAR(img.color.y, 0.5f, 0.03f);
  EXPECT_NEAR(img.color.z, 0.5f, 0.03f);

  ui.frames(32 + 33, dt);  // blue is never a start: back to red -> green
  // The index names the colour a blend starts from, so with three colours it is 0 or 1.
  EXPECT_EQ(spectrum.currentIndex(), 0);
  EXPECT_NEAR(img.color.x, 0.5f, 0.03f);
  // Half way through a blend from blue to red there would still be about 0.5 of blue; none means
  // the cycle jumped straight to red.
  EXPECT_NEAR(img.color.z, 0.f, 1e-5f);
}

}  // namespace
