#pragma once
// An SDL2 window with an OpenGL 3.3 core context. SDL_VIDEODRIVER=offscreen gives a
// real context (EGL, Mesa) without any display, which is what the tests use.
#include <string>
#include <vector>

#include "engine/device/device.h"

struct SDL_Window;

namespace platform {

class GlWindow {
 public:
  struct Options {
    std::string title = "Korvanta";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;  // the desktop's resolution
    bool resizable = true;
    bool vsync = true;
  };

  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Starts SDL's video if nobody has; false with a message.
  bool open(const Options& options, std::string* error);
  SDL_Window* sdl() const { return window_; }
  void drawableSize(int& w, int& h) const;  // pixels
  void windowSize(int& w, int& h) const;    // the units of mouse events
  void swap();
  void makeCurrent();  // after another window's context was in use
  bool vsync() const { return vsync_; }
  // Turns vsync on or off; whether the driver now waits for the display.
  bool setVsync(bool on);
  // Full screen: the desktop's (no mode switch), or the display mode of that size when
  // it is one of the display's own and not the desktop's. Out of full screen the window
  // takes width x height when given. False with SDL's message.
  bool setFullScreen(bool on, int width, int height, std::string* error);
  bool fullScreen() const;
  // The display the window is on: its sizes (largest first) and refresh rate (0 unknown).
  std::vector<engine::DisplayMode> displayModes() const;
  int displayRate() const;
  std::string glDescription() const;  // version and renderer

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
  bool vsync_ = false;
  bool offscreen_ = false;
  int windowedW_ = 0, windowedH_ = 0;  // the window's size before it went full screen
};

}  // namespace platform
