#include "platform/sdl/frame_pacer.h"

#include <chrono>
#include <thread>

namespace platform {

FramePacer FramePacer::system() {
  using clock = std::chrono::steady_clock;
  return FramePacer([] { return std::chrono::duration<double>(clock::now().time_since_epoch()).count(); },
                    [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); });
}

void FramePacer::pace(int fps) {
  if (fps <= 0) {
    next_ = -1.0;
    fps_ = 0;
    return;
  }
  const double period = 1.0 / fps;
  double t = now_();
  if (fps != fps_ || next_ < 0.0 || t > next_ + period) {
    // A new cap, the first frame or a stall: the beat starts from this frame.
    fps_ = fps;
    next_ = t + period;
    return;
  }
  // The wait may come back early; never by more than a few rounds.
  for (int i = 0; i < 8 && t < next_; ++i) {
    sleep_(next_ - t);
    t = now_();
  }
  next_ += period;
}

}  // namespace platform
