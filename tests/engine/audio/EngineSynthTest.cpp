// The synthesised engine: its note follows the revs and the cylinder count, the load
// shifts its harmonics, it renders the same however the audio thread cuts the blocks,
// glides between revs without a step, and its clip loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/engine_synth.h"

namespace {

using engine::synth::EngineVoice;
namespace synth = engine::synth;
constexpr int kRate = 22050;

EngineVoice voice(int cylinders, float rpm, float load = 1.f) {
  EngineVoice v;
  v.cylinders = cylinders;
  v.rpm = rpm;
  v.load = load;
  return v;
}

TEST(EngineSynth, TheFundamentalIsTheFiringFrequencyOfTheRevs) {
  struct Case {
    int cylinders;
    float rpm;
    float hz;  // cylinders / 2 firings per turn
  };
  // Firing frequency is cylinders / 2 * rpm / 60, so 6 cylinders at 3000 rpm give 3 * 50 = 150 Hz.
  const Case cases[] = {{4, 1500.f, 50.f}, {4, 3000.f, 100.f}, {6, 3000.f, 150.f}, {8, 1200.f, 80.f}, {8, 900.f, 60.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cylinders) + " cylinders at " + std::to_string(c.rpm));
    EXPECT_FLOAT_EQ(synth::firingHz(c.cylinders, c.rpm), c.hz);
    // The firing note has to remain the strongest at both ends of the load range, though load
    // changes the balance of the other harmonics.
    for (float load : {0.f, 1.f}) {
      const auto s = synth::render(voice(c.cylinders, c.rpm, load), 0.5, kRate);
      EXPECT_NEAR(synth::dominantHz(s, kRate, 30.f, 600.f), c.hz, 2.f) << "load " << load;
    }
  }
}

// Level of the harmonics 3..6 against the fundamental.
float upperShare(const std::vector<float>& s, float f) {
  // Dividing by the fundamental makes renders comparable whatever their overall loudness. The
  // fundamental must be present in the signal, or the ratio means nothing.
  float upper = 0.f;
  for (int k = 3; k <= 6; ++k) upper += synth::levelAt(s, kRate, f * static_cast<float>(k));
  return upper / synth::levelAt(s, kRate, f);
}

TEST(EngineSynth, OnTheThrottleTheUpperHarmonicsComeUp) {
  for (int cylinders : {4, 6, 8}) {
    SCOPED_TRACE(cylinders);
    // The highest harmonic measured is the sixth of 8 cylinders: 160 Hz * 6 = 960 Hz, far below
    // half the sample rate.
    const float f = synth::firingHz(cylinders, 2400.f);
    const float coasting = upperShare(synth::render(voice(cylinders, 2400.f, 0.f), 1.0, kRate), f);
    const float half = upperShare(synth::render(voice(cylinders, 2400.f, 0.5f), 1.0, kRate), f);
    const float full = upperShare(synth::render(voice(cylinders, 2400.f, 1.f), 1.0, kRate), f);
    // The two steps multiply, so full load ends up more than 1.69 times as rich in upper harmonics
    // as coasting.
    EXPECT_GT(half, coasting * 1.3f);
    EXPECT_GT(full, half * 1.3f);
  }
  // Coasting, the exhaust's half order is stronger.
  const float f = synth::firingHz(4, 2400.f);
  // The half order lies at half the firing frequency, here 40 Hz against 80 Hz, and is again taken
  // relative to the fundamental.
  auto halfOrder = [&](float load) {
    const auto s = synth::render(voice(4, 2400.f, load), 1.0, kRate);
    return synth::levelAt(s, kRate, f / 2) / synth::levelAt(s, kRate, f);
  };
  EXPECT_GT(halfOrder(0.f), halfOrder(1.f) * 1.5f);
}

TEST(EngineSynth, StaysWithinItsLevel) {
  for (float level : {0.2f, 0.5f, 1.f})
    for (float rough : {0.f, 1.f})
      for (float exhaust : {0.f, 1.f}) {
        // High revs with full tone, tried with roughness and exhaust both off and full, so that
        // the limit is checked with all the parts adding up.
        EngineVoice v = voice(6, 5200.f);
        v.level = level;
        v.rough = rough;
        v.exhaust = exhaust;
        v.tone = 1.f;
        std::vector<float> s(kRate / 2);
        // A fresh state for each combination keeps phase and glide from the previous one out of
        // the measurement.
        synth::EngineState st;
        synth::renderBlock(st, v, s.data(), s.size(), kRate);
        float peak = 0.f;
        for (float x : s) peak = std::max(peak, std::fabs(x));
        EXPECT_LE(peak, level + 1e-5f);
        EXPECT_GT(peak, level * 0.3f);  // and is heard
      }
}

TEST(EngineSynth, TheBlocksTheAudioThreadAsksForDoNotChangeTheSound) {
  const EngineVoice v = voice(4, 2100.f, 0.7f);
  const auto whole = synth::render(v, 0.5, kRate, 1.f);
  std::vector<float> cut(whole.size());
  synth::EngineState st;
  EngineVoice at = v;
  // Matches the level of 1 passed to the whole render above; otherwise the two would differ in
  // loudness alone.
  at.level = 1.f;
  // Sizes from a single sample up to 1024, used in turn. They add up to 1621, so the block edges
  // fall at shifting points of the wave.
  const size_t sizes[] = {1, 7, 256, 1024, 333};
  for (size_t done = 0, i = 0; done < cut.size(); ++i) {
    // The last block is cut to what remains, so the writes end exactly at the end of the buffer.
    const size_t n = std::min(sizes[i % std::size(sizes)], cut.size() - done);
    synth::renderBlock(st, at, cut.data() + done, n, kRate);
    done += n;
  }
  for (size_t i = 0; i < whole.size(); ++i) ASSERT_NEAR(cut[i], whole[i], 1e-4f) << i;
}

TEST(EngineSynth, NewRevsGlideAcrossTheBlockWithoutAStep) {
  synth::EngineState st;
  std::vector<float> a(kRate / 4), b(kRate / 4);
  EngineVoice v = voice(4, 1200.f, 0.f);
  synth::renderBlock(st, v, a.data(), a.size(), kRate);
  // The state carries over from the first block, so the voice moves from 40 Hz to 160 Hz, and from
  // coasting to full load, without restarting.
  v.rpm = 4800.f;
  v.load = 1.f;
  synth::renderBlock(st, v, b.data(), b.size(), kRate);
  // The largest sample-to-sample change at the seam is like those around it.
  auto largestStep = [](const std::vector<float>& s, size_t from, size_t to) {
    float m = 0.f;
    for (size_t i = from + 1; i < to; ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
  };
  std::vector<float> both(a);
  both.insert(both.end(), b.begin(), b.end());
  EXPECT_LE(std::fabs(b.front() - a.back()), largestStep(both, a.size() - 200, a.size() + 200) + 1e-6f);
  // And the block ends on the new note.
  std::vector<float> c(kRate / 2);
  // The glide is over by now: this block starts and ends at the same revs, so its note can be
  // measured cleanly over half a second.
  synth::renderBlock(st, v, c.data(), c.size(), kRate);
  EXPECT_NEAR(synth::dominantHz(c, kRate, 30.f, 400.f), synth::firingHz(4, 4800.f), 2.f);
}

TEST(EngineSynth, TheClipLoopsWithoutAStep) {
  // 2600 rpm on 4 cylinders fire at 86.67 Hz, which does not fit whole cycles into one second.
  const auto clip = synth::clip("engine", voice(4, 2600.f), 1.0);
  ASSERT_GT(clip->frameCount(), 40000u);
  // The largest step inside the clip is the yardstick: the jump from the last sample back to the
  // first may exceed it by no more than 1 percent.
  float largest = 0.f;
  for (size_t i = 1; i < clip->frameCount(); ++i)
    largest = std::max(largest, std::fabs(clip->samples[i] - clip->samples[i - 1]));
  EXPECT_LE(std::fabs(clip->samples.front() - clip->samples.back()), largest * 1.01f);
  // Its note is still the revs' (nudged by a hair to fit whole cycles).
  EXPECT_NEAR(synth::dominantHz(clip->samples, 44100, 30.f, 400.f), synth::firingHz(4, 2600.f), 2.f);
}

}  // namespace
