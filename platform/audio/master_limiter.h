#pragma once
// The master bus's limiter: a crash that stacks the impact on the engine, the wind and
// the radio stays loud without clipping. It reads each block before it goes out and
// shapes a gain under it: the gain comes down ahead of a sample that would pass the
// ceiling, within a millisecond and a half of it, so the peak is turned down rather than
// cut off, and it climbs back over about a fifth of a second once the loud part has
// passed. Audio thread only: the working buffer is sized once, no locks.
#include <cstddef>
#include <vector>

namespace platform {

class MasterLimiter {
 public:
  // Half a decibel under full scale: the device's own conversion (a resampler, a DAC's
  // filter) can overshoot between samples, so nothing goes out at full scale itself.
  static constexpr float kCeiling = 0.944f;
  static constexpr size_t kAttackFrames = 64;  // the longest a gain step is spread over

  explicit MasterLimiter(int sampleRate, size_t maxBlockFrames = 4096);
  // Interleaved stereo, in place; afterwards every sample is within +-kCeiling.
  void process(float* stereo, size_t frames);
  float gain() const { return gain_; }

 private:
  void processBlock(float* stereo, size_t frames);

  float gain_ = 1.f;
  float release_;            // gain regained per frame
  std::vector<float> need_;  // the block's gain curve
};

}  // namespace platform
