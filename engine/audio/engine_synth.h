#pragma once
// The engine's voice, synthesised from the drivetrain as it runs. The firing frequency
// follows the revs and the cylinder count (a four-stroke fires cylinders / 2 times per
// turn); a few harmonics of it carry the note, and their balance follows the load: on the
// throttle the upper ones come up (a harder, brighter note), coasting leaves a rounder one
// with more of the exhaust's half-order burble. The intake adds a hiss that pulses with
// the firing. A car's character is its cylinder count, an uneven beat for old engines,
// the share of exhaust against intake, a brighter or duller tone and the pitch its exhaust
// resonates at, which stays put while the harmonics move through it with the revs.
//
// renderBlock() runs on the audio thread: it neither allocates nor locks, and its state is
// plain data that fits in a fixed slot. The revs and load glide from the last block's to
// the new ones across each block, so frame-rate steps are never heard as steps.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::synth {

struct EngineVoice {
  int cylinders = 4;
  float rpm = 3000.f;
  float load = 1.f;      // 0 coasting .. 1 full throttle
  float rough = 0.f;     // 0 smooth .. 1 an old engine's uneven beat
  float exhaust = 0.5f;  // 0 all intake .. 1 all exhaust
  float tone = 0.f;      // -1 dull .. 1 bright
  float pipeHz = 0.f;    // the exhaust's resonance: harmonics near it ring out (0: none)
  float level = 1.f;     // peak of the output, 0..1
  uint64_t seed = 1;

  bool operator==(const EngineVoice&) const = default;
};

// Where a voice is between two blocks.
struct EngineState {
  double phase = 0.0;  // in firing cycles, 0..2 (the half order needs two)
  float rpm = 0.f;     // as reached at the end of the last block
  float load = 0.f;
  float intake = 0.f;  // the intake noise's filter
  uint64_t noise = 0;
  bool started = false;
};

// Firing frequency in Hz.
float firingHz(int cylinders, float rpm);

// Writes `frames` mono samples within +-level into `out` (overwriting), gliding from the
// state's revs and load to the voice's.
void renderBlock(EngineState& state, const EngineVoice& voice, float* out, size_t frames, int sampleRate);

// Mono samples at steady revs, scaled by `amplitude`.
std::vector<float> render(const EngineVoice& v, double seconds, int sampleRate = 44100, float amplitude = 0.5f);

// A loopable clip of the voice at steady revs (a whole number of firing cycle pairs, the
// revs nudged a hair to fit), for sounds played pitched rather than synthesised live.
std::shared_ptr<AudioClip> clip(std::string name, const EngineVoice& v, double seconds = 1.0, int sampleRate = 44100,
                                float amplitude = 0.5f);

// Amplitude of the component at hz in samples (Goertzel over all of them): a sine of
// amplitude a reads a.
float levelAt(const float* samples, size_t count, int sampleRate, float hz);
inline float levelAt(const std::vector<float>& s, int sampleRate, float hz) {
  return levelAt(s.data(), s.size(), sampleRate, hz);
}
// The strongest frequency between lo and hi Hz, in 1 Hz steps.
float dominantHz(const std::vector<float>& samples, int sampleRate, float lo, float hi);

}  // namespace engine::synth
