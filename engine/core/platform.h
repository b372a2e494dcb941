#pragma once
// What a backend gives the game's outer loop (app/runner/game_loop.h): the frame's time
// step, the player's events, a sound device and a place to show the picture. There are
// two: platform/headless (fixed step, no devices) and platform/sdl (a window).
#include <string>

namespace engine {

class Engine;

// The sound device.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // After each frame, on the main thread: what the engine's audio model plays now.
  virtual void update(Engine& engine) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Opens the devices and hooks drawing, links and resolution requests into the engine;
  // false with a message when it cannot.
  virtual bool open(Engine& engine, std::string& error) = 0;
  // Takes those hooks back, so the engine can be freed before the platform.
  virtual void close(Engine& engine) = 0;

  // Seconds the coming frame advances: the fixed step, or the time since the last one.
  virtual double frameTime() = 0;
  // Feeds what the player did since the last frame into engine.input() (and focus
  // changes into the engine); dt is the coming frame's step. False once the player
  // closed the game.
  virtual bool pollEvents(Engine& engine, double dt) = 0;
  virtual AudioOutput& audio() = 0;
  // The frame ran (and drew through the render hook): show it, then hold the frame rate.
  virtual void present(Engine& engine) = 0;
};

}  // namespace engine
