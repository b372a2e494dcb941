/*
 * Builds audio clips, either from a bare length, from given samples, or from procedural tones.
 * Every tone generator turns its duration into a whole number of frames, fills a mono buffer and
 * hands it to fromSamples(), which derives the clip's length from the sample count. Sample rates
 * are raised to at least 1 first, because they are used as divisors throughout.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::ofLength(std::string name, double seconds, int sampleRate, int channels) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->lengthSeconds = std::max(0.0, seconds);
  c->sampleRate = std::max(1, sampleRate);
  c->channels = std::max(1, channels);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> interleaved, int sampleRate,
                                                  int channels) {
  auto c = ofLength(std::move(name), 0.0, sampleRate, channels);
  c->samples = std::move(interleaved);
  // frameCount() rounds down, so a trailing partial frame adds no length: 5 samples in 2 channels
  // count as 2 frames.
  c->lengthSeconds = static_cast<double>(c->frameCount()) / c->sampleRate;
  return c;
}

float AudioClip::sample(size_t frame, int channel) const {
  if (channel < 0 || channel >= channels) return 0.f;
  // Interleaved layout: frame 3, channel 1 of a stereo clip is sample 3 * 2 + 1 = 7.
  const size_t i = frame * static_cast<size_t>(channels) + static_cast<size_t>(channel);
  return i < samples.size() ? samples[i] : 0.f;
}

namespace tones {

namespace {
size_t framesFor(double seconds, int sampleRate) {
  return static_cast<size_t>(std::llround(std::max(0.0, seconds) * sampleRate));
}

// Short ramps at both ends keep a one-off tone from starting or stopping with a click.
void fadeEnds(std::vector<float>& s, int sampleRate) {
  // Half the buffer is the limit, so the two ramps never overlap in a very short tone. At 44100 Hz
  // the ramp is 220 samples.
  const size_t ramp = std::min(s.size() / 2, static_cast<size_t>(sampleRate / 200));  // 5 ms
  for (size_t i = 0; i < ramp; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(ramp);
    s[i] *= k;
    s[s.size() - 1 - i] *= k;
  }
}
}  // namespace

std::shared_ptr<AudioClip> sine(std::string name, float frequencyHz, double seconds, float amplitude, bool loopable,
                                int sampleRate) {
  sampleRate = std::max(1, sampleRate);
  const size_t n = framesFor(seconds, sampleRate);
  double f = frequencyHz;
  if (loopable && n > 0) {
    const double duration = static_cast<double>(n) / sampleRate;
    // Rounds the cycle count rather than the frequency: 440.3 Hz over 0.5 s is 220.15 cycles,
    // which becomes 220 and gives 440 Hz. At least one full cycle is kept, so a very low frequency
    // in a short clip is raised.
    f = std::max(1.0, std::round(f * duration)) / duration;
  }
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / sampleRate));
  if (!loopable) fadeEnds(s, sampleRate);
  return AudioClip::fromSamples(std::move(name), std::move(s), sampleRate, 1);
}

std::shared_ptr<AudioClip> noise(std::string name, double seconds, float amplitude, float smoothing, uint64_t seed,
                                 int sampleRate) {
  sampleRate = std::max(1, sampleRate);
  const size_t n = framesFor(seconds, sampleRate);
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<float> white(-1.f, 1.f);
  // Staying below 1 keeps the gain finite: 0.5 gives about 1.73 and the cap of 0.999 about 44.7.
  const float k = std::clamp(smoothing, 0.f, 0.999f);
  // A one-pole low-pass loses level as it smooths; scale back up to keep the loudness.
  const float gain = 1.f / std::sqrt((1.f - k) / (1.f + k));
  std::vector<float> s(n);
  float y = 0.f;
  for (size_t i = 0; i < n; ++i) {
    y = k * y + (1.f - k) * white(gen);
    // Clamped before scaling, so boosted peaks still stay within the amplitude.
    s[i] = std::clamp(y * gain, -1.f, 1.f) * amplitude;
  }
  return AudioClip::fromSamples(std::move(name), std::move(s), sampleRate, 1);
}

std::shared_ptr<AudioClip> hum(std::string name, float fundamentalHz, double seconds, float amplitude, int harmonics,
                               int sampleRate) {
  sampleRate = std::max(1, sampleRate);
  const size_t n = framesFor(seconds, sampleRate);
  const double duration = n > 0 ? static_cast<double>(n) / sampleRate : 1.0;
  const double f = std::max(1.0, std::round(fundamentalHz * duration)) / duration;  // whole cycles: loops cleanly
  const int h = std::max(1, harmonics);
  double norm = 0.0;
  // The sum of the harmonic weights is the highest level the mix could reach, so dividing by it
  // keeps the hum within the amplitude. Four harmonics give 1 + 1/2 + 1/3 + 1/4, about 2.08.
  for (int k = 1; k <= h; ++k) norm += 1.0 / k;
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    double v = 0.0;
    for (int k = 1; k <= h; ++k) v += std::sin(2.0 * std::numbers::pi * f * k * t) / k;
    s[i] = amplitude * static_cast<float>(v / norm);
  }
  return AudioClip::fromSamples(std::move(name), std::move(s), sampleRate, 1);
}

}  // namespace tones

}  // namespace engine
