#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "ui_fixture.h"

using namespace engine;
using ui_test::UiScreen;
using Lines = std::vector<std::string>;

namespace {

// Writes down every pointer event it gets as "<object> <event> <pointer>".
Lines* journal = nullptr;
struct Spy : Behaviour, UiPointerHandler {
  void note(const char* what, const PointerEvent& e) {
    if (journal) journal->push_back(name() + " " + what + " " + std::to_string(e.pointerId));
  }
  void onPointerDown(const PointerEvent& e) override { note("down", e); }
  void onDrag(const PointerEvent& e) override { note("drag", e); }
  void onPointerUp(const PointerEvent& e) override { note("up", e); }
  void onPointerClick(const PointerEvent& e) override { note("click", e); }
};

struct UiEventsTest : testing::Test {
  UiScreen s;
  Lines log;
  void SetUp() override { journal = &log; }
  void TearDown() override { journal = nullptr; }
  UiButton& button(SceneObject& o, int* clicks) {
    UiButton& b = o.add<UiButton>();
    b.addListener([clicks] { ++*clicks; });
    return b;
  }
};

TEST_F(UiEventsTest, RaycastPicksTheTopmostInDrawOrder) {
  // Created first but sorted above: the overlay canvas wins over later hierarchy.
  SceneObject& overlayObj = s.e.create("Overlay");
  overlayObj.add<UiCanvas>().sortOrder = 5;
  SceneObject& popup = s.box(overlayObj, "Popup", {50, 0}, {100, 100});  // overlaps Front
  SceneObject& back = s.box("Back", {0, 0}, {400, 400});
  SceneObject& front = s.box("Front", {0, 0}, {100, 100});
  SceneObject& label = s.box(front, "Label", {0, 0}, {50, 50});
  label.get<UiImage>()->raycastTarget = false;  // see-through for presses
  SceneObject& hidden = s.box("Hidden", {0, 0}, {100, 100});
  hidden.setActive(false);

  UiEventSystem& ev = s.events();
  struct Case {
    vec2 offset;
    SceneObject* want;
  } cases[] = {
      {{-25, 0}, &front},  // later sibling over the earlier; the label and the hidden box don't count
      {{150, 0}, &back},
      {{25, 0}, &popup},  // higher sortOrder over the main canvas
      {{300, 0}, nullptr},
  };
  for (const Case& c : cases) {
    auto hits = ev.raycast(s.at(c.offset));
    SceneObject* got = hits.empty() ? nullptr : &hits.front()->object();
    EXPECT_EQ(got, c.want) << "at " << c.offset.x;
  }
  EXPECT_EQ(ev.raycast(s.at({-25, 0})).size(), 2u);  // front, then back

  overlayObj.get<UiCanvas>()->sortOrder = -1;
  EXPECT_EQ(&ev.raycast(s.at({25, 0})).front()->object(), &front);
}

TEST_F(UiEventsTest, PressGoesToTheNearestHandlerAboveTheHitGraphic) {
  SceneObject& btn = s.box("Button", {0, 0}, {200, 80});
  int clicks = 0;
  button(btn, &clicks);
  SceneObject& text = btn.createChild("Text");
  text.add<UiText>().text = "Play";  // fills the button and sits over it
  EXPECT_EQ(&s.events().raycast(s.at({0, 0})).front()->object(), &text);
  EXPECT_EQ(s.events().targetAt(s.at({0, 0})), &btn);
  s.tap(s.at({50, 10}));
  EXPECT_EQ(clicks, 1);

  // A graphic with no handler over a handler blocks the press.
  SceneObject& underneath = s.box("Underneath", {300, 0}, {50, 50});
  underneath.add<Spy>();
  s.box("Cover", {300, 0}, {100, 100});
  EXPECT_EQ(s.events().targetAt(s.at({300, 0})), nullptr);
  s.tap(s.at({300, 0}));
  EXPECT_TRUE(log.empty());
}

TEST_F(UiEventsTest, ClickOnlyWhenReleasedOverTheSameUsableButton) {
  struct Case {
    const char* name;
    vec2 releaseAt;
    bool interactable, active, componentEnabled;
    int wantClicks;
  } cases[] = {
      {"released over it", {90, 30}, true, true, true, 1},
      {"dragged off and released", {300, 0}, true, true, true, 0},
      {"not interactable", {0, 0}, false, true, true, 0},
      {"inactive", {0, 0}, true, false, true, 0},
      {"button switched off", {0, 0}, true, true, false, 0},
  };
  for (const Case& c : cases) {
    UiScreen screen;
    SceneObject& btn = screen.box("Button", {0, 0}, {200, 80});
    int clicks = 0;
    UiButton& b = btn.add<UiButton>();
    b.addListener([&] { ++clicks; });
    b.setInteractable(c.interactable);
    b.setEnabled(c.componentEnabled);
    btn.setActive(c.active);

    screen.e.input().touchBegin(3, screen.at({0, 0}));
    screen.frame();
    screen.e.input().touchMove(3, screen.at(c.releaseAt));
    screen.frame();
    screen.e.input().touchEnd(3, screen.at(c.releaseAt));
    screen.frame();
    EXPECT_EQ(clicks, c.wantClicks) << c.name;
    EXPECT_FALSE(screen.events().pointerPressed(3)) << c.name;
  }
}

TEST_F(UiEventsTest, InactiveButtonLetsThePressThroughToWhatIsBelow) {
  SceneObject& below = s.box("Below", {0, 0}, {300, 300});
  below.add<Spy>();
  SceneObject& btn = s.box("Button", {0, 0}, {100, 100});
  int clicks = 0;
  button(btn, &clicks);
  btn.setActive(false);
  s.mouseClick(s.at({0, 0}));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(log, (Lines{"Below down -1", "Below up -1", "Below click -1"}));
}

TEST_F(UiEventsTest, PointerEventsFollowThePressedTargetWithDeltas) {
  SceneObject& wheel = s.box("Wheel", {0, 0}, {100, 100});
  std::vector<PointerEvent> drags;
  UiEvents& ev = UiEvents::of(wheel);
  EXPECT_EQ(&UiEvents::of(wheel), &ev);
  ev.addDrag([&](const PointerEvent& e) { drags.push_back(e); });
  wheel.add<Spy>();

  const vec2 a = s.at({0, 0}), b = a + vec2(30, 0), c = a + vec2(400, 10);
  s.e.input().touchBegin(1, a);
  s.frame();
  s.e.input().touchMove(1, b);
  s.frame();
  s.frame();                    // held still: no drag
  s.e.input().touchMove(1, c);  // far off the wheel: still its pointer
  s.frame();
  s.e.input().touchEnd(1, c);
  s.frame();

  ASSERT_EQ(drags.size(), 2u);
  EXPECT_EQ(drags[0].delta, vec2(30, 0));
  EXPECT_EQ(drags[1].delta, vec2(370, 10));
  EXPECT_EQ(drags[1].position, c);
  EXPECT_EQ(drags[1].pressPosition, a);
  // Released away from it: up but no click.
  EXPECT_EQ(log, (Lines{"Wheel down 1", "Wheel drag 1", "Wheel drag 1", "Wheel up 1"}));
}

TEST_F(UiEventsTest, TwoTouchesWorkTwoControlsAtOnce) {
  SceneObject& pedal = s.box("Pedal", {400, -200}, {150, 200});
  UiButton& gas = pedal.add<UiButton>();
  SceneObject& wheel = s.box("Wheel", {-400, -150}, {300, 300});
  float steer = 0.f;
  int wheelUps = 0;
  UiEvents& ev = UiEvents::of(wheel);
  ev.addDrag([&](const PointerEvent& e) { steer += e.delta.x; });
  ev.addPointerUp([&](const PointerEvent&) { ++wheelUps; });

  Input& in = s.e.input();
  in.touchBegin(7, s.at({400, -200}));  // finger one holds the pedal
  s.frame();
  EXPECT_TRUE(gas.held());
  in.touchBegin(8, s.at({-400, -150}));  // finger two takes the wheel
  s.frame();
  for (int i = 1; i <= 3; ++i) {
    in.touchMove(8, s.at({-400 + 20.f * i, -150}));
    s.frame();
    EXPECT_TRUE(gas.held());
  }
  EXPECT_FLOAT_EQ(steer, 60.f);
  in.touchEnd(8, s.at({-340, -150}));
  s.frame();
  EXPECT_EQ(wheelUps, 1);
  EXPECT_TRUE(gas.held());  // letting go of the wheel does not lift the pedal
  in.touchEnd(7, s.at({400, -200}));
  s.frame();
  EXPECT_FALSE(gas.held());
}

TEST_F(UiEventsTest, MouseIsPointerMinusOneAndATapInsideOneFrameStillClicks) {
  SceneObject& btn = s.box("Button", {0, 0}, {100, 100});
  btn.add<Spy>();
  int clicks = 0;
  button(btn, &clicks);
  s.mouseClick(s.at({0, 0}));
  // Press and release fed before one frame.
  s.e.input().touchBegin(4, s.at({0, 0}));
  s.e.input().touchEnd(4, s.at({0, 0}));
  s.frame();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(log, (Lines{"Button down -1", "Button up -1", "Button click -1", "Button down 4", "Button up 4",
                        "Button click 4"}));
}

TEST_F(UiEventsTest, CancelledOrLostPointersEndWithoutAClick) {
  SceneObject& btn = s.box("Button", {0, 0}, {100, 100});
  btn.add<Spy>();
  s.e.input().touchBegin(2, s.at({0, 0}));
  s.frame();
  s.e.input().releaseAll();  // focus lost mid-press
  s.frame();
  // The mouse held when a finger lands is let go of.
  s.e.input().mouseMove(s.at({0, 0}));
  s.e.input().mouseButton(true);
  s.frame();
  s.e.input().touchBegin(5, s.at({300, 300}));
  s.frame();
  EXPECT_EQ(log, (Lines{"Button down 2", "Button up 2", "Button down -1", "Button up -1"}));
  s.e.input().touchEnd(5, s.at({300, 300}));
  s.e.input().mouseButton(false);
  s.frame();
  log.clear();

  // A finger already down before the UI first looked presses nothing, even lifted over it.
  s.e.input().touchBegin(6, s.at({0, 0}));
  s.e.input().beginFrame();  // a frame the UI did not see
  s.frame();
  s.e.input().touchEnd(6, s.at({0, 0}));
  s.frame();
  EXPECT_TRUE(log.empty());
}

TEST_F(UiEventsTest, HandlerDestroyingItsObjectDuringAClickIsSafe) {
  SceneObject& below = s.box("Below", {0, 0}, {300, 300});
  below.add<Spy>();
  SceneObject& btn = s.box("Close", {0, 0}, {100, 100});
  int later = 0;
  UiButton& b = btn.add<UiButton>();
  b.addListener([&] {
    s.e.destroy(btn);
    b.removeAllListeners();
  });
  b.addListener([&] { ++later; });  // removed by the first: not called
  btn.add<Spy>();                   // after the button on the same object: object is going, skipped
  s.tap(s.at({0, 0}));
  EXPECT_EQ(later, 0);
  EXPECT_EQ(s.e.find("Close"), nullptr);
  EXPECT_EQ(log, (Lines{"Close down 0", "Close up 0"}));
  log.clear();
  s.tap(s.at({0, 0}));  // what was under it now takes the press
  EXPECT_EQ(log, (Lines{"Below down 0", "Below up 0", "Below click 0"}));
}

TEST_F(UiEventsTest, HidingTheTargetOnPointerUpCancelsTheClick) {
  SceneObject& btn = s.box("Button", {0, 0}, {100, 100});
  int clicks = 0;
  button(btn, &clicks);
  UiEvents::of(btn).addPointerUp([&](const PointerEvent&) { btn.setActive(false); });
  s.tap(s.at({0, 0}));
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiEventsTest, AThrowingListenerIsReportedAndOthersStillRun) {
  LogCapture capture;
  SceneObject& a = s.box("Angry", {0, 0}, {100, 100});
  UiEvents::of(a).addPointerDown([](const PointerEvent&) { throw std::runtime_error("boom"); });
  a.add<Spy>();
  s.tap(s.at({0, 0}));
  EXPECT_TRUE(capture.contains("boom"));
  EXPECT_EQ(log, (Lines{"Angry down 0", "Angry up 0", "Angry click 0"}));
}

}  // namespace
