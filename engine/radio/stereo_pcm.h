#pragma once
// Decoded radio audio on its way to the mixer: a fixed-size ring of interleaved stereo
// float frames, and a resampler that turns whatever the stream carries (mono or stereo,
// any rate) into stereo at the output rate. Neither locks: the owner does.
#include <cstddef>
#include <vector>

namespace engine {

class StereoRing {
 public:
  explicit StereoRing(size_t capacityFrames);

  size_t capacity() const { return capacity_; }
  size_t size() const { return size_; }
  size_t space() const { return capacity_ - size_; }

  // Appends up to `frames` frames; returns how many fit.
  size_t write(const float* interleaved, size_t frames);
  // Takes up to `frames` frames into `out` (nullptr discards them); returns the count.
  size_t read(float* out, size_t frames);
  void clear() { head_ = size_ = 0; }

 private:
  std::vector<float> data_;
  size_t capacity_;
  size_t head_ = 0;  // first frame to read
  size_t size_ = 0;
};

// Linear interpolation, continuous across blocks. Good enough for radio; it keeps the
// pitch right whatever the source rate, which is what matters.
class StereoResampler {
 public:
  explicit StereoResampler(int outputRate) : outputRate_(outputRate) {}

  // A new source format; the next block starts fresh.
  void reset(int sourceRate, int channels);
  int sourceRate() const { return sourceRate_; }
  int channels() const { return channels_; }

  // Converts `frames` source frames and appends stereo frames to `out`.
  void process(const float* in, size_t frames, std::vector<float>& out);

  // Upper bound of output frames for `frames` source frames.
  size_t maxOutput(size_t frames) const;

 private:
  int outputRate_;
  int sourceRate_ = 0;
  int channels_ = 2;
  double step_ = 1.0;  // source frames per output frame
  double pos_ = 0.0;   // next output position, in source frames after last_
  float last_[2] = {0.f, 0.f};
  bool haveLast_ = false;
};

}  // namespace engine
