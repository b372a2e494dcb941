// The whole game in a window (SDL's offscreen video, dummy audio) played with a game
// controller: SDL's own virtual joystick, which SDL maps as a game controller, plugged
// in during the drive. It steers, brakes, pauses and resumes, drives into a crash that
// rumbles the pad, and continues with A, all through SDL's events as a real pad sends them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "app/runner/game_loop.h"
#include "app/runner/runner.h"
#include "engine/core/engine.h"
#include "engine/core/engine_system.h"
#include "game/driving/PathFollover.h"
#include "support/run_binary.h"
#include "support/scoped_env.h"
#include "virtual_pad.h"

namespace platform_test {
namespace {

using testing_support::TempDir;

int gRumbles = 0;

// Plays the pad through a list of steps: each waits for its condition, then acts.
class PadPlayer : public engine::EngineSystem {
 public:
  static constexpr engine::SystemOrder kOrder = engine::SystemOrder::Game;
  struct Step {
    std::string what;
    std::function<bool(engine::Engine&)> ready;
    std::function<void(engine::Engine&)> act;
  };
  std::vector<Step> steps;
  size_t next = 0;
  std::string* reached = nullptr;  // the test's own note of how far it got (outlives the engine)
  uint64_t since = 0;              // the frame the last step acted on
  std::vector<std::string>* trace = nullptr;
  SDL_Joystick* joy = nullptr;
  int index = -1;

  void beforeFrame(engine::Engine& e) override {
    if (next < steps.size() && steps[next].ready(e)) {
      steps[next].act(e);
      since = e.clock().frame();
      ++next;
      *reached = next < steps.size() ? "stuck at: " + steps[next].what : "done";
    }
  }
  uint64_t framesSince(engine::Engine& e) const { return e.clock().frame() - since; }
  bool traced(const std::string& event) const {
    for (const std::string& l : *trace)
      if (l.ends_with(" " + event)) return true;
    return false;
  }
  void attach() {
    // SDL also calls the rumble with zeros when a rumble runs out.
    index = attachVirtualPad([](void*, Uint16 lo, Uint16 hi) {
      if (lo || hi) ++gRumbles;
      return 0;
    });
    joy = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    // Triggers at rest: the virtual pad's triggers run over the whole axis.
    for (auto a : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
      SDL_JoystickSetVirtualAxis(joy, a, -32768);
  }
  void axis(SDL_GameControllerAxis a, int16_t v) { SDL_JoystickSetVirtualAxis(joy, a, v); }
  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joy, b, down ? 1 : 0); }
};

game::PathFollover* car(engine::Engine& e) {
  engine::SceneObject* o = e.findWithTag("Player");
  return o ? o->get<game::PathFollover>() : nullptr;
}

TEST(WindowedPad, SteersBrakesPausesCrashesWithARumbleAndContinues) {
  testing_support::ScopedEnv env;
  env.set("SDL_VIDEODRIVER", "offscreen");
  env.set("SDL_AUDIODRIVER", "dummy");
  env.set("KORVANTA_FIXED_STEP", "1");
  env.set("KORVANTA_UNCAPPED", "1");
  env.set("KORVANTA_OPEN_LINKS", "0");
  // SDL drops a pad's events while no window of the program has the keyboard focus, and
  // an offscreen window never gets it; a player's window has it while they play.
  env.set("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
  TempDir dir;
  gRumbles = 0;

  std::vector<std::string> trace;
  float steered = 0.f, braked = 0.f, throttle = 0.f;
  std::string reached = "not started";
  app::Options o;
  o.frames = 60 * 60;  // the crash comes at about 30 s (seed 3, full throttle)
  o.seed = 3;
  o.dataDir = dir.path();
  o.scene = "PlayScene";
  o.sets = {{"Steering", 'i', "2", 2, 0.f}, {"Dias", 'i', "2", 2, 0.f}};

  auto makeEngine = [&](const app::Options& opts, std::string& error) {
    auto e = app::makeGameEngine(opts, error);
    if (!e) return e;
    e->setTraceSink([&](const std::string& l) { trace.push_back(l); });
    PadPlayer& p = e->addSystem<PadPlayer>();
    p.trace = &trace;
    p.reached = &reached;
    using E = engine::Engine;
    auto after = [&p](uint64_t n) { return [&p, n](E& en) { return p.framesSince(en) >= n; }; };
    p.steps = {
        {"plugged in a second into the drive", after(60), [&p](E&) { p.attach(); }},
        {"the game opens it: gas and steer right", [](E& en) { return en.input().pads() == 1; },
         [&p](E&) {
           p.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
           p.axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
         }},
        {"half a second later: brake, stick back", after(30),
         [&](E& en) {
           if (auto* c = car(en)) {
             steered = c->steerInput;
             throttle = c->MotorInput;
           }
           p.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
           p.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
           p.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
         }},
        {"Start pauses", after(10),
         [&](E& en) {
           if (auto* c = car(en)) braked = c->brakeInput;
           p.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
           p.button(SDL_CONTROLLER_BUTTON_START, true);
         }},
        {"let go", after(3), [&p](E&) { p.button(SDL_CONTROLLER_BUTTON_START, false); }},
        {"Start resumes", [&p](E&) { return p.traced("pause shown"); },
         [&p](E&) { p.button(SDL_CONTROLLER_BUTTON_START, true); }},
        {"let go", after(3), [&p](E&) { p.button(SDL_CONTROLLER_BUTTON_START, false); }},
        {"full throttle once driving again", [&p](E&) { return p.traced("countdown go"); },
         [&p](E&) { p.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767); }},
        {"crashed: off the gas", [&p](E&) { return p.traced("crash shown"); },
         [&p](E&) { p.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768); }},
        {"A continues", after(30), [&p](E&) { p.button(SDL_CONTROLLER_BUTTON_A, true); }},
        {"let go", after(3), [&p](E&) { p.button(SDL_CONTROLLER_BUTTON_A, false); }},
        {"pulled out", [&p](E&) { return p.traced("crash hidden"); },
         [&p](E&) {
           SDL_JoystickClose(p.joy);
           SDL_JoystickDetachVirtual(p.index);
           p.joy = nullptr;
         }},
        {"the game lets it go, and the run ends", [](E& en) { return en.input().pads() == 0; },
         [](E&) { std::raise(SIGTERM); }},  // as a player's window manager would end it
    };
    return e;
  };
  const int rc = app::runGame(o, makeEngine);
  ASSERT_EQ(rc, 0);
  std::string where;
  bool crashRumble = false;
  for (const std::string& l : trace) {
    if (l.find(" log ") == std::string::npos) where += l + "\n";
    crashRumble = crashRumble || l.ends_with(" rumble crash");
  }
  ASSERT_EQ(reached, "done") << where;
  EXPECT_GT(steered, 0.3f) << "the stick steered right";
  EXPECT_FLOAT_EQ(throttle, 1.f) << "the trigger was the gas";
  EXPECT_LT(braked, -0.9f) << "the left trigger braked";
  EXPECT_TRUE(crashRumble);
  EXPECT_GE(gRumbles, 1) << "the crash's rumble reached the pad through SDL";
}

}  // namespace
}  // namespace platform_test
