#pragma once
// The windowed backend: an SDL2 window with our GL renderer, SDL2 audio with our mixer,
// and keyboard, mouse, touch and game-controller input. The loop that runs it is the
// game's one loop (app/runner/game_loop.h).
//
// Environment (none needed to play):
//   KORVANTA_SCREENSHOT_DIR, KORVANTA_SCREENSHOT_FRAMES   PNGs of given frames (screenshot.h)
//   KORVANTA_SCREENSHOT_AT="2.5=/tmp/a.png;6=/tmp/b.png" PNGs at seconds of the run
//   KORVANTA_FIXED_STEP=1   every frame advances the headless frame time instead of the
//                           measured one (repeatable pictures and input replays)
//   KORVANTA_VSYNC=0        no vsync whatever the options say (speed measurements)
//   KORVANTA_FPS=1          a line "fps <frames per second> ..." on stderr every 5 s
//   KORVANTA_UNCAPPED=1     the options' frame cap is not waited for (speed measurements)
//   KORVANTA_OPEN_LINKS=0   links are only recorded, never opened in a browser
//   SDL_VIDEODRIVER=offscreen   a real GL context without a display
//   SDL_AUDIODRIVER=dummy       the mixer runs at real pace without a sound card
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/platform.h"

namespace platform {

struct SdlOptions {
  double dt = 1.0 / 60.0;   // the first frame's step, and every one's with KORVANTA_FIXED_STEP
  bool fullScreen = false;  // --fullscreen: full screen this run, whatever the options say
  // The clock frame times and the frame cap go by, and the cap's wait (tests run the
  // window on a clock of their own); empty: the real ones.
  std::function<double()> clock;
  std::function<void(double)> sleep;
};

class SdlPlatform : public engine::Platform {
 public:
  // Reads the environment switches; nullptr with a message when one is malformed.
  static std::unique_ptr<SdlPlatform> create(const SdlOptions& options, std::string& error);
  ~SdlPlatform() override;

  // Starts SDL's video and event subsystems, opens the window as the device's window mode
  // asks (full screen or its size, vsync; the GL context) and the renderer; hands the
  // display's sizes and rate to the device, and applies the window mode whenever the game
  // changes it. The sound device (silently on without one) and the game controllers are
  // started by the second frame's events (startLate), so the first picture does not wait
  // for them; the first frame's sound goes nowhere.
  bool open(engine::Engine& engine, std::string& error) override;
  void close(engine::Engine& engine) override;
  double frameTime() override;
  bool pollEvents(engine::Engine& engine, double dt) override;
  engine::AudioOutput& audio() override;
  // The sound device and the controllers, now; once (the second frame does it anyway).
  void startLate();
  // Screenshots due (the environment's and the player's key), the swap, the fps line,
  // then waits out the window's frame cap (engine.device().frameCapFps()) unless uncapped.
  void present(engine::Engine& engine) override;

 private:
  struct State;
  explicit SdlPlatform(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

}  // namespace platform
