#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

using namespace engine;
using ui_test::UiScreen;

namespace {

TEST(UiButtonListeners, RunInOrderAndCanBeRemoved) {
  UiScreen s;
  UiButton& b = s.box("B", {0, 0}, {100, 100}).add<UiButton>();
  std::string order;
  int a = b.addListener([&] { order += "a"; });
  b.addListener([&] { order += "b"; });
  b.click();
  EXPECT_EQ(order, "ab");
  EXPECT_TRUE(b.removeListener(a));
  EXPECT_FALSE(b.removeListener(a));
  b.click();
  EXPECT_EQ(order, "abb");
  b.removeAllListeners();
  b.click();
  EXPECT_EQ(order, "abb");
}

TEST(UiButtonListeners, ChangesDuringAClickAreSafe) {
  UiScreen s;
  UiButton& b = s.box("B", {0, 0}, {100, 100}).add<UiButton>();
  std::string order;
  int self = 0, victim = 0;
  // Once only: removes itself while running, and the listener after it.
  self = b.addListener([&] {
    order += "once ";
    b.removeListener(self);
    b.removeListener(victim);
    b.addListener([&] { order += "new "; });  // waits for the next click
  });
  victim = b.addListener([&] { order += "victim "; });
  b.addListener([&] { order += "last "; });
  b.click();
  EXPECT_EQ(order, "once last ");
  order.clear();
  b.click();
  EXPECT_EQ(order, "last new ");
}

TEST(UiButton, PressHonoursStateAndTintShowsIt) {
  UiScreen s;
  SceneObject& o = s.box("B", {0, 0}, {100, 100});
  UiImage& img = *o.get<UiImage>();
  img.color = {1, 0, 0, 1};
  UiButton& b = o.add<UiButton>();
  b.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
  EXPECT_EQ(b.targetGraphic(), &img);  // the object's own graphic by default
  int clicks = 0;
  b.addListener([&] { ++clicks; });

  EXPECT_TRUE(b.press());
  b.setInteractable(false);
  EXPECT_FALSE(b.press());
  EXPECT_EQ(img.drawColor(), vec4(0.5f, 0, 0, 0.5f));
  EXPECT_EQ(img.color, vec4(1, 0, 0, 1));  // the graphic's own colour is kept
  b.click();                               // asked for by code: runs regardless
  EXPECT_EQ(clicks, 2);
  b.setInteractable(true);
  EXPECT_EQ(img.drawColor(), vec4(1, 0, 0, 1));
}

struct UiSliderTest : testing::Test {
  UiScreen s;
  SceneObject& obj = s.box("Volume", {0, 0}, {200, 20});  // x -100..100 from the centre
  UiSlider& slider = obj.add<UiSlider>();
  std::vector<float> changes;
  void SetUp() override {
    slider.setRange(0.f, 10.f);
    slider.onValueChanged.addListener([this](float v) { changes.push_back(v); });
  }
};

TEST_F(UiSliderTest, ValueIsClampedRoundedAndNotifiedOnChangeOnly) {
  struct Case {
    float set;
    bool whole;
    float want;
  } cases[] = {{4.f, false, 4.f}, {-3.f, false, 0.f}, {12.f, false, 10.f}, {3.6f, true, 4.f}, {3.4f, true, 3.f}};
  for (const Case& c : cases) {
    slider.setWholeNumbers(c.whole);
    slider.setValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.want) << c.set;
  }
  EXPECT_EQ(changes, (std::vector<float>{4.f, 0.f, 10.f, 4.f, 3.f}));
  slider.setValue(3.f);  // no change, no call
  slider.setValueWithoutNotify(7.f);
  EXPECT_FLOAT_EQ(slider.value(), 7.f);
  EXPECT_EQ(changes.size(), 5u);
  slider.setRange(0.f, 5.f);  // the value moves into the new range, and says so
  EXPECT_FLOAT_EQ(slider.value(), 5.f);
  EXPECT_EQ(changes.back(), 5.f);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 1.f);
}

TEST_F(UiSliderTest, FillAndHandleFollowTheValue) {
  UiRect& fill = obj.createChild("Fill").add<UiRect>();
  UiRect& handle = obj.createChild("Handle").add<UiRect>();
  slider.setValue(2.5f);
  slider.setFillRect(&fill);
  slider.setHandleRect(&handle);
  EXPECT_EQ(fill.anchorMin, vec2(0.f, 0.f));  // placed as soon as they are given
  EXPECT_EQ(fill.anchorMax, vec2(0.25f, 1.f));
  EXPECT_FLOAT_EQ(handle.anchorMin.x, 0.25f);
  slider.setValueWithoutNotify(10.f);
  EXPECT_FLOAT_EQ(fill.anchorMax.x, 1.f);
  slider.setRange(0.f, 20.f);  // same value, half the range
  EXPECT_FLOAT_EQ(handle.anchorMax.x, 0.5f);
  s.e.input().touchBegin(0, s.at({-100, 0}));  // dragged to the start
  s.frame();
  EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.f);
  EXPECT_FLOAT_EQ(handle.anchorMin.x, 0.f);
}

TEST_F(UiSliderTest, DraggingMovesTheValueAlongTheWidth) {
  Input& in = s.e.input();
  in.touchBegin(0, s.at({-50, 0}));  // a quarter of the way along: jumps there
  s.frame();
  EXPECT_FLOAT_EQ(slider.value(), 2.5f);
  in.touchMove(0, s.at({50, 300}));  // height off the track does not matter
  s.frame();
  EXPECT_FLOAT_EQ(slider.value(), 7.5f);
  in.touchMove(0, s.at({400, 0}));  // past the end
  s.frame();
  EXPECT_FLOAT_EQ(slider.value(), 10.f);
  in.touchMove(0, s.at({-400, 0}));
  s.frame();
  EXPECT_FLOAT_EQ(slider.value(), 0.f);
  in.touchEnd(0, s.at({0, 0}));  // the release point counts
  s.frame();
  EXPECT_FLOAT_EQ(slider.value(), 5.f);
  EXPECT_EQ(changes, (std::vector<float>{2.5f, 7.5f, 10.f, 0.f, 5.f}));

  // Turned a quarter anticlockwise, "along the width" runs bottom to top.
  obj.transform().setLocalEuler({0, 0, 90});
  s.tap(s.at({0, 100}));
  EXPECT_FLOAT_EQ(slider.value(), 10.f);

  slider.setInteractable(false);
  s.tap(s.at({0, -100}));
  EXPECT_FLOAT_EQ(slider.value(), 10.f);
}

TEST(UiToggle, AClickFlipsItAndNotifies) {
  UiScreen s;
  SceneObject& o = s.box("Sound", {0, 0}, {60, 60});
  UiImage& check = *s.box(o, "Check", {0, 0}, {40, 40}).get<UiImage>();
  UiToggle& t = o.add<UiToggle>();
  t.setCheckmark(&check);
  EXPECT_FALSE(check.enabled());  // off to begin with
  std::vector<bool> changes;
  t.onValueChanged.addListener([&](bool on) { changes.push_back(on); });

  s.tap(s.at({0, 0}));  // on the check mark: bubbles up to the toggle
  EXPECT_TRUE(t.isOn());
  EXPECT_TRUE(check.enabled());
  s.mouseClick(s.at({25, 25}));
  EXPECT_FALSE(t.isOn());
  EXPECT_FALSE(check.enabled());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  t.setIsOn(false);  // no change, no call
  t.setIsOnWithoutNotify(true);
  EXPECT_EQ(changes.size(), 2u);
  t.setInteractable(false);
  s.tap(s.at({0, 0}));
  EXPECT_TRUE(t.isOn());
}

TEST(UiEvent, SurvivesItsOwnerGoingAwayMidInvoke) {
  auto ev = std::make_unique<UiEvent<int>>();
  int after = 0;
  ev->addListener([&](int) { ev.reset(); });
  ev->addListener([&](int) { ++after; });
  UiEvent<int>* raw = ev.get();
  raw->invoke(1);
  EXPECT_EQ(ev, nullptr);
  EXPECT_EQ(after, 0);
}

TEST(UiImage, FillAmountIsClamped) {
  UiImage img;
  for (auto [set, want] : {std::pair{0.4f, 0.4f}, {-1.f, 0.f}, {2.f, 1.f}}) {
    img.setFillAmount(set);
    EXPECT_FLOAT_EQ(img.fillAmount(), want);
  }
}

}  // namespace
