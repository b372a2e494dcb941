// The engine's overlay list: a modal overlay takes the frame's input before the game,
// holds game time and sound, and gives back exactly what the game had; Escape closes the
// topmost closable overlay and is then used up.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/overlay/overlay_list.h"

using namespace engine;

namespace {

// One modal card that a test puts up and takes down, recording the input it was given.
struct Card {
  bool up = false;
  bool closable = true;
  int escapes = 0;
  std::vector<std::string> keysSeen;

  void publish(std::vector<Overlay>& out) {
    if (!up) return;
    Overlay o;
    o.kind = OverlayKind::FullScreen;
    o.owner = "test";
    o.format = "card";
    o.modal = true;
    o.layer = 100;
    o.closable = closable;
    o.close = [this] {
      ++escapes;
      up = false;
    };
    o.onInput = [this](const Input& in) {
      for (const char* k : {"a", "space"})
        if (in.keyDown(k)) keysSeen.push_back(k);
    };
    out.push_back(std::move(o));
  }
};

struct World {
  Engine e;
  OverlayList& list = OverlayList::of(e);
  Card card;
  std::vector<std::string> trace;
  World() {
    e.setTraceSink([this](const std::string& l) { trace.push_back(l.substr(l.find(' ') + 1)); });
    list.addSource([this](std::vector<Overlay>& out) { card.publish(out); });
  }
  void frame() {
    e.input().beginFrame();
    e.runFrame(0.1);
  }
};

TEST(OverlayList, AModalOverlayHoldsGameTimeAndSoundAndGivesBackWhatTheGameHad) {
  struct Case {
    const char* label;
    float timeScale;
    bool soundPaused;
  };
  for (const Case c : {Case{"running", 1.f, false}, Case{"paused drive", 0.f, true}, Case{"slow", 0.5f, false}}) {
    World w;
    w.e.clock().setTimeScale(c.timeScale);
    AudioSystem::of(w.e).setPaused(c.soundPaused);
    w.frame();
    const double before = w.e.clock().time();
    w.card.up = true;
    w.frame();  // goes up during this frame; held from the next
    const double atShow = w.e.clock().time();
    for (int i = 0; i < 5; ++i) w.frame();
    EXPECT_EQ(w.e.clock().time(), atShow) << c.label << ": game time ran under the card";
    EXPECT_TRUE(AudioSystem::of(w.e).paused()) << c.label;
    EXPECT_EQ(w.e.clock().timeScale(), c.timeScale) << c.label << ": the game's time scale is its own";
    w.card.up = false;
    w.frame();
    w.frame();
    EXPECT_EQ(AudioSystem::of(w.e).paused(), c.soundPaused) << c.label;
    EXPECT_EQ(w.e.clock().timeScale(), c.timeScale) << c.label;
    EXPECT_NEAR(w.e.clock().time() - atShow, 0.1 * c.timeScale, 1e-6) << c.label << " (before " << before << ")";
    EXPECT_EQ(w.trace, (std::vector<std::string>{"overlay hold test card", "overlay release test card"})) << c.label;
  }
}

TEST(OverlayList, TheModalOverlayHasTheInputAndTheGameSeesNone) {
  World w;
  w.card.up = true;
  w.frame();
  w.e.input().beginFrame();
  w.e.input().pressKey("a");
  w.e.input().touchBegin(1, {10.f, 10.f});
  w.e.input().mouseButton(true);
  w.e.runFrame(0.1);
  EXPECT_EQ(w.card.keysSeen, (std::vector<std::string>{"a"}));
  // What the game's own steps read afterwards in the same frame: nothing at all.
  EXPECT_FALSE(w.e.input().key("a"));
  EXPECT_FALSE(w.e.input().keyDown("a"));
  EXPECT_FALSE(w.e.input().keyUp("a")) << "no release edge either";
  EXPECT_TRUE(w.e.input().touches().empty());
  EXPECT_FALSE(w.e.input().pointerHeld());
  EXPECT_FALSE(w.e.input().pointerUp()) << "a press held under the card must not end in a click";
}

TEST(OverlayList, EscapeClosesTheTopmostClosableOverlayAndIsUsedUp) {
  World w;
  int windowsClosed = 0;
  w.list.addSource([&](std::vector<Overlay>& out) {
    Overlay o;
    o.kind = OverlayKind::Window;
    o.owner = "window";
    o.format = "below";
    o.layer = 50;
    o.closable = true;
    o.close = [&] { ++windowsClosed; };
    out.push_back(std::move(o));
  });
  w.card.up = true;
  w.frame();
  w.e.input().beginFrame();
  w.e.input().pressKey("escape");
  w.e.runFrame(0.1);
  EXPECT_EQ(w.card.escapes, 1);
  EXPECT_EQ(windowsClosed, 0) << "only the topmost";
  EXPECT_FALSE(w.e.input().keyDown("escape")) << "the game must not also pause on it";

  w.card.up = true;
  w.card.closable = false;  // its close control is not shown yet: nothing below it closes
  w.frame();
  w.e.input().beginFrame();
  w.e.input().pressKey("escape");
  w.e.runFrame(0.1);
  EXPECT_EQ(w.card.escapes, 1);
  EXPECT_EQ(windowsClosed, 0);
  EXPECT_FALSE(w.e.input().keyDown("escape"));

  w.card.up = false;
  w.frame();
  w.e.input().beginFrame();
  w.e.input().pressKey("escape");
  w.e.runFrame(0.1);
  EXPECT_EQ(windowsClosed, 1) << "with the card gone, the window is the topmost";
}

}  // namespace
