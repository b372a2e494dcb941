// The master bus: a crash stacks the impact on the engine, the wind and the radio at full
// volume; what goes out stays under full scale and is turned down, not cut off, while
// quiet sound passes untouched. And the engine's live voice as the mixer plays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/engine_synth.h"
#include "game/scenes/CarSounds.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/master_limiter.h"

namespace {

using platform::ClipState;
using platform::MasterLimiter;
using platform::MixSnapshot;
using platform::SourceState;
constexpr int kRate = 44100;

SourceState clipSource(uint64_t key, std::shared_ptr<const engine::AudioClip> clip, bool loop, float gain) {
  SourceState s;
  s.key = key;
  s.playing = true;
  s.loop = loop;
  s.gain = gain;
  s.main = ClipState{std::move(clip), 0.0, 1.f, true};
  return s;
}

SourceState engineSource(uint64_t key, float rpm, float load, float gain) {
  SourceState s;
  s.key = key;
  s.playing = true;
  s.gain = gain;
  s.synth = true;
  s.voice.cylinders = 4;
  s.voice.rpm = rpm;
  s.voice.load = load;
  return s;
}

// A radio station at full scale.
class LoudRadio : public platform::AudioStream {
 public:
  size_t readAudio(float* stereo, size_t frames) override {
    for (size_t i = 0; i < frames; ++i, ++n_) {
      const float v = std::sin(2.f * std::numbers::pi_v<float> * 330.f * static_cast<float>(n_) / kRate);
      stereo[2 * i] = stereo[2 * i + 1] = v;
    }
    return frames;
  }

 private:
  size_t n_ = 0;
};

// Mixes `seconds` in the sound card's blocks.
std::vector<float> mixFor(platform::AudioMixer& m, double seconds, size_t block = 1024) {
  std::vector<float> out(2 * static_cast<size_t>(seconds * kRate));
  for (size_t done = 0; done < out.size() / 2; done += block)
    m.mix(out.data() + 2 * done, std::min(block, out.size() / 2 - done));
  return out;
}

// The crash as the play scene has it, every part at `gain`.
std::vector<float> crashMix(float gain) {
  platform::AudioMixer mixer(kRate);
  auto radio = std::make_shared<LoudRadio>();
  mixer.addStream(radio);
  MixSnapshot s;
  s.streamGain = gain;
  s.sources.push_back(engineSource(1, 6000.f, 1.f, gain));
  s.sources.push_back(clipSource(2, engine::tones::noise("wind", 3.0, 0.3f, 0.9f, 7), true, gain));
  s.sources.push_back(clipSource(3, game::play::impactClip(), false, gain));
  mixer.update(s);
  return mixFor(mixer, 1.2);
}

TEST(MasterBus, ACrashAtFullVolumeIsLoudButNeverPastFullScaleNorCutOff) {
  const std::vector<float> out = crashMix(1.f);
  // The same sum a quarter as loud stays clear of the limiter: four times it is what a
  // bus without one would have had to cut off at full scale.
  const std::vector<float> quarter = crashMix(0.25f);
  size_t wouldClip = 0;
  for (float x : quarter) wouldClip += std::fabs(4.f * x) >= 1.f;
  ASSERT_GT(wouldClip, quarter.size() / 10) << "the crash is not loud enough to test the limiter";

  float loudest = 0.f;
  size_t pinned = 0;
  for (float x : out) {
    loudest = std::max(loudest, std::fabs(x));
    pinned += std::fabs(x) >= MasterLimiter::kCeiling - 1e-4f;
  }
  EXPECT_LE(loudest, 1.f);
  EXPECT_GT(loudest, 0.9f);  // still loud
  // Turned down, only the peaks touch the ceiling.
  EXPECT_LT(pinned * 20, wouldClip) << pinned << " of " << wouldClip;
}

TEST(MasterBus, TheLimiterLeavesQuietSoundAndTurnsPeaksDownAheadOfThem) {
  MasterLimiter lim(kRate);
  std::vector<float> quiet(2 * 512);
  for (size_t i = 0; i < quiet.size(); ++i) quiet[i] = 0.9f * std::sin(static_cast<float>(i) * 0.01f);
  std::vector<float> before = quiet;
  lim.process(quiet.data(), 512);
  EXPECT_EQ(quiet, before);
  EXPECT_FLOAT_EQ(lim.gain(), 1.f);

  // One loud frame amid quiet ones: it comes out at the ceiling, with the gain coming
  // down smoothly over the frames before it rather than at it.
  std::vector<float> spike(2 * 512, 0.5f);
  spike[2 * 300] = spike[2 * 300 + 1] = 3.f;
  lim.process(spike.data(), 512);
  EXPECT_NEAR(spike[2 * 300], MasterLimiter::kCeiling, 1e-5f);
  for (size_t f = 1; f < 512; ++f) {
    if (f == 300 || f == 301) continue;  // into and out of the spike itself
    ASSERT_LE(std::fabs(spike[2 * f] - spike[2 * (f - 1)]), 0.5f / MasterLimiter::kAttackFrames + 1e-5f) << f;
  }
  EXPECT_LT(spike[2 * 299], 0.5f * (MasterLimiter::kCeiling / 3.f) + 0.01f);  // already down at the frame before
  EXPECT_FLOAT_EQ(spike[2 * 200], 0.5f);                                      // and untouched long before

  // A fifth of a second after the loud part the gain is whole again.
  std::vector<float> loud(2 * 1024, 2.f);
  lim.process(loud.data(), 1024);
  for (float x : loud) ASSERT_LE(x, MasterLimiter::kCeiling);
  EXPECT_LT(lim.gain(), 0.5f);
  std::vector<float> after(2 * static_cast<size_t>(0.25 * kRate), 0.2f);
  lim.process(after.data(), after.size() / 2);
  EXPECT_FLOAT_EQ(lim.gain(), 1.f);
  EXPECT_FLOAT_EQ(after.back(), 0.2f);
}

TEST(MixerEngineVoice, PlaysTheRevsNoteFollowsItAndFadesWhenHeldOrGone) {
  platform::AudioMixer mixer(kRate);
  auto leftOf = [](const std::vector<float>& st) {
    std::vector<float> l(st.size() / 2);
    for (size_t i = 0; i < l.size(); ++i) l[i] = st[2 * i];
    return l;
  };
  MixSnapshot s;
  s.sources.push_back(engineSource(1, 1500.f, 0.5f, 0.8f));
  mixer.update(s);
  auto low = leftOf(mixFor(mixer, 0.5));
  EXPECT_NEAR(engine::synth::dominantHz(low, kRate, 30.f, 400.f), 50.f, 2.f);
  EXPECT_NEAR(low.front(), 0.f, 0.01f);  // faded in, not switched on

  s.sources[0].voice.rpm = 3000.f;  // the next frame's revs
  mixer.update(s);
  auto high = leftOf(mixFor(mixer, 0.5));
  EXPECT_NEAR(engine::synth::dominantHz(std::vector<float>(high.begin() + 2048, high.end()), kRate, 30.f, 400.f), 100.f,
              2.f);
  EXPECT_EQ(mixer.voiceCount(), 1u);

  // Held (the game paused): silent after the fade, and the same voice carries on after.
  s.sources[0].main.advancing = false;
  mixer.update(s);
  auto held = leftOf(mixFor(mixer, 0.1));
  EXPECT_EQ(std::vector<float>(held.begin() + 512, held.end()), std::vector<float>(held.size() - 512, 0.f));
  s.sources[0].main.advancing = true;
  mixer.update(s);
  auto again = leftOf(mixFor(mixer, 0.2));
  EXPECT_GT(*std::max_element(again.begin(), again.end()), 0.1f);

  // Gone from the snapshot: it fades out and is dropped.
  mixer.update(MixSnapshot{});
  mixFor(mixer, 0.1);
  mixer.update(MixSnapshot{});
  auto gone = leftOf(mixFor(mixer, 0.1));
  EXPECT_EQ(*std::max_element(gone.begin(), gone.end()), 0.f);
  EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(MixerStart, AClipStartedInTheFrameIsHeardFromItsBeginning) {
  // The model moves a clip on by the frame's time before the mixer first sees it; the
  // mixer starts it that much earlier, unless it did not move (held by the pause).
  std::vector<float> ramp(1000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1000.f;
  const auto clip = engine::AudioClip::fromSamples("ramp", ramp, kRate, 1);
  struct Case {
    bool advancing;
    float pitch;
    double modelTime;
    float firstSample;
  };
  const Case cases[] = {{true, 1.f, 0.005, 0.f}, {true, 2.f, 0.01, 0.f}, {false, 1.f, 0.005, 0.2205f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.advancing << " " << c.pitch);
    platform::AudioMixer mixer(kRate);
    MixSnapshot s;
    s.frameSeconds = 0.005;
    SourceState src = clipSource(1, clip, false, 1.f);
    src.pitch = c.pitch;
    src.main.time = c.modelTime;
    src.main.advancing = c.advancing;
    s.sources.push_back(src);
    mixer.update(s);
    std::vector<float> out(2 * 64);
    mixer.mix(out.data(), 64);
    EXPECT_NEAR(out[0], c.firstSample, 5e-3f);  // a held one fades from where it stands
  }
}

}  // namespace
