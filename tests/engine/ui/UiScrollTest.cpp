// Masks clip what lies under them; a scroll rect moves its content when dragged.
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace ui_test;

namespace {

// A 200 x 100 window at the centre of the screen, with a list 400 units tall in it whose
// top row sits at the window's top.
struct ListWindow : ::testing::Test {
  UiScreen s;
  SceneObject& view = s.box("View", {0, 0}, {200, 100});
  UiRectMask& mask = view.add<UiRectMask>();
  UiScrollRect& scroll = view.add<UiScrollRect>();
  SceneObject& content = view.createChild("Content");
  SceneObject* top = nullptr;
  SceneObject* below = nullptr;
  int topClicks = 0, belowClicks = 0;

  void SetUp() override {
    UiRect& c = content.add<UiRect>();
    c.anchorMin = c.anchorMax = c.pivot = vec2(0.5f, 1.f);
    c.sizeDelta = vec2(200.f, 0.f);
    scroll.content.reset(&c);
    scroll.contentHeight = 400.f;
    top = &s.box(content, "Top", {0, -25}, {200, 50});
    below = &s.box(content, "Below", {0, -175}, {200, 50});  // out of the window at first
    top->add<UiButton>().addListener([this] { ++topClicks; });
    below->add<UiButton>().addListener([this] { ++belowClicks; });
    s.frame();
  }

  void drag(vec2 from, vec2 to, int steps = 4) {
    s.e.input().mouseMove(from);
    s.e.input().mouseButton(true);
    s.frame();
    for (int i = 1; i <= steps; ++i) {
      s.e.input().mouseMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      s.frame();
    }
    s.e.input().mouseButton(false);
    s.frame();
  }
};

TEST_F(ListWindow, WhatLiesOutsideTheMaskIsNeitherDrawnNorPressed) {
  const auto clip = uiClipRect(*below);
  ASSERT_TRUE(clip.has_value());
  EXPECT_EQ(clip->min, s.at({-100, -50}));
  EXPECT_EQ(clip->max, s.at({100, 50}));
  EXPECT_FALSE(uiClipRect(*s.canvasObject).has_value());

  auto drawn = [&](SceneObject& o) {
    for (UiGraphic* g : uiDrawList(s.e))
      if (&g->object() == &o) return true;
    return false;
  };
  EXPECT_TRUE(drawn(*top));
  EXPECT_FALSE(drawn(*below));
  s.mouseClick(s.at({0, 25}));    // the top row, in the window
  s.mouseClick(s.at({0, -125}));  // where the lower row lies, under the window's edge
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(belowClicks, 0);

  mask.setEnabled(false);  // no mask, no clipping
  EXPECT_TRUE(drawn(*below));
}

TEST_F(ListWindow, DraggingUpScrollsTheListWithinItsLength) {
  drag(s.at({0, -40}), s.at({0, 110}));  // 150 units up: the lower row comes into view
  EXPECT_FLOAT_EQ(scroll.scrollOffset(), 150.f);
  s.mouseClick(s.at({0, 0}));
  EXPECT_EQ(belowClicks, 1);

  drag(s.at({0, -40}), s.at({0, 400}));  // far past the end: stops at 400 - 100
  EXPECT_FLOAT_EQ(scroll.scrollOffset(), scroll.maxScrollOffset());
  EXPECT_FLOAT_EQ(scroll.maxScrollOffset(), 300.f);
  drag(s.at({0, 40}), s.at({0, -400}));  // and back past the top
  EXPECT_FLOAT_EQ(scroll.scrollOffset(), 0.f);
}

TEST_F(ListWindow, ShortMovesAndPressesOutsideTheWindowDoNotScroll) {
  drag(s.at({0, 25}), s.at({0, 25}) + vec2(0.f, scroll.dragThreshold * 0.5f));  // a tap that wobbles
  EXPECT_FLOAT_EQ(scroll.scrollOffset(), 0.f);
  EXPECT_EQ(topClicks, 1);                 // still a tap on the row
  drag(s.at({300, 0}), s.at({300, 100}));  // beside the window
  EXPECT_FLOAT_EQ(scroll.scrollOffset(), 0.f);
}

}  // namespace
