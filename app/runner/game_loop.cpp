/*
 * Sets up one run of the game and drives its frames until something stops them. runGame builds the
 * platform, input script, recorder and engine in that order, returning an exit code at the first
 * one that fails, and owns them all; runLoop borrows them by reference or pointer. The order
 * matters because the script may supply the seed that both the recorder and the engine are then
 * given. The signal handler and the loop share a single flag.
 */
#include "app/runner/game_loop.h"

#include <csignal>
#include <iostream>

#include "app/runner/runner.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/startup_times.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_script.h"
#include "engine/net/web_request.h"
#include "platform/headless/headless_platform.h"

#if KORVANTA_HAVE_SDL
#include "platform/sdl/sdl_platform.h"
#endif

namespace app {
namespace {

// volatile sig_atomic_t is what a signal handler may portably write. The loop reads it between
// frames, so a frame already running is finished first.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

std::unique_ptr<engine::Platform> makePlatform(const Options& o, std::string& error) {
  if (o.headless) return std::make_unique<platform::HeadlessPlatform>(o.dt);
#if KORVANTA_HAVE_SDL
  platform::SdlOptions so;
  so.dt = o.dt;
  so.fullScreen = o.fullScreen;
  return platform::SdlPlatform::create(so, error);
#else
  error = "this build has no window backend; run with --headless";
  return nullptr;
#endif
}

}  // namespace

uint64_t runLoop(engine::Platform& platform, engine::Engine& e, engine::InputScript& script,
                 const LoopOptions& options) {
  // Cleared on entry so that a signal which ended an earlier run in the same process does not end
  // this one before its first frame.
  gStop = 0;
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  uint64_t frame = 0;
  engine::InputScript::Hooks hooks;
  hooks.focus = [&](bool focused) { e.setFocus(focused); };
  hooks.screen = [&](int w, int h) { e.device().setResolution(w, h, e.device().fullScreen()); };
  engine::InputRecorder* recorder = options.recorder;
  while (!gStop && (!options.frames || frame < *options.frames)) {
    e.input().beginFrame();
    double dt = platform.frameTime();
    if (recorder) recorder->beginFrame(e.input());
    bool goOn = platform.pollEvents(e, dt);
    // Short-circuits: once the platform has ended the run, the script's events for this frame are
    // not applied.
    goOn = goOn && script.apply(frame, e.input(), hooks);
    if (script.step()) dt = *script.step();
    // Written after the script has had its say and before the break below, so the recording holds
    // the step really used and also the input of the frame that quits. That last frame is not run
    // or counted.
    if (recorder) recorder->endFrame(frame, dt, e.input(), e.device().width(), e.device().height());
    if (!goOn) break;
    // Downloads started by earlier frames land before this one, whatever the machine.
    if (options.waitDownloads) engine::waitForWebRequests();
    e.runFrame(dt);
    platform.audio().update(e);
    platform.present(e);
    ++frame;
  }
  // With the default action back, a second Ctrl+C during shutdown ends the process at once instead
  // of setting a flag nobody reads.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  if (recorder) recorder->finish(frame);
  return frame;
}

int runGame(const Options& o, const EngineFactory& makeEngine) {
  std::string error;
  std::unique_ptr<engine::Platform> platform = makePlatform(o, error);
  if (!platform) {
    std::cerr << "korvanta: " << error << "\n";
#if KORVANTA_HAVE_SDL
    return 2;  // a malformed switch in the environment
#else
    return 1;
#endif
  }
  engine::InputScript script;
  if (!o.inputFile.empty() && !script.load(o.inputFile, o.dt, &error)) {
    std::cerr << "korvanta: " << error << "\n";
    return 2;
  }
  // A copy, because the seed may change: --seed wins, then the script's seed, then the default.
  // The recorder and the engine below both get the result, so a recording names the seed it was
  // played with.
  Options run = o;
  if (script.seed() && !o.seedGiven) run.seed = *script.seed();
  engine::InputRecorder recorder;
  if (!o.recordFile.empty() && !recorder.open(o.recordFile, run.seed, &error)) {
    std::cerr << "korvanta: " << error << "\n";
    return 2;
  }
  std::unique_ptr<engine::Engine> e = makeEngine(run, error);
  engine::startup::mark("engine");
  if (!e) {
    std::cerr << "korvanta: " << error << "\n";
    return 2;
  }
  int rc = 0;
  if (platform->open(*e, error)) {
    LoopOptions lo;
    lo.frames = o.frames;
    lo.waitDownloads = o.waitDownloads;
    lo.recorder = recorder.isOpen() ? &recorder : nullptr;
    runLoop(*platform, *e, script, lo);
    if (o.printStore) std::cout << storeAsJson(*e) << std::endl;
  } else {
    std::cerr << "korvanta: " << error << "\n";
    rc = 1;
  }
  // The engine goes before the platform, so nothing it frees can reach into GL or audio.
  engine::startup::mark("quit");
  platform->close(*e);
  e.reset();
  platform.reset();
  engine::shutdownWebRequests();
  engine::startup::mark("exit");
  return rc;
}

}  // namespace app
