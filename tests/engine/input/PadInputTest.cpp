// The game controller in the input model: its buttons as keys, axes, plugging in and
// out, actions bound to keys and buttons, rumble requests, and the input script lines
// that express all of it (and record it back).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_script.h"
#include "engine/input/rumble.h"

namespace engine_test {
namespace {

using engine::Input;
using engine::InputEvent;
using engine::InputScript;

// Buttons become ordinary key events named "pad" plus the button, in lower case whatever the
// script wrote. An axis event carries its name in key and its position in value, a plug event its
// pad number in id, and the fields a kind does not use stay empty or 0.
TEST(PadScript, LinesBecomeTheirEvents) {
  struct Case {
    const char* line;
    InputEvent::Kind kind;
    const char* key;
    int id;
    float value;
  } cases[] = {
      {"3 pad down a", InputEvent::Kind::KeyDown, "pad a", 0, 0.f},
      {"3 pad up START", InputEvent::Kind::KeyUp, "pad start", 0, 0.f},
      {"3 key down pad x", InputEvent::Kind::KeyDown, "pad x", 0, 0.f},  // as a recording writes it
      {"3 pad axis leftx -0.5", InputEvent::Kind::PadAxis, "leftx", 0, -0.5f},
      {"3 pad axis righttrigger 1", InputEvent::Kind::PadAxis, "righttrigger", 0, 1.f},
      {"3 pad add 4", InputEvent::Kind::PadAdd, "", 4, 0.f},
      {"3 pad remove 4", InputEvent::Kind::PadRemove, "", 4, 0.f},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(s.parse(c.line, 1.0 / 60, &error)) << c.line << ": " << error;
    // Must stop the test on failure, because the next line reads the first event without another
    // check.
    ASSERT_EQ(s.events().size(), 1u) << c.line;
    const InputEvent& e = s.events()[0];
    EXPECT_EQ(e.frame, 3u) << c.line;
    EXPECT_EQ(e.kind, c.kind) << c.line;
    EXPECT_EQ(e.key, c.key) << c.line;
    EXPECT_EQ(e.id, c.id) << c.line;
    EXPECT_FLOAT_EQ(e.value, c.value) << c.line;
  }
}

TEST(PadScript, BadLinesNameTheirLine) {
  // Missing words, an axis value out of range or not a number, a pad number that is not one, and
  // an unknown verb.
  for (const char* bad : {"0 pad", "0 pad down", "0 pad axis leftx", "0 pad axis leftx 2", "0 pad axis leftx nan",
                          "0 pad add", "0 pad add x", "0 pad jump a"}) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.parse(std::string("# fine\n") + bad, 1.0 / 60, &error)) << bad;
    EXPECT_NE(error.find("line 2"), std::string::npos) << bad << ": " << error;
  }
}

// Key presses carry no pad number, so the model cannot tell which pad holds a button. It therefore
// lets go of pad keys and axes only when the count of pads reaches 0.
TEST(PadInput, TheLastPadGoneLetsGoOfEverythingItHeld) {
  Input in;
  in.padAdded(1);
  in.padAdded(2);
  in.pressKey("pad a");
  in.pressKey("w");
  in.setPadAxis("leftx", 0.7f);
  in.padRemoved(1);
  EXPECT_EQ(in.pads(), 1);
  EXPECT_TRUE(in.key("pad a")) << "another pad is still there";
  // Begins a new frame so that the release seen below can only come from removing the second pad.
  in.beginFrame();
  in.padRemoved(2);
  EXPECT_EQ(in.pads(), 0);
  EXPECT_FALSE(in.key("pad a"));
  EXPECT_TRUE(in.keyUp("pad a")) << "a release the game sees";
  EXPECT_TRUE(in.key("w")) << "the keyboard is not the pad";
  EXPECT_EQ(in.padAxis("leftx"), 0.f);
  in.padRemoved(2);  // twice: nothing happens
  EXPECT_EQ(in.pads(), 0);
}

// Any bound key going down counts as a press of the action, but a release is reported only when
// the last held key goes up. Each beginFrame clears the presses and releases of the frame before.
TEST(PadInput, ActionsReadAnyOfTheirKeys) {
  Input in;
  in.bindAction("gas", {"w", "up", "pad dpup"});
  EXPECT_FALSE(in.action("gas"));
  EXPECT_FALSE(in.action("brake")) << "never bound";

  in.pressKey("w");
  EXPECT_TRUE(in.action("gas"));
  EXPECT_TRUE(in.actionDown("gas"));
  in.beginFrame();
  in.pressKey("pad dpup");
  EXPECT_TRUE(in.actionDown("gas")) << "a second key pressed is a press too";
  in.beginFrame();
  in.releaseKey("w");
  EXPECT_FALSE(in.actionUp("gas")) << "the pad still holds it";
  EXPECT_TRUE(in.action("gas"));
  in.beginFrame();
  in.releaseKey("pad dpup");
  EXPECT_TRUE(in.actionUp("gas"));
  EXPECT_FALSE(in.action("gas"));

  in.bindAction("gas", {"g"});
  in.pressKey("w");
  EXPECT_FALSE(in.action("gas")) << "rebinding replaces the keys";
  // An empty list takes the binding away.
  in.bindAction("gas", {});
  EXPECT_TRUE(in.actionKeys("gas").empty());
}

// Requests do not add up or queue: one is kept, and a stronger one replaces it whole, with its
// duration. Here 0.3 gives way to 1.0, which the later 0.2 leaves in place.
TEST(PadInput, RumbleKeepsTheStrongerRequestUntilTaken) {
  Input in;
  EXPECT_FALSE(in.takeRumble());
  in.rumble({0.3f, 0.2f, 0.2});
  in.rumble({1.f, 0.8f, 0.6});
  in.rumble({0.2f, 0.2f, 0.1});  // weaker: the crash's stays
  auto r = in.takeRumble();
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->low, 1.f);
  EXPECT_DOUBLE_EQ(r->seconds, 0.6);
  EXPECT_FALSE(in.takeRumble()) << "taken once";

  engine::Engine e;
  std::vector<std::string> trace;
  e.setTraceSink([&](const std::string& l) { trace.push_back(l); });
  // Asking through the engine does two things: it writes a trace line with the given name and
  // leaves the request in the engine's own input, where it is taken below.
  engine::requestRumble(e, "crash", {1.f, 1.f, 0.5});
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_NE(trace[0].find("rumble crash"), std::string::npos) << trace[0];
  EXPECT_TRUE(e.input().takeRumble());
}

TEST(PadScript, ARecordedPadReplaysTheSame) {
  // What the window fed is journalled and written as script lines that feed it again.
  Input live;
  std::vector<InputEvent> journal;
  live.setJournal(&journal);
  live.padAdded(7);
  live.pressKey("pad rightshoulder");
  live.setPadAxis("lefttrigger", 0.625f);
  live.setPadAxis("lefttrigger", 0.625f);  // unchanged: not written again
  live.setPadAxis("leftx", -0.3333333f);
  live.padRemoved(7);
  // Recording ends here, before the journal is read.
  live.setJournal(nullptr);
  // Add, press, two axis moves and the removal; the repeated trigger value is not among them.
  ASSERT_EQ(journal.size(), 5u);

  std::string script;
  // The index serves as the frame number, so the events fall on frames 0 to 4 with the removal
  // last.
  for (size_t i = 0; i < journal.size(); ++i)
    script += std::to_string(i) + " " + engine::InputRecorder::line(journal[i]) + "\n";
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.parse(script, 1.0 / 60, &error)) << error;
  Input replay;
  // Applies everything due up to and including frame 3, not just the events of that one frame.
  s.apply(3, replay, [](bool) {});  // all but the removal
  EXPECT_EQ(replay.pads(), 1);
  EXPECT_TRUE(replay.key("pad rightshoulder"));
  EXPECT_EQ(replay.padAxis("lefttrigger"), 0.625f);
  // Compared exactly. Unlike 0.625, this value has no short decimal form, so a script line with
  // rounded digits would replay a slightly different axis.
  EXPECT_EQ(replay.padAxis("leftx"), -0.3333333f) << "every digit kept";
  s.apply(4, replay, [](bool) {});
  EXPECT_EQ(replay.pads(), 0);
  EXPECT_FALSE(replay.key("pad rightshoulder"));
}

}  // namespace
}  // namespace engine_test
