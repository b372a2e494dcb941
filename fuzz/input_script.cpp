// The input-script reader on arbitrary text (scripts are written by hand and passed on the
// command line). Besides "no crash, no sanitizer report" it checks what a loaded script
// promises: events come sorted by frame, key names are lower case single words, numbers
// are finite, a rejected script names its line and leaves the old events in place, a
// parsed script written back out parses to the same events, and replaying it into the
// input state stops exactly at the first quit.
//
// Input: byte 0 picks the frame time, the rest is the script.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_script.h"

namespace {

using Kind = engine::InputEvent::Kind;

// One line in the script language, with the frame written as a frame number.
std::string line(const engine::InputEvent& e) {
  std::string s = std::to_string(e.frame) + " ";
  return s + engine::InputRecorder::line(e);
}

bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same(const engine::InputEvent& a, const engine::InputEvent& b) {
  return a.frame == b.frame && a.kind == b.kind && a.key == b.key && a.id == b.id &&
         sameFloat(a.position.x, b.position.x) && sameFloat(a.position.y, b.position.y) &&
         sameFloat(a.value, b.value) && a.seconds == b.seconds && a.width == b.width && a.height == b.height &&
         a.seed == b.seed;
}

void checkEvents(const std::vector<engine::InputEvent>& events) {
  for (size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    if (i > 0 && events[i - 1].frame > e.frame) std::abort();
    if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y) || !std::isfinite(e.value)) std::abort();
    if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) {
      if (e.key.empty()) std::abort();
      // Words joined by single spaces ("left shift"), nothing else that separates.
      if (e.key.front() == ' ' || e.key.back() == ' ' || e.key.find("  ") != std::string::npos) std::abort();
      for (char c : e.key) {
        if (c >= 'A' && c <= 'Z') std::abort();
        if (c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '#') std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const double kFrameTimes[] = {1.0 / 60, 1.0 / 30, 0.02, 1.0, 1e-9, 0.0, -1.0, 1e300};
  const double frameTime = kFrameTimes[data[0] % (sizeof kFrameTimes / sizeof kFrameTimes[0])];
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  // A script that already holds one event, to see that a rejected text leaves it alone.
  engine::InputScript script;
  std::string error;
  if (!script.parse("7 key down up\n", frameTime, &error)) std::abort();

  if (!script.parse(text, frameTime, &error)) {
    if (error.rfind("input script line ", 0) != 0) std::abort();
    if (script.events().size() != 1 || script.events()[0].key != "up") std::abort();
    return 0;
  }
  const auto& events = script.events();
  checkEvents(events);

  std::string written;
  for (const auto& e : events) written += line(e) + "\n";
  engine::InputScript again;
  if (!again.parse(written, 1.0 / 60, &error)) std::abort();
  if (again.events().size() != events.size()) std::abort();
  for (size_t i = 0; i < events.size(); ++i)
    if (!same(events[i], again.events()[i])) std::abort();

  // Replay frame by frame: apply() reports the quit on the frame of the first quit event.
  uint64_t firstQuit = UINT64_MAX;
  for (const auto& e : events)
    if (e.kind == Kind::Quit) {
      firstQuit = e.frame;
      break;
    }
  engine::Input input;
  size_t focusCalls = 0;
  uint64_t frame = 0;
  for (size_t steps = 0; !script.finished() && steps < 4096; ++steps) {
    // Jump over empty stretches: frames can be huge.
    frame = std::max(frame, script.events()[std::min(events.size() - 1, steps)].frame);
    input.beginFrame();
    bool goOn = script.apply(frame, input, [&](bool) { ++focusCalls; });
    if (!goOn && frame != firstQuit) std::abort();
    if (!goOn) break;
  }
  (void)focusCalls;
  return 0;
}
