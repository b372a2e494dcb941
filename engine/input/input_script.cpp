/*
 * Reads a text of timed input events and plays them back into an Input, frame by frame. parse()
 * turns each line into an event, sorts them by frame and resets the playing position; load() does
 * the same from a file. apply() is then called with rising frame numbers and moves a cursor
 * through the list, feeding input events to the Input and passing focus and screen changes to the
 * hooks.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/text_file.h"
#include "engine/input/input.h"

namespace engine {
namespace {

bool parseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // The whole word must be a number, so "1.5x" fails, and so do "inf", "nan" and values too large
  // for a float.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

bool parseInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // An empty word, trailing characters and a number that overflows an int are all refused.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Without the suffix the word is a whole frame number. With it, "1.5s" at a frame time of 1/60
// becomes frame 90; a negative time or a frame time that is not positive is refused.
bool parseWhen(const std::string& s, double frameTime, uint64_t& frame) {
  if (s.empty()) return false;
  if (s.back() == 's') {
    float secs;
    if (!parseFloat(s.substr(0, s.size() - 1), secs) || secs < 0 || frameTime <= 0) return false;
    double f = std::round(secs / frameTime);
    // Checked before the cast, because converting a double beyond the range of uint64_t is
    // undefined.
    if (f > 1e15) return false;
    frame = static_cast<uint64_t>(f);
    return true;
  }
  auto r = std::from_chars(s.data(), s.data() + s.size(), frame);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Events gather in a local list and the members change only after the last line has passed, so a
// failed parse leaves the script that was loaded before as it was.
bool InputScript::parse(const std::string& text, double frameTime, std::string* error) {
  std::vector<InputEvent> events;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "input script line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in a message matches the file.
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    InputEvent e;
    if (!parseWhen(w[0], frameTime, e.frame)) return fail("bad time '" + w[0] + "'");
    if (w.size() < 2) return fail("missing event");
    const std::string& kind = w[1];
    if (kind == "key") {
      if (w.size() < 4 || (w[2] != "down" && w[2] != "up")) return fail("expected: key down|up <name>");
      e.kind = w[2] == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      e.key = w[3];
      // The split words are joined with single spaces, so a name with spaces in it needs no
      // quotes.
      for (size_t i = 4; i < w.size(); ++i) e.key += ' ' + w[i];  // "left shift"
      std::transform(e.key.begin(), e.key.end(), e.key.begin(), [](unsigned char c) { return std::tolower(c); });
    } else if (kind == "pad") {
      // A controller's button (a key "pad <button>"), stick or trigger, or its plugging.
      if (w.size() == 4 && (w[2] == "down" || w[2] == "up")) {
        e.kind = w[2] == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        // Gives the same key as "key down pad a", so both spellings drive one button.
        e.key = "pad " + w[3];
      } else if (w.size() == 5 && w[2] == "axis") {
        e.kind = InputEvent::Kind::PadAxis;
        e.key = w[3];
        if (!parseFloat(w[4], e.value) || e.value < -1.f || e.value > 1.f) return fail("pad axis: a value in -1 .. 1");
      } else if (w.size() == 4 && (w[2] == "add" || w[2] == "remove")) {
        e.kind = w[2] == "add" ? InputEvent::Kind::PadAdd : InputEvent::Kind::PadRemove;
        if (!parseInt(w[3], e.id)) return fail("bad pad id '" + w[3] + "'");
      } else {
        return fail("expected: pad down|up <button> | pad axis <axis> <value> | pad add|remove <id>");
      }
      // Axis names are lowered as well; for add and remove the key is empty and this does nothing.
      std::transform(e.key.begin(), e.key.end(), e.key.begin(), [](unsigned char c) { return std::tolower(c); });
    } else if (kind == "touch") {
      if (w.size() != 6) return fail("expected: touch down|move|up <id> <x> <y>");
      if (w[2] == "down")
        e.kind = InputEvent::Kind::TouchDown;
      else if (w[2] == "move")
        e.kind = InputEvent::Kind::TouchMove;
      else if (w[2] == "up")
        e.kind = InputEvent::Kind::TouchUp;
      else
        return fail("bad touch phase '" + w[2] + "'");
      if (!parseInt(w[3], e.id) || !parseFloat(w[4], e.position.x) || !parseFloat(w[5], e.position.y))
        return fail("bad touch numbers");
    } else if (kind == "mouse") {
      if (w.size() == 5 && w[2] == "move") {
        e.kind = InputEvent::Kind::MouseMove;
        if (!parseFloat(w[3], e.position.x) || !parseFloat(w[4], e.position.y)) return fail("bad mouse position");
      } else if (w.size() == 3 && (w[2] == "down" || w[2] == "up")) {
        e.kind = w[2] == "down" ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
      } else {
        return fail("expected: mouse move <x> <y> | mouse down | mouse up");
      }
    } else if (kind == "tilt") {
      if (w.size() != 3 || !parseFloat(w[2], e.value)) return fail("expected: tilt <x>");
      e.kind = InputEvent::Kind::Tilt;
    } else if (kind == "focus") {
      if (w.size() != 3 || (w[2] != "0" && w[2] != "1")) return fail("expected: focus 0|1");
      e.kind = InputEvent::Kind::Focus;
      e.value = w[2] == "1" ? 1.f : 0.f;
    } else if (kind == "release") {
      if (w.size() != 2) return fail("expected: release");
      e.kind = InputEvent::Kind::Release;
    } else if (kind == "step") {
      // The float is only a check that the word is one finite number; the value kept is read again
      // as a double.
      float check = 0.f;
      if (w.size() != 3 || !parseFloat(w[2], check)) return fail("expected: step <seconds>");
      e.seconds = std::strtod(w[2].c_str(), nullptr);  // all its digits: a recorded step replays exactly
      // Written as a negated range so that anything not provably inside it fails. Zero is out, one
      // second is in.
      if (!(e.seconds > 0.0 && e.seconds <= 1.0)) return fail("step: a frame time in (0, 1] seconds");
      e.kind = InputEvent::Kind::Step;
    } else if (kind == "screen") {
      if (w.size() != 4 || !parseInt(w[2], e.width) || !parseInt(w[3], e.height) || e.width <= 0 || e.height <= 0 ||
          e.width > 16384 || e.height > 16384)
        return fail("expected: screen <width> <height>");
      e.kind = InputEvent::Kind::Screen;
    } else if (kind == "seed") {
      if (w.size() != 3) return fail("expected: seed <n>");
      auto r = std::from_chars(w[2].data(), w[2].data() + w[2].size(), e.seed);
      if (r.ec != std::errc() || r.ptr != w[2].data() + w[2].size()) return fail("bad seed '" + w[2] + "'");
      e.kind = InputEvent::Kind::Seed;
    } else if (kind == "quit") {
      if (w.size() != 2) return fail("expected: quit");
      e.kind = InputEvent::Kind::Quit;
    } else {
      return fail("unknown event '" + kind + "'");
    }
    events.push_back(std::move(e));
  }
  // Lines may come in any order of time. The sort must be stable, or a press and release in the
  // same frame could swap.
  std::stable_sort(events.begin(), events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  seed_.reset();
  step_.reset();
  // With several seed lines, the last in sorted order wins. The seed is known right after parsing,
  // before any frame is applied, whereas step_ stays empty until its event is reached.
  for (const InputEvent& e : events)
    if (e.kind == InputEvent::Kind::Seed) seed_ = e.seed;
  events_ = std::move(events);
  next_ = 0;
  return true;
}

bool InputScript::load(const std::string& path, double frameTime, std::string* error) {
  std::string why;
  const std::optional<std::string> text = readTextFile(path, kMaxTextFileBytes, &why);
  if (!text) {
    if (error) *error = "input script " + printable(path) + ": " + why;
    return false;
  }
  if (!parse(*text, frameTime, error)) {
    // Puts the path in front of the message parse() has just written, which already names the
    // line.
    if (error) *error = printable(path) + ": " + printable(*error);
    return false;
  }
  return true;
}

bool InputScript::apply(uint64_t frame, Input& input, const Hooks& hooks) {
  bool keepGoing = true;
  // Takes everything up to this frame, so events of frames the caller skipped are caught up, not
  // lost. Each event is applied once; only a new parse() rewinds.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const InputEvent& e = events_[next_++];
    switch (e.kind) {
      case InputEvent::Kind::Focus:
        if (hooks.focus) hooks.focus(e.value != 0.f);
        break;
      case InputEvent::Kind::Screen:
        if (hooks.screen) hooks.screen(e.width, e.height);
        break;
      // Only stored: the caller reads it through step() and sets the frame time itself.
      case InputEvent::Kind::Step: step_ = e.seconds; break;
      default:
        // A quit does not end the loop, so the events due after it in this call are still applied.
        if (!applyOne(e, input)) keepGoing = false;
    }
  }
  return keepGoing;
}

bool InputScript::applyOne(const InputEvent& e, Input& input) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::KeyDown: input.pressKey(e.key); break;
    case K::KeyUp: input.releaseKey(e.key); break;
    case K::TouchDown: input.touchBegin(e.id, e.position); break;
    case K::TouchMove: input.touchMove(e.id, e.position); break;
    case K::TouchUp: input.touchEnd(e.id, e.position); break;
    case K::MouseMove: input.mouseMove(e.position); break;
    case K::MouseDown: input.mouseButton(true); break;
    case K::MouseUp: input.mouseButton(false); break;
    // Scripts carry the sideways tilt alone, so the other two axes are fed as zero.
    case K::Tilt: input.setAcceleration(vec3(e.value, 0.f, 0.f)); break;
    case K::PadAdd: input.padAdded(e.id); break;
    case K::PadRemove: input.padRemoved(e.id); break;
    case K::PadAxis: input.setPadAxis(e.key, e.value); break;
    case K::Release: input.releaseAll(); break;
    // Focus, step and screen are handled in apply() before reaching here, and the seed was taken
    // out by parse().
    case K::Focus:
    case K::Step:
    case K::Screen:
    case K::Seed: break;
    case K::Quit: return false;
  }
  return true;
}

}  // namespace engine
