#pragma once
// Records a run as an input script (input_script.h) that replays it exactly: everything
// fed into the input between frames (keys, touches, mouse, tilt, focus, let-go-of-all),
// the screen's size when it changes, every frame's time step (written when it changes),
// the seed, and a quit where the run ended. Positions keep all their digits.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/input_event.h"

namespace engine {

class Input;

class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();  // finishes if still open
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Creates (or empties) the file; false with a message.
  bool open(const std::string& path, uint64_t seed, std::string* error);
  bool isOpen() const { return file_ != nullptr; }

  // Around the feeding of one frame's input.
  void beginFrame(Input& input);
  void endFrame(uint64_t frame, double dt, Input& input, int screenWidth, int screenHeight);
  // "<frames> quit", and the file is closed.
  void finish(uint64_t frames);

  // The script line of an event (without the frame number).
  static std::string line(const InputEvent& e);

 private:
  std::FILE* file_ = nullptr;
  std::vector<InputEvent> journal_;
  double lastStep_ = 0.0;
  int lastWidth_ = 0, lastHeight_ = 0;
};

}  // namespace engine
