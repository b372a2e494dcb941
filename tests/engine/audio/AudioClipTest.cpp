/*
 * Checks how a clip gets its length, what it returns out of range, and whether generated tones
 * keep their level, loop smoothly or fade. Two helpers reduce the samples to a peak and a mean
 * step for comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

using namespace engine;

namespace {

float peak(const AudioClip& c) {
  float p = 0.f;
  for (float v : c.samples) p = std::max(p, std::fabs(v));
  return p;
}

// The mean jump between neighbouring samples grows with high-frequency content, so it stands in
// for the pitch of noise. It needs at least two samples, since it divides by the count minus one.
float meanStep(const AudioClip& c) {
  double sum = 0.0;
  for (size_t i = 1; i < c.samples.size(); ++i) sum += std::fabs(c.samples[i] - c.samples[i - 1]);
  return static_cast<float>(sum / static_cast<double>(c.samples.size() - 1));
}

TEST(AudioClip, LengthComesFromSamplesOrIsGiven) {
  auto known = AudioClip::ofLength("track", 3.5, 22050, 2);
  EXPECT_DOUBLE_EQ(known->lengthSeconds, 3.5);
  EXPECT_FALSE(known->hasSamples());
  EXPECT_EQ(known->sample(10), 0.f);

  // 8000 interleaved values in 2 channels make 4000 frames, or 2 s at 2000 Hz. Frame 4000 and
  // channel 2 are one past the last and read as silence.
  auto stereo = AudioClip::fromSamples("s", std::vector<float>(8000, 0.25f), 2000, 2);
  EXPECT_EQ(stereo->frameCount(), 4000u);
  EXPECT_DOUBLE_EQ(stereo->lengthSeconds, 2.0);
  EXPECT_EQ(stereo->sample(3999, 1), 0.25f);
  EXPECT_EQ(stereo->sample(4000, 0), 0.f);
  EXPECT_EQ(stereo->sample(0, 2), 0.f);
}

TEST(AudioClip, LoopableSineHoldsWholeCyclesSoTheSeamIsSmooth) {
  // 0.5 s at 441.3 Hz is 220.65 cycles, so the pitch must shift slightly for the 4000 frames to
  // hold whole cycles.
  auto c = tones::sine("beep", 441.3f, 0.5, 0.8f, /*loopable=*/true, 8000);
  ASSERT_EQ(c->frameCount(), 4000u);
  EXPECT_NEAR(peak(*c), 0.8f, 0.01f);
  // Going on past the end would land back on the first sample.
  EXPECT_NEAR(c->samples.back(), -c->samples[1], 1e-3f);
  EXPECT_EQ(c->samples[0], 0.f);
}

TEST(AudioClip, OneOffSineFadesAtBothEnds) {
  auto c = tones::sine("blip", 1000.f, 0.2, 0.5f, /*loopable=*/false, 8000);
  EXPECT_EQ(c->samples.front(), 0.f);
  EXPECT_LT(std::fabs(c->samples.back()), 0.02f);
  EXPECT_NEAR(peak(*c), 0.5f, 0.01f);
}

TEST(AudioClip, NoiseIsSeededBoundedAndSmoothingLowersItsPitch) {
  auto a = tones::noise("n", 0.5, 0.6f, 0.f, 42, 8000);
  auto b = tones::noise("n", 0.5, 0.6f, 0.f, 42, 8000);
  auto other = tones::noise("n", 0.5, 0.6f, 0.f, 43, 8000);
  auto rumble = tones::noise("r", 0.5, 0.6f, 0.95f, 42, 8000);
  EXPECT_EQ(a->samples, b->samples);
  EXPECT_NE(a->samples, other->samples);
  EXPECT_LE(peak(*a), 0.6f);
  EXPECT_LE(peak(*rumble), 0.6f);
  EXPECT_GT(peak(*rumble), 0.2f) << "smoothing keeps the level up";
  EXPECT_LT(meanStep(*rumble), meanStep(*a) * 0.3f);
}

TEST(AudioClip, HumLoopsAndStaysInRange) {
  auto c = tones::hum("engine", 90.f, 1.0, 0.7f, 4, 8000);
  EXPECT_LE(peak(*c), 0.7f + 1e-5f);
  EXPECT_GT(peak(*c), 0.3f);
  EXPECT_NEAR(c->samples.back(), -c->samples[1], 0.02f);
}

}  // namespace
