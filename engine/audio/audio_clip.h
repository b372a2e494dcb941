#pragma once
// A piece of sound: its length and format, and its samples when they are in memory (a
// clip may be known only by its length, e.g. a decoded-later track; the model plays it
// all the same, the mixer just has nothing to hear). Samples are interleaved floats.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  std::string name;
  double lengthSeconds = 0.0;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, channels per frame; may be empty

  // A clip known only by its length.
  static std::shared_ptr<AudioClip> ofLength(std::string name, double seconds, int sampleRate = 44100,
                                             int channels = 1);
  // A clip of samples; the length follows from their count.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> interleaved,
                                                int sampleRate = 44100, int channels = 1);

  bool hasSamples() const { return !samples.empty(); }
  size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  // One sample, 0 outside the clip or without samples.
  float sample(size_t frame, int channel = 0) const;
};

// Procedural sounds, so scenes built in code have something real to play.
namespace tones {

// A sine at frequencyHz. Looping clips get a frequency nudged to a whole number of
// cycles so the seam does not click; others get a few milliseconds of fade at each end.
std::shared_ptr<AudioClip> sine(std::string name, float frequencyHz, double seconds, float amplitude = 0.5f,
                                bool loopable = true, int sampleRate = 44100);
// Seeded noise. smoothing 0 is white; towards 1 it is low-passed into a rumble (road,
// wind). Same seed, same samples.
std::shared_ptr<AudioClip> noise(std::string name, double seconds, float amplitude = 0.5f, float smoothing = 0.f,
                                 uint64_t seed = 1, int sampleRate = 44100);
// An engine-like hum: a fundamental with falling harmonics, loopable.
std::shared_ptr<AudioClip> hum(std::string name, float fundamentalHz, double seconds, float amplitude = 0.5f,
                               int harmonics = 4, int sampleRate = 44100);

}  // namespace tones

}  // namespace engine
