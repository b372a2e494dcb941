/*
 * Writes a run to a text file in the input script's own format. Each frame, beginFrame() hangs a
 * journal on the input, the feeding calls fill it, and endFrame() takes it off and writes it out.
 * open() comes first and finish() last; without an open file the frame calls record nothing.
 */
#include "engine/input/input_recorder.h"

#include <cerrno>
#include <cstring>

#include "engine/input/input.h"

namespace engine {

namespace {

// Enough digits that the number reads back as the same float / double.
std::string num(float v) {
  char buf[32];
  // Nine significant digits identify any float: 0.1f is written as 0.100000001. A double needs the
  // seventeen used below.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

}  // namespace

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

bool InputRecorder::open(const std::string& path, uint64_t seed, std::string* error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    if (error) *error = "--record: cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  std::fputs("# korvanta input recording: replay it with --input\n", file_);
  std::fprintf(file_, "0 seed %llu\n", static_cast<unsigned long long>(seed));
  return true;
}

std::string InputRecorder::line(const InputEvent& e) {
  using K = InputEvent::Kind;
  const std::string at = num(e.position.x) + " " + num(e.position.y);
  switch (e.kind) {
    // A pad button comes out as "key down pad a"; the parser joins the words after "down" back
    // into the key "pad a".
    case K::KeyDown: return "key down " + e.key;
    case K::KeyUp: return "key up " + e.key;
    case K::TouchDown: return "touch down " + std::to_string(e.id) + " " + at;
    case K::TouchMove: return "touch move " + std::to_string(e.id) + " " + at;
    case K::TouchUp: return "touch up " + std::to_string(e.id) + " " + at;
    case K::MouseMove: return "mouse move " + at;
    case K::MouseDown: return "mouse down";
    case K::MouseUp: return "mouse up";
    case K::Tilt: return "tilt " + num(e.value);
    case K::PadAdd: return "pad add " + std::to_string(e.id);
    case K::PadRemove: return "pad remove " + std::to_string(e.id);
    case K::PadAxis: return "pad axis " + e.key + " " + num(e.value);
    case K::Focus: return e.value != 0.f ? "focus 1" : "focus 0";
    case K::Quit: return "quit";
    case K::Release: return "release";
    case K::Step: return "step " + num(e.seconds);
    case K::Screen: return "screen " + std::to_string(e.width) + " " + std::to_string(e.height);
    case K::Seed: return "seed " + std::to_string(e.seed);
  }
  return "";
}

void InputRecorder::beginFrame(Input& input) {
  journal_.clear();
  if (file_) input.setJournal(&journal_);
}

void InputRecorder::endFrame(uint64_t frame, double dt, Input& input, int screenWidth, int screenHeight) {
  // Comes before the file check, so the input is never left pointing at this recorder's journal
  // after the frame.
  input.setJournal(nullptr);
  if (!file_) return;
  const std::string at = std::to_string(frame) + " ";
  // The last size starts at 0 by 0, so the first frame with a real size writes it. Size and step
  // precede the frame's events, and a replay applies them in that order.
  if (screenWidth != lastWidth_ || screenHeight != lastHeight_) {
    InputEvent e;
    e.kind = InputEvent::Kind::Screen;
    e.width = lastWidth_ = screenWidth;
    e.height = lastHeight_ = screenHeight;
    std::fputs((at + line(e) + "\n").c_str(), file_);
  }
  // An exact comparison: any change in the time step gets a line, while a run of equal steps costs
  // one.
  if (dt != lastStep_) {
    InputEvent e;
    e.kind = InputEvent::Kind::Step;
    e.seconds = lastStep_ = dt;
    std::fputs((at + line(e) + "\n").c_str(), file_);
  }
  for (const InputEvent& e : journal_) std::fputs((at + line(e) + "\n").c_str(), file_);
  journal_.clear();
}

void InputRecorder::finish(uint64_t frames) {
  if (!file_) return;
  std::fprintf(file_, "%llu quit\n", static_cast<unsigned long long>(frames));
  std::fclose(file_);
  // Makes a second finish() and the destructor do nothing.
  file_ = nullptr;
}

}  // namespace engine
