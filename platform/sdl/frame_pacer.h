#pragma once
// Holds the window's frame rate to a cap: after each frame is shown it waits until the
// next frame is due, on a steady beat of 1/cap seconds (a frame that ran a little late
// is made up on the next ones; one more than a frame late starts the beat afresh, so a
// stall is never followed by a burst). The clock and the wait are handed in, so tests run
// it on a clock of their own.
#include <functional>

namespace platform {

class FramePacer {
 public:
  using Clock = std::function<double()>;      // seconds
  using Sleep = std::function<void(double)>;  // waits about that many seconds

  FramePacer(Clock now, Sleep sleep) : now_(std::move(now)), sleep_(std::move(sleep)) {}
  // The real clock and a real wait.
  static FramePacer system();

  // The frame was shown: wait for the next one's turn at `fps` (0 or less: no cap).
  void pace(int fps);

 private:
  Clock now_;
  Sleep sleep_;
  double next_ = -1.0;  // when the next frame is due; < 0: no beat yet
  int fps_ = 0;
};

}  // namespace platform
