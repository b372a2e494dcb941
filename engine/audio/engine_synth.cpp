/*
 * Synthesises an engine note as six harmonics of the firing frequency plus a half-order exhaust
 * tone and filtered intake noise. renderBlock() does the work: it glides from the revs and load
 * kept in EngineState to the voice's current ones, then stores phase, filter and noise back, so
 * consecutive blocks sharing a state join up. render() runs it once on a fresh state, and clip()
 * turns that into a looping AudioClip. levelAt() and dominantHz() measure how strong given
 * frequencies are in a buffer.
 */
#include "engine/audio/engine_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {

constexpr float kTau = 2.f * std::numbers::pi_v<float>;
constexpr int kHarmonics = 6;

uint64_t nextNoise(uint64_t& s) {
  s = s * 6364136223846793005ull + 1442695040888963407ull;
  return s;
}
// Takes the top 24 bits, the better mixed ones in this kind of generator, and maps them to -1 up
// to just under 1.
float white(uint64_t& s) { return static_cast<float>((nextNoise(s) >> 40) & 0xffffff) / 8388608.f - 1.f; }

}  // namespace

float firingHz(int cylinders, float rpm) {
  // Each cylinder fires once in two revolutions: 4 cylinders at 3000 rpm give 50 * 4 * 0.5 = 100
  // Hz.
  return std::max(rpm, 0.f) / 60.f * static_cast<float>(std::max(cylinders, 1)) * 0.5f;
}

void renderBlock(EngineState& st, const EngineVoice& v, float* out, size_t frames, int sampleRate) {
  if (frames == 0) return;
  const float sr = static_cast<float>(std::max(sampleRate, 1));
  const float rpmTo = std::max(v.rpm, 0.f), loadTo = std::clamp(v.load, 0.f, 1.f);
  // The first block starts at its targets, so a new voice does not sweep up from zero revs.
  if (!st.started) {
    st.started = true;
    st.rpm = rpmTo;
    st.load = loadTo;
    st.noise = v.seed * 0x9e3779b97f4a7c15ull + 1u;
  }
  const float rough = std::clamp(v.rough, 0.f, 1.f), exhaust = std::clamp(v.exhaust, 0.f, 1.f);
  const float tone = std::clamp(v.tone, -1.f, 1.f);
  const float rpm0 = st.rpm, load0 = st.load;
  const float inv = 1.f / static_cast<float>(frames);
  // Harmonic slopes at the block's two ends; the weights glide between them.
  float w0[kHarmonics], w1[kHarmonics];
  const float pipe = std::max(v.pipeHz, 0.f);
  auto weights = [&](float load, float rpm, float* w) {
    // A smaller slope means stronger upper harmonics. With tone 0, the second harmonic weighs
    // about 0.23 at no load and 0.5 at full load.
    const float slope = std::max(0.5f, 2.1f - 1.1f * load - 0.35f * tone);
    const float f = firingHz(v.cylinders, rpm);
    for (int k = 0; k < kHarmonics; ++k) {
      w[k] = std::pow(static_cast<float>(k + 1), -slope);
      if (pipe > 0.f) {
        // A bell-shaped boost around the pipe's resonance. With pipeHz 200 and firing at 100 Hz,
        // the second harmonic is multiplied by 2.2 and the first by only about 1.07.
        const float off = (f * static_cast<float>(k + 1) - pipe) / (0.3f * pipe);
        w[k] *= 1.f + 1.2f * std::exp(-off * off);
      }
    }
  };
  weights(load0, rpm0, w0);
  weights(loadTo, rpmTo, w1);
  // The loudest the sum can be: every part at its peak at once.
  float bound = 0.f;
  for (int k = 0; k < kHarmonics; ++k) bound += std::max(w0[k], w1[k]);
  // The peaks of the two terms added in the loop: 0.25 + 0.35 for the exhaust and 0.15 + 0.5 for
  // the intake. Changing those factors means changing these, or the output can exceed the level.
  bound += exhaust * 0.6f + (1.f - exhaust) * 0.65f;
  const float norm = std::clamp(v.level, 0.f, 1.f) / bound;
  double phase = st.phase;
  float intake = st.intake;
  for (size_t i = 0; i < frames; ++i) {
    // Reaches exactly 1 on the last sample, where the next block's glide begins.
    const float t = static_cast<float>(i + 1) * inv;
    const float rpm = rpm0 + (rpmTo - rpm0) * t;
    const float load = load0 + (loadTo - load0) * t;
    // An uneven engine's cylinders do not fire alike: every other beat comes a little
    // early, which is heard as a lilt at half the firing frequency.
    const float p = static_cast<float>(phase);
    const float wobble = 1.f + rough * 0.09f * std::sin(p * kTau * 0.5f + 0.7f);
    phase += static_cast<double>(firingHz(v.cylinders, rpm) * wobble / sr);
    // Phase counts firings and wraps at 2, not 1, because the half-order sines need two firings to
    // complete a cycle; wrapping at 1 would flip their sign with a click.
    if (phase >= 2.0) phase -= 2.0;
    float s = 0.f;
    for (int k = 0; k < kHarmonics; ++k) {
      const float w = w0[k] + (w1[k] - w0[k]) * t;
      s += w * std::sin(p * kTau * static_cast<float>(k + 1) + 0.4f * static_cast<float>(k));
    }
    // The exhaust's half-order burble, strongest off the throttle.
    s += exhaust * (0.25f + 0.35f * (1.f - load)) * std::sin(p * kTau * 0.5f);
    // Intake: noise low-passed lower as the revs fall, opened by each firing, louder on load.
    const float cut = std::clamp(0.05f + rpm / 12000.f, 0.05f, 0.6f);
    intake += (white(st.noise) - intake) * cut;
    const float pulse = 0.5f + 0.5f * std::sin(p * kTau);
    s += (1.f - exhaust) * (0.15f + 0.5f * load) * std::clamp(intake * 2.f, -1.f, 1.f) * pulse * pulse;
    out[i] = s * norm;
  }
  st.phase = phase;
  st.intake = intake;
  st.rpm = rpmTo;
  st.load = loadTo;
}

std::vector<float> render(const EngineVoice& v, double seconds, int sampleRate, float amplitude) {
  const size_t n = static_cast<size_t>(std::max(0.0, seconds) * std::max(sampleRate, 1));
  std::vector<float> out(n);
  EngineState st;
  EngineVoice at = v;
  at.level = std::clamp(amplitude, 0.f, 1.f);
  renderBlock(st, at, out.data(), n, sampleRate);
  return out;
}

std::shared_ptr<AudioClip> clip(std::string name, const EngineVoice& v, double seconds, int sampleRate,
                                float amplitude) {
  // Whole pairs of firing cycles, so the half order meets itself at the seam.
  EngineVoice fit = v;
  const double half = static_cast<double>(std::max(v.cylinders, 1)) * 0.5;
  const double f = static_cast<double>(firingHz(v.cylinders, v.rpm));
  const double pairs = std::max(1.0, std::round(f * seconds / 2.0));
  // Inverts firingHz() for the rounded count. 4 cylinders at 900 rpm fire at 30 Hz, so 0.25 s
  // holds 3.75 pairs; 4 pairs need 32 Hz, which is 960 rpm.
  fit.rpm = static_cast<float>(pairs * 2.0 / seconds / half * 60.0);
  std::vector<float> s = render(fit, seconds, sampleRate, amplitude);
  // The intake noise does not repeat: blend the clip's last 10 ms into its first.
  const size_t fade = std::min(s.size() / 4, static_cast<size_t>(std::max(sampleRate, 1) / 100));
  for (size_t i = 0; i < fade; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(fade);
    s[i] = s[i] * t + s[s.size() - fade + i] * (1.f - t);
  }
  // The first sample is now the one that used to follow the last sample kept, so the wrap carries
  // straight on.
  s.resize(s.size() - fade);
  return AudioClip::fromSamples(std::move(name), std::move(s), sampleRate, 1);
}

// Goertzel's algorithm: a two-term recurrence that measures one frequency without a full
// transform. The result is scaled to amplitude, so a sine of 0.5 over whole cycles reads about
// 0.5.
float levelAt(const float* samples, size_t count, int sampleRate, float hz) {
  if (count == 0 || sampleRate <= 0) return 0.f;
  const double w = 2.0 * std::numbers::pi * static_cast<double>(hz) / sampleRate;
  const double c = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double s0 = static_cast<double>(samples[i]) + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  // Rounding can leave a tiny negative power, which would make the root NaN.
  return static_cast<float>(2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count));
}

float dominantHz(const std::vector<float>& samples, int sampleRate, float lo, float hi) {
  float best = lo, bestLevel = -1.f;
  // Each 1 Hz step is a full pass over the samples, so the cost grows with the range. Ties keep
  // the lower frequency, and silence returns lo.
  for (float hz = lo; hz <= hi; hz += 1.f) {
    const float l = levelAt(samples, sampleRate, hz);
    if (l > bestLevel) {
      bestLevel = l;
      best = hz;
    }
  }
  return best;
}

}  // namespace engine::synth
