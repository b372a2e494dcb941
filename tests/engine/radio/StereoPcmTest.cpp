/*
 * Checks the ring that queues interleaved stereo frames and the resampler that turns mono or
 * stereo input of several rates into 44100 Hz stereo. The resampler tests make a sine with a
 * different pitch on each channel, push it through in blocks and measure the output, so swapped
 * channels or a wrong rate show up as a wrong pitch. Sizes passed to both types count frames, so a
 * stereo vector holds two floats for each.
 */
#include "engine/radio/stereo_pcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "radio_fixture.h"

namespace {

using engine::StereoResampler;
using engine::StereoRing;

TEST(StereoRing, KeepsOrderAcrossTheWrapAndNeverOverfills) {
  StereoRing ring(5);
  auto frames = [](float from, size_t n) {
    std::vector<float> v;
    for (size_t i = 0; i < n; ++i) {
      v.push_back(from + static_cast<float>(i));
      v.push_back(-(from + static_cast<float>(i)));
    }
    return v;
  };
  EXPECT_EQ(ring.write(frames(0, 4).data(), 4), 4u);
  std::vector<float> out(6);
  EXPECT_EQ(ring.read(out.data(), 3), 3u);
  EXPECT_EQ(out, std::vector<float>({0, -0, 1, -1, 2, -2}));
  // Four more only partly fit (one left + four = five), and the tail wraps.
  EXPECT_EQ(ring.write(frames(10, 6).data(), 6), 4u);
  EXPECT_EQ(ring.space(), 0u);
  // This takes frame 3, the one left over from the first write, so the next read starts at 10.
  EXPECT_EQ(ring.read(nullptr, 1), 1u);  // dropped, as the headless device does
  // With 5 frames asked for and 4 queued, the last two floats must keep the 99 filler.
  out.assign(10, 99.f);
  EXPECT_EQ(ring.read(out.data(), 5), 4u);
  EXPECT_EQ(out, std::vector<float>({10, -10, 11, -11, 12, -12, 13, -13, 99, 99}));
  EXPECT_EQ(ring.size(), 0u);
}

std::vector<float> sine(int rate, int channels, double seconds) {
  std::vector<float> v;
  auto n = static_cast<size_t>(rate * seconds);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    v.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * t)));
    if (channels == 2) v.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * 660 * t)));
  }
  return v;
}

// Feeds one resampler block by block, so its state carries over the seams. The block size must not
// be 0, or the loop would not advance. maxOutput is a bound in frames, hence the halving.
std::vector<float> resample(const std::vector<float>& in, int rate, int channels, size_t block) {
  StereoResampler r(44100);
  r.reset(rate, channels);
  std::vector<float> out;
  size_t frames = in.size() / static_cast<size_t>(channels);
  for (size_t at = 0; at < frames; at += block) {
    size_t n = std::min(block, frames - at);
    size_t before = out.size();
    r.process(in.data() + at * channels, n, out);
    EXPECT_LE((out.size() - before) / 2, r.maxOutput(n));
  }
  return out;
}

TEST(StereoResampler, KeepsPitchAndLengthForEveryMp3Rate) {
  struct Case {
    int rate;
    int channels;
  };
  for (Case c : {Case{8000, 1}, Case{22050, 1}, Case{32000, 2}, Case{44100, 2}, Case{48000, 2}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channel(s)");
    auto in = sine(c.rate, c.channels, 1.0);
    auto out = resample(in, c.rate, c.channels, 1152);
    EXPECT_NEAR(static_cast<double>(out.size() / 2), 44100.0, 2.0);
    EXPECT_NEAR(radio_test::pitchHz(out, 0, 44100), 440.0, 4.0);
    EXPECT_NEAR(radio_test::pitchHz(out, 1, 44100), c.channels == 2 ? 660.0 : 440.0, 4.0);
    if (c.channels == 1) {
      // Mono input is copied to both sides, so the samples must match exactly.
      for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]);
    }
  }
}

TEST(StereoResampler, BlockSizeDoesNotChangeTheOutput) {
  // Decoder output arrives in pieces of any size; the seams must not be audible.
  auto in = sine(22050, 2, 0.2);
  auto whole = resample(in, 22050, 2, in.size());
  // Blocks of 1 put a seam between all frames; 577 leaves a short last block of 371 of the 4410.
  for (size_t block : {1u, 7u, 577u}) {
    auto pieces = resample(in, 22050, 2, block);
    ASSERT_EQ(pieces.size(), whole.size()) << block;
    for (size_t i = 0; i < whole.size(); ++i) ASSERT_NEAR(pieces[i], whole[i], 1e-5) << block << " at " << i;
  }
}

}  // namespace
