#pragma once
// The game's one outer loop, the same headless and in a window (engine/core/platform.h
// is the seam). Each frame, in this order:
//   1. the input's per-frame edges (pressed, released, touch phases) are cleared;
//   2. the platform gives the frame's time step (the fixed one headless, the measured
//      one in a window);
//   3. the platform feeds what the player did since the last frame into the input
//      (keys, mouse, touches, pad, focus); closing the window ends the run;
//   4. the input script's events due at this frame are fed on top (its "quit" ends the
//      run), and its recorded time step, if it has one, replaces the platform's; with
//      --record, all that was fed and the step are written down; with
//      --wait-downloads, downloads started earlier land now;
//   5. the engine runs the frame, drawing through the platform's render hook at its
//      render point (engine/core/engine.cpp has the frame's own order);
//   6. the audio output takes the frame's sound;
//   7. the platform shows the picture and holds the frame rate.
// The run also ends after the frame limit, or on SIGINT / SIGTERM.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/runner/options.h"

namespace engine {
class Engine;
class InputRecorder;
class InputScript;
class Platform;
}  // namespace engine

namespace app {

struct LoopOptions {
  std::optional<uint64_t> frames;             // stop after this many
  bool waitDownloads = false;                 // each frame first waits for running downloads
  engine::InputRecorder* recorder = nullptr;  // --record
};

// Returns how many frames ran.
uint64_t runLoop(engine::Platform& platform, engine::Engine& engine, engine::InputScript& script,
                 const LoopOptions& options);

using EngineFactory = std::function<std::unique_ptr<engine::Engine>(const Options& options, std::string& error)>;

// A whole run with the backend the options pick (--headless or the window): the
// platform, the input script (its seed, if it was recorded with one, unless --seed
// gives one), the recording, the engine from makeEngine (nullptr with a message on bad
// options), the loop, then the shutdown in order: the engine before the platform,
// web requests last. Returns the process exit code: 2 for bad options or files, 1 when
// the window or its renderer cannot be opened.
int runGame(const Options& options, const EngineFactory& makeEngine);

}  // namespace app
