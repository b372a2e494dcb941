#pragma once
// One event of an input script (input_script.h) or of a recording (input_recorder.h).
#include <cstdint>
#include <string>

#include "engine/math/math.h"

namespace engine {

struct InputEvent {
  enum class Kind {
    KeyDown,
    KeyUp,
    TouchDown,
    TouchMove,
    TouchUp,
    MouseMove,
    MouseDown,
    MouseUp,
    Tilt,
    Focus,
    Quit,
    Release,    // every key, touch and button let go (the window lost focus)
    Step,       // the frame time from this frame on (seconds)
    Screen,     // the screen's size in pixels (a window resized)
    Seed,       // the run's seed (frame 0 only)
    PadAdd,     // a game controller connected (id)
    PadRemove,  // and removed
    PadAxis,    // a pad's stick or trigger (key: the axis, value)
  };
  uint64_t frame = 0;
  Kind kind = Kind::KeyDown;
  std::string key;
  int id = 0;
  vec2 position{0.f};
  float value = 0.f;
  double seconds = 0.0;       // Step
  int width = 0, height = 0;  // Screen
  uint64_t seed = 0;          // Seed
};

}  // namespace engine
