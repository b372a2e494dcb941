#pragma once
// The windowed backend: an SDL2 window with our GL renderer, SDL2 audio with our mixer,
// and keyboard, mouse, touch and game-controller input.
//
// Environment (none needed to play):
//   KORVANTA_SCREENSHOT_DIR, KORVANTA_SCREENSHOT_FRAMES   PNGs of given frames (screenshot.h)
//   KORVANTA_SCREENSHOT_AT="2.5=/tmp/a.png;6=/tmp/b.png" PNGs at seconds of the run
//   KORVANTA_FIXED_STEP=1   every frame advances the headless frame time instead of the
//                           measured one (repeatable pictures and input replays)
//   KORVANTA_VSYNC=0        no vsync (speed measurements)
//   KORVANTA_FPS=1          a line "fps <frames per second> ..." on stderr every 5 s
//   KORVANTA_UNCAPPED=1     the game's target frame rate is not waited for (speed measurements)
//   KORVANTA_OPEN_LINKS=0   links are only recorded, never opened in a browser
//   SDL_VIDEODRIVER=offscreen   a real GL context without a display
//   SDL_AUDIODRIVER=dummy       the mixer runs at real pace without a sound card
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace platform {

// Creates the window and GL context, builds the engine with makeEngine (it returns nullptr
// with an error message on bad options), runs frames (vsync, target frame rate from
// engine.clock().targetFrameRate()) until the window closes or maxFrames (if set) is
// reached; inputFile replays a scripted input (engine/input/input_script.h) if non-empty.
// Returns the process exit code.
int runSdl(double dt, const std::function<std::unique_ptr<engine::Engine>(std::string&)>& makeEngine, bool fullScreen,
           std::optional<uint64_t> maxFrames, const std::string& inputFile);

}  // namespace platform
