#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;
using ui_test::UiScreen;

namespace {

void expectNear(vec2 got, vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST(UiCanvas, ScaleFactorMatchesWidthHeightOrABlend) {
  struct Case {
    vec2 screen, reference;
    float match, want;
  } cases[] = {
      {{1280, 720}, {1280, 720}, 0.f, 1.f},
      {{2560, 1440}, {1280, 720}, 0.f, 2.f},
      {{1920, 720}, {1280, 720}, 0.f, 1.5f},  // by width
      {{1920, 720}, {1280, 720}, 1.f, 1.f},   // by height
      {{2560, 360}, {1280, 720}, 0.5f, 1.f},  // x2 and x0.5 cancel in log space
      {{1920, 720}, {1280, 720}, 0.5f, std::sqrt(1.5f)},
      {{1920, 720}, {1280, 720}, 3.f, 1.f},  // out of range clamps to height
  };
  for (const Case& c : cases)
    EXPECT_NEAR(UiCanvas::scaleFor(c.screen, c.reference, c.match), c.want, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST(UiCanvas, ReadsTheDeviceScreenAndCoversIt) {
  UiScreen s(1920, 1080);
  EXPECT_FLOAT_EQ(s.canvas->scaleFactor(), 1.5f);
  expectNear(s.canvas->canvasSize(), {1280, 720}, "canvas size");
  ScreenRect r = uiLayoutOf(*s.canvasObject).bounds();
  expectNear(r.min, {0, 0}, "min");
  expectNear(r.max, {1920, 1080}, "max");

  // A resolution change is picked up at once.
  s.e.device().setResolution(640, 360, false);
  EXPECT_FLOAT_EQ(s.canvas->scaleFactor(), 0.5f);
}

// Screen 2560x1440 on a 1280x720 canvas: every canvas unit is two pixels, so a missing
// scale anywhere shows.
TEST(UiRect, AnchorsPivotAndPositionPlaceTheRect) {
  struct Case {
    const char* name;
    vec2 anchorMin, anchorMax, pivot, sizeDelta, pos;
    vec2 wantMin, wantMax;  // screen pixels
  } cases[] = {
      {"centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {1180, 670}, {1380, 770}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {20, 40}, {220, 140}},
      {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {2340, 1320}, {2540, 1420}},
      {"pivot offsets the rect", {.5f, .5f}, {.5f, .5f}, {0, 1}, {100, 50}, {0, 0}, {1280, 620}, {1480, 720}},
      {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {0, 0}, {20, 40}, {2540, 1400}},
      {"stretched along the bottom", {0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {0, 5}, {0, 10}, {2560, 70}},
  };
  for (const Case& c : cases) {
    UiScreen s(2560, 1440);
    UiRect& r = s.canvasObject->createChild(c.name).add<UiRect>();
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.sizeDelta = c.sizeDelta;
    r.setAnchoredPosition(c.pos);
    ScreenRect got = r.screenRect();
    expectNear(got.min, c.wantMin, c.name);
    expectNear(got.max, c.wantMax, c.name);
    expectNear(r.rectSize(), (c.wantMax - c.wantMin) / 2.f, c.name);
  }
}

TEST(UiRect, ChildrenFollowTheParentChain) {
  UiScreen s(2560, 1440);
  // A 400x300 panel in the top-right corner, 10 units in from both edges.
  SceneObject& panel = s.canvasObject->createChild("Panel");
  UiRect& p = panel.add<UiRect>();
  p.anchorMin = p.anchorMax = p.pivot = vec2(1.f);
  p.sizeDelta = {400, 300};
  p.setAnchoredPosition({-10, -10});
  // A plain holder without a rect of its own fills the panel.
  SceneObject& holder = panel.createChild("Holder");
  // A bar stretched across the panel's bottom, 20 high, inset 5 on each side.
  UiRect& bar = holder.createChild("Bar").add<UiRect>();
  bar.anchorMin = {0, 0};
  bar.anchorMax = {1, 0};
  bar.pivot = {0.5f, 0};
  bar.sizeDelta = {-10, 20};
  bar.setAnchoredPosition({0, 5});

  // Panel in canvas units: x 870..1270, y 410..710.
  ScreenRect r = bar.screenRect();
  expectNear(r.min, {2 * 875.f, 2 * 415.f}, "bar min");
  expectNear(r.max, {2 * 1265.f, 2 * 435.f}, "bar max");
  expectNear(bar.rectSize(), {390, 20}, "bar size");

  // Moving the panel moves the bar with it.
  p.setAnchoredPosition({-110, -10});
  expectNear(bar.screenRect().min, {2 * 775.f, 2 * 415.f}, "after the move");
}

TEST(UiRect, RotationAndScaleTurnTheCornersAboutThePivot) {
  UiScreen s;  // scale 1
  SceneObject& wheel = s.box("Wheel", {0, 0}, {200, 100});
  UiRect& r = *wheel.get<UiRect>();
  wheel.transform().setLocalEuler({0, 0, 90});  // a quarter turn anticlockwise
  auto c = r.screenCorners();
  // Bottom-left (-100,-50) turns to (50,-100) from the centre (640,360), and so on.
  expectNear(c[0], {690, 260}, "bottom-left");
  expectNear(c[1], {590, 260}, "top-left");
  expectNear(c[2], {590, 460}, "top-right");
  expectNear(c[3], {690, 460}, "bottom-right");
  ScreenRect b = r.screenRect();
  expectNear(b.min, {590, 260}, "bounds min");
  expectNear(b.max, {690, 460}, "bounds max");
  // The hit test follows the turned rect, not its bounds' original shape.
  UiLayout l = r.layout();
  EXPECT_TRUE(l.contains({640, 450}));
  EXPECT_FALSE(l.contains({730, 360}));

  // Scale on the parent scales the child's pixels; the child's canvas size stays.
  wheel.transform().setLocalEuler({0, 0, 0});
  SceneObject& group = s.canvasObject->createChild("Group");
  group.transform().setLocalScale({2, 2, 1});
  SceneObject& knob = s.box(group, "Knob", {10, 0}, {20, 20});
  ScreenRect k = knob.get<UiRect>()->screenRect();
  expectNear(k.min, {640 + 2 * 0.f, 360 - 20.f}, "scaled min");
  expectNear(k.max, {640 + 2 * 20.f, 360 + 20.f}, "scaled max");
  expectNear(knob.get<UiRect>()->rectSize(), {20, 20}, "scaled size");
}

}  // namespace
