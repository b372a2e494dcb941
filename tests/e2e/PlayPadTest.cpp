// A game controller and the key bindings in the assembled game, headless as
// `korvanta --headless` builds it, played through input-script lines (pad buttons, axes,
// plugging; keys and taps) and watched through the trace, the car and the store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/runner/runner.h"
#include "engine/core/engine.h"
#include "engine/input/input_script.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layout.h"
#include "game/driving/PassDetector.h"
#include "game/driving/PathFollover.h"
#include "game/driving/PointCollector.h"
#include "platform/headless/headless_platform.h"
#include "runner_game.h"
#include "support/run_binary.h"

namespace {

using testing_support::TempDir;

// The shipped play scene on a store in `dataDir` (a second Game on the same folder is
// the game started again).
class Game : public runner_test::RunnerGame {
 public:
  explicit Game(const std::string& dataDir, std::vector<app::StoredSet> sets = {}, uint64_t seed = 3,
                bool freshHint = false)
      : RunnerGame({.dataDir = dataDir, .seed = seed, .sets = std::move(sets)}, [freshHint](engine::Engine& e) {
          // The hint, shown at the drive's first frame, as to a player whose first drive it is.
          if (freshHint) e.store().deleteKey("ControlsHint");
        }) {}

  game::PathFollover& car() { return *e().findWithTag("Player")->get<game::PathFollover>(); }
};

// ---- the pad -------------------------------------------------------------------------

TEST(PlayPad, TheSticksAndTriggersDriveAsFarAsTheyLean) {
  TempDir dir;
  Game g(dir.path(), {{"Steering", 'i', "2"}});  // the desktop's arrows method
  g.run(5, "0 pad add 0\n0 pad axis righttrigger 0.5\n");
  EXPECT_FLOAT_EQ(g.car().MotorInput, 0.5f) << "half the trigger, half the throttle";
  const float before = g.car().Speed;
  g.run(60, "0 pad axis righttrigger 1\n");
  EXPECT_FLOAT_EQ(g.car().MotorInput, 1.f);
  EXPECT_GT(g.car().Speed, before);

  g.run(2, "0 pad axis leftx 0.6\n");
  EXPECT_FLOAT_EQ(g.car().steerInput, 0.6f) << "the stick steers directly";
  g.run(30, "0 pad axis leftx 0\n");
  EXPECT_FLOAT_EQ(g.car().steerInput, 0.f) << "and lets go smoothly";

  g.run(2, "0 pad axis righttrigger 0\n0 pad axis lefttrigger 0.25\n");
  EXPECT_FLOAT_EQ(g.car().MotorInput, 0.f);
  EXPECT_FLOAT_EQ(g.car().brakeInput, -0.25f);
  g.run(2, "0 pad axis lefttrigger 0\n");
  EXPECT_FLOAT_EQ(g.car().brakeInput, 0.f);

  // Pulled out with the throttle held: the car stops being driven, nothing breaks.
  g.run(2, "0 pad axis righttrigger 1\n");
  ASSERT_FLOAT_EQ(g.car().MotorInput, 1.f);
  g.run(2, "0 pad remove 0\n");
  EXPECT_FLOAT_EQ(g.car().MotorInput, 0.f);
  EXPECT_EQ(g.e().input().pads(), 0);
  // Plugged in again, it drives again.
  g.run(2, "0 pad add 1\n0 pad axis righttrigger 1\n");
  EXPECT_FLOAT_EQ(g.car().MotorInput, 1.f);
}

TEST(PlayPad, ItsButtonsDoWhatTheHudButtonsDo) {
  TempDir dir;
  Game g(dir.path(), {{"Steering", 'i', "2"}});
  g.run(90, "0 pad add 0\n0 pad axis righttrigger 1\n");  // some speed for cruise control to hold
  g.run(1, "0 pad axis righttrigger 0\n");
  struct Step {
    const char* what;
    const char* button;
    const char* traced;
  } steps[] = {
      {"the left shoulder switches cruise control on", "pad leftshoulder", "indicator CarCruiseObject on"},
      {"Start pauses", "pad start", "pause shown"},
      {"Start again resumes", "pad start", "pause hidden"},
      {"the right shoulder detaches the camera", "pad rightshoulder", "camera free"},
      {"and puts it back", "pad rightshoulder", "camera seat"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const size_t at = g.mark();
    g.run(10, Game::press(s.button));
    EXPECT_EQ(g.count(s.traced, at), 1) << g.traceText(at);
  }
  // The flash is the car's own action, held as long as X is.
  g.run(1, "0 pad down x\n");
  EXPECT_TRUE(g.e().input().action("flash"));
  g.run(1, "0 pad up x\n");
  EXPECT_FALSE(g.e().input().action("flash"));
}

TEST(PlayPad, ACrashRumblesAndAContinuesTheDrive) {
  TempDir dir;
  Game g(dir.path(), {{"Steering", 'i', "2"}, {"Dias", 'i', "2"}});
  const size_t start = g.mark();
  // Full throttle on the trigger until the car runs into something (seed 3 does).
  ASSERT_TRUE(g.until("crash shown", 2 * 60 * 60, "0 pad add 0\n0 pad axis righttrigger 1\n")) << g.traceText(start);
  EXPECT_EQ(g.count("rumble crash", start), 1) << g.traceText(start);
  const size_t at = g.mark();
  g.run(10, "0 pad axis righttrigger 0\n" + Game::press("pad a", 1));
  EXPECT_EQ(g.count("crash hidden", at), 1) << g.traceText(at);
  EXPECT_EQ(g.e().store().getInt("Dias"), 1);
}

TEST(PlayPad, TheRoadEdgeAndARadarRumbleToo) {
  TempDir dir;
  Game g(dir.path(), {{"Steering", 'i', "2"}});
  const size_t start = g.mark();
  // Hard over on the stick at speed: the car meets the road's edge.
  g.run(2, "0 pad add 0\n0 pad axis righttrigger 1\n");
  ASSERT_TRUE(g.until("rumble scrape", 60 * 60, "0 pad axis leftx 1\n")) << g.traceText(start);
  EXPECT_TRUE(g.car().SteerCover);
  // Scraping along the edge is one rumble, not one a frame.
  g.run(10);
  EXPECT_EQ(g.count("rumble scrape", start), 1);

  // A radar fine, as the radar's pass detector hands it to the scoring.
  auto* scoring = g.e().findFirst<game::PointCollector>();
  ASSERT_NE(scoring, nullptr);
  const size_t at = g.mark();
  scoring->EarnPoint(game::PassDetector::kRadar);
  EXPECT_EQ(g.count("radar -500", at), 1);
  EXPECT_EQ(g.count("rumble radar", at), 1);
}

// ---- key bindings --------------------------------------------------------------------

// Pause, OPTIONS, KEY BINDINGS: the bindings dialog of the play scene.
void openBindings(Game& g) {
  g.run(10, Game::press("key escape"));
  ASSERT_TRUE(g.shown("Canvas/PauseMenu"));
  g.run(10, g.tap("Canvas/PauseMenu/Options"));
  ASSERT_TRUE(g.shown("Canvas/OptionsPanel"));
  g.run(10, g.tap("Canvas/OptionsPanel/KeyBindingsButton"));
  ASSERT_TRUE(g.shown("Canvas/KeyBindings"));
}

TEST(PlayKeyBindings, ARowTakesTheNextKeyAndSwapsOrRefusesClearly) {
  TempDir dir;
  Game g(dir.path(), {{"Steering", 'i', "2"}});
  openBindings(g);
  EXPECT_EQ(g.text("Canvas/KeyBindings/KeyGas/Text"), "W");
  EXPECT_EQ(g.text("Canvas/KeyBindings/KeyGas2/Text"), "\u2191");
  struct Step {
    const char* what;
    const char* slot;  // the row's key button
    const char* key;   // then this key
    const char* traced;
    const char* store;  // stored key that must read `value` after it
    const char* value;
    const char* says;  // the line under the title
  } steps[] = {
      {"a free key is bound", "KeyGas", "g", "keys bound gas 0 g", "KeyGas", "g", "GAS: G"},
      {"a key another action has is swapped", "KeyGas", "f", "keys swapped gas flash f", "KeyFlash", "g",
       "F WAS FLASH: FLASH NOW G"},
      {"a menu key is refused", "KeyBrake", "return", "keys refused return", "KeyBrake", "",
       "RETURN IS A MENU KEY: NOT CHANGED"},
      {"Escape leaves it as it was", "KeyBrake2", "escape", "keys cancelled", "KeyBrake2", "", "NOT CHANGED"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const size_t at = g.mark();
    g.run(6, g.tap(std::string("Canvas/KeyBindings/") + s.slot));
    ASSERT_TRUE(g.shown("Canvas/KeyPrompt")) << g.traceText(at);
    g.run(6, Game::press(std::string("key ") + s.key));
    EXPECT_EQ(g.count(s.traced, at), 1) << g.traceText(at);
    EXPECT_FALSE(g.shown("Canvas/KeyPrompt"));
    EXPECT_EQ(g.e().store().getString(s.store), s.value);
    EXPECT_EQ(g.text("Canvas/KeyBindings/Status"), s.says);
    EXPECT_TRUE(g.shown("Canvas/KeyBindings")) << "the key did not reach the menus behind";
  }
  EXPECT_EQ(g.text("Canvas/KeyBindings/KeyGas/Text"), "F");
  EXPECT_EQ(g.text("Canvas/KeyBindings/KeyFlash/Text"), "G");
  EXPECT_FALSE(g.e().store().hasKey("KeyBrake")) << "refused and cancelled: still the defaults";

  // DEFAULTS puts them back.
  g.run(6, g.tap("Canvas/KeyBindings/Defaults"));
  EXPECT_EQ(g.text("Canvas/KeyBindings/KeyGas/Text"), "W");
  EXPECT_FALSE(g.e().store().hasKey("KeyGas"));
}

TEST(PlayKeyBindings, TheKeysAloneRebindAKey) {
  TempDir dir;
  Game g(dir.path(), {{"Steering", 'i', "2"}});
  openBindings(g);
  // The focus opens on the top row's first key: two rows down is the gas, Return asks.
  const size_t at = g.mark();
  g.run(14, Game::press("key down") + Game::press("key down", 4) + Game::press("key return", 8));
  ASSERT_TRUE(g.shown("Canvas/KeyPrompt")) << g.traceText(at);
  EXPECT_EQ(g.count("keys wait gas 0", at), 1) << g.traceText(at);
  g.run(6, Game::press("key up"));  // an arrow is a key like any other here
  EXPECT_EQ(g.count("keys swapped gas gas up", at), 1) << g.traceText(at);
  EXPECT_EQ(g.e().store().getString("KeyGas"), "up");
  EXPECT_EQ(g.e().store().getString("KeyGas2"), "w") << "the gas's own second key took the first's";
  EXPECT_FALSE(g.shown("Canvas/KeyPrompt"));
}

TEST(PlayKeyBindings, ARebindingDrivesKeepsAfterARestartAndShowsInTheHint) {
  TempDir dir;
  {
    Game g(dir.path(), {{"Steering", 'i', "2"}});
    openBindings(g);
    g.run(6, g.tap("Canvas/KeyBindings/KeySteerLeft"));
    g.run(6, Game::press("key j"));
    g.run(6, g.tap("Canvas/KeyBindings/KeySteerRight"));
    g.run(6, Game::press("key l"));
    EXPECT_EQ(g.e().store().getString("KeySteerLeft"), "j");
    g.run(6, g.tap("Canvas/KeyBindings/Done"));
    EXPECT_FALSE(g.shown("Canvas/KeyBindings"));
  }
  // Started again: the new keys steer, the old ones no longer do.
  Game g(dir.path(), {{"Steering", 'i', "2"}}, 3, true);
  EXPECT_NE(g.text("Canvas/ControlsHint/Keys").find("J L / \u2190 \u2192 STEER"), std::string::npos)
      << g.text("Canvas/ControlsHint/Keys");
  EXPECT_TRUE(g.shown("Canvas/ControlsHint"));
  g.run(20, "0 key down j\n");
  EXPECT_LT(g.car().steerInput, -0.3f) << "J steers left";
  g.run(40, "0 key up j\n");
  EXPECT_FLOAT_EQ(g.car().steerInput, 0.f);
  g.run(20, "0 key down a\n");
  EXPECT_FLOAT_EQ(g.car().steerInput, 0.f) << "A was given away";
  g.run(20, "0 key up a\n0 key down left\n");
  EXPECT_LT(g.car().steerInput, -0.3f) << "the second key stays";
}

}  // namespace
