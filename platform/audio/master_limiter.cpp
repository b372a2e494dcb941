#include "platform/audio/master_limiter.h"

#include <algorithm>
#include <cmath>

namespace platform {

MasterLimiter::MasterLimiter(int sampleRate, size_t maxBlockFrames)
    : release_(1.f / (0.2f * static_cast<float>(std::max(sampleRate, 1)))),
      need_(std::max<size_t>(maxBlockFrames, kAttackFrames)) {}

void MasterLimiter::process(float* stereo, size_t frames) {
  for (size_t done = 0; done < frames;) {
    const size_t n = std::min(frames - done, need_.size());
    processBlock(stereo + 2 * done, n);
    done += n;
  }
}

void MasterLimiter::processBlock(float* stereo, size_t frames) {
  if (frames == 0) return;
  constexpr float kAttack = 1.f / static_cast<float>(kAttackFrames);
  // What each frame needs to stay under the ceiling, then, from the end backwards, the
  // gain already on its way down before a loud frame.
  for (size_t f = 0; f < frames; ++f) {
    const float peak = std::max(std::fabs(stereo[2 * f]), std::fabs(stereo[2 * f + 1]));
    need_[f] = peak > kCeiling ? kCeiling / peak : 1.f;
  }
  for (size_t f = frames - 1; f-- > 0;) need_[f] = std::min(need_[f], need_[f + 1] + kAttack);
  // Forwards: never above what is needed, down as fast as that asks, up slowly.
  float g = gain_;
  for (size_t f = 0; f < frames; ++f) {
    g = std::min(need_[f], g + release_);
    stereo[2 * f] = std::clamp(stereo[2 * f] * g, -kCeiling, kCeiling);
    stereo[2 * f + 1] = std::clamp(stereo[2 * f + 1] * g, -kCeiling, kCeiling);
  }
  gain_ = g;
}

}  // namespace platform
