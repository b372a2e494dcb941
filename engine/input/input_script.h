#pragma once
// Scripted input: timed key, touch, mouse, tilt and focus events that replay a drive
// exactly. One event per line, '#' starts a comment:
//
//   <when> key down|up <name>          e.g.  0 key down up      120 key up up
//   <when> touch down|move|up <id> <x> <y>   (screen pixels, origin bottom-left)
//   <when> mouse move <x> <y>  |  <when> mouse down|up
//   <when> tilt <x-in-g>
//   <when> focus 0|1
//   <when> quit
//
// <when> is a frame number (60) or seconds with an "s" suffix (1.5s, turned into a frame
// with the run's frame time). Events of one frame apply in file order before that frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Input;

struct InputEvent {
  enum class Kind { KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, MouseMove, MouseDown, MouseUp, Tilt, Focus, Quit };
  uint64_t frame = 0;
  Kind kind = Kind::KeyDown;
  std::string key;
  int id = 0;
  vec2 position{0.f};
  float value = 0.f;
};

class InputScript {
 public:
  // Parses the text; false with a message naming the line on the first bad one.
  bool parse(const std::string& text, double frameTime, std::string* error);
  bool load(const std::string& path, double frameTime, std::string* error);

  // Applies the events due at this frame; returns false once a quit event was applied.
  // onFocus is called for focus events.
  template <class FocusFn>
  bool apply(uint64_t frame, Input& input, FocusFn&& onFocus);

  const std::vector<InputEvent>& events() const { return events_; }
  bool finished() const { return next_ >= events_.size(); }

 private:
  bool applyOne(const InputEvent& e, Input& input);
  std::vector<InputEvent> events_;
  size_t next_ = 0;
};

template <class FocusFn>
bool InputScript::apply(uint64_t frame, Input& input, FocusFn&& onFocus) {
  bool keepGoing = true;
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const InputEvent& e = events_[next_++];
    if (e.kind == InputEvent::Kind::Focus)
      onFocus(e.value != 0.f);
    else if (!applyOne(e, input))
      keepGoing = false;
  }
  return keepGoing;
}

}  // namespace engine
