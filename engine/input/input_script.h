#pragma once
// Scripted input: timed key, touch, mouse, tilt and focus events that replay a drive
// exactly. One event per line, '#' starts a comment:
//
//   <when> key down|up <name>          e.g.  0 key down up      120 key up up
//   <when> touch down|move|up <id> <x> <y>   (screen pixels, origin bottom-left)
//   <when> mouse move <x> <y>  |  <when> mouse down|up
//   <when> tilt <x-in-g>
//   <when> pad down|up <button>        a game controller's button: the key "pad <button>"
//   <when> pad axis <axis> <value>     leftx lefty rightx righty (-1..1), lefttrigger righttrigger (0..1)
//   <when> pad add|remove <id>         a controller connected / removed
//   <when> focus 0|1
//   <when> release                      every key, touch and button let go
//   <when> step <seconds>               the frame time from this frame on
//   <when> screen <width> <height>      the screen's size in pixels from this frame on
//   <when> seed <n>                     the run's seed unless --seed gives one (frame 0)
//   <when> quit
//
// <when> is a frame number (60) or seconds with an "s" suffix (1.5s, turned into a frame
// with the run's frame time). Events of one frame apply in file order before that frame.
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_event.h"

namespace engine {

class Input;

class InputScript {
 public:
  // Parses the text; false with a message naming the line on the first bad one.
  bool parse(const std::string& text, double frameTime, std::string* error);
  bool load(const std::string& path, double frameTime, std::string* error);

  // What the script does outside the input.
  struct Hooks {
    std::function<void(bool)> focus;
    std::function<void(int, int)> screen;
  };
  // Applies the events due at this frame; returns false once a quit event was applied.
  // onFocus is called for focus events.
  template <class FocusFn>
  requires std::invocable<FocusFn, bool>
  bool apply(uint64_t frame, Input& input, FocusFn&& onFocus);
  bool apply(uint64_t frame, Input& input, const Hooks& hooks);

  // The frame time of the last step event applied; none before one.
  std::optional<double> step() const { return step_; }
  // The seed the script was recorded with, if it says.
  std::optional<uint64_t> seed() const { return seed_; }

  const std::vector<InputEvent>& events() const { return events_; }
  bool finished() const { return next_ >= events_.size(); }

 private:
  bool applyOne(const InputEvent& e, Input& input);
  std::vector<InputEvent> events_;
  size_t next_ = 0;
  std::optional<double> step_;
  std::optional<uint64_t> seed_;
};

template <class FocusFn>
requires std::invocable<FocusFn, bool>
bool InputScript::apply(uint64_t frame, Input& input, FocusFn&& onFocus) {
  Hooks hooks;
  hooks.focus = [&](bool focused) { onFocus(focused); };
  return apply(frame, input, hooks);
}

}  // namespace engine
