/*
 * Provides two independent pieces for decoded audio: linear resampling to stereo at a fixed rate,
 * and a circular buffer that never overwrites unread frames. A full ring takes fewer frames than
 * offered, so the returned count matters to the caller. The resampler emits nothing until reset()
 * has given it a source rate.
 */
#include "engine/radio/stereo_pcm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

StereoRing::StereoRing(size_t capacityFrames)
    : data_(std::max<size_t>(capacityFrames, 1) * 2), capacity_(std::max<size_t>(capacityFrames, 1)) {}

size_t StereoRing::write(const float* interleaved, size_t frames) {
  size_t n = std::min(frames, space());
  // With 8 frames of capacity, head_ 6 and size_ 1, writing 3 frames puts one at frame 7 and the
  // other two from frame 0 on.
  size_t tail = (head_ + size_) % capacity_;
  size_t first = std::min(n, capacity_ - tail);
  std::memcpy(&data_[tail * 2], interleaved, first * 2 * sizeof(float));
  std::memcpy(&data_[0], interleaved + first * 2, (n - first) * 2 * sizeof(float));
  size_ += n;
  return n;
}

size_t StereoRing::read(float* out, size_t frames) {
  size_t n = std::min(frames, size_);
  if (out) {
    size_t first = std::min(n, capacity_ - head_);
    std::memcpy(out, &data_[head_ * 2], first * 2 * sizeof(float));
    std::memcpy(out + first * 2, &data_[0], (n - first) * 2 * sizeof(float));
  }
  head_ = (head_ + n) % capacity_;
  size_ -= n;
  return n;
}

void StereoResampler::reset(int sourceRate, int channels) {
  sourceRate_ = std::max(sourceRate, 1);
  channels_ = std::clamp(channels, 1, 2);
  step_ = static_cast<double>(sourceRate_) / static_cast<double>(std::max(outputRate_, 1));
  pos_ = 0.0;
  haveLast_ = false;
}

size_t StereoResampler::maxOutput(size_t frames) const {
  return static_cast<size_t>(std::ceil(static_cast<double>(frames) / step_)) + 1;
}

void StereoResampler::process(const float* in, size_t frames, std::vector<float>& out) {
  if (frames == 0 || sourceRate_ == 0) return;
  const int ch = channels_;
  auto sample = [&](size_t frame, int c) { return in[frame * ch + std::min(c, ch - 1)]; };
  if (!haveLast_) {
    last_[0] = sample(0, 0);
    last_[1] = sample(0, 1);
    haveLast_ = true;
  }
  // Position p runs over [last_, in[0], ..., in[frames-1]]; p = 0 is last_.
  const double end = static_cast<double>(frames);
  while (pos_ < end) {
    auto i = static_cast<size_t>(pos_);
    float t = static_cast<float>(pos_ - static_cast<double>(i));
    for (int c = 0; c < 2; ++c) {
      float a = i == 0 ? last_[c] : sample(i - 1, c);
      float b = sample(i, c);
      out.push_back(a + (b - a) * t);
    }
    pos_ += step_;
  }
  // Carrying the remainder keeps the spacing even across blocks: with step_ 2 and 3 frames,
  // outputs fall at 0 and 2, the loop stops at 4, and the next block starts at 1, its own first
  // frame.
  pos_ -= end;
  last_[0] = sample(frames - 1, 0);
  last_[1] = sample(frames - 1, 1);
}

}  // namespace engine
