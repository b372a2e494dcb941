// The mixer against the engine's audio model: what it plays from a snapshot, how it
// follows the model across snapshots without clicks or restarts, and the snapshot taken
// from real AudioSources.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_snapshot.h"
#include "platform/audio/master_limiter.h"

namespace platform_test {
namespace {

using engine::AudioClip;
using platform::AudioMixer;
using platform::ClipState;
using platform::MixSnapshot;
using platform::SourceState;

constexpr int kRate = 1000;  // small numbers: one clip frame per output frame

// Sample i of a ramp clip is i / n, so the output tells where in the clip the mixer is.
std::shared_ptr<AudioClip> ramp(size_t n, int rate = kRate) {
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<float>(i) / static_cast<float>(n);
  return AudioClip::fromSamples("ramp", std::move(s), rate, 1);
}

std::shared_ptr<AudioClip> constant(float v, size_t n, int channels = 1) {
  return AudioClip::fromSamples("dc", std::vector<float>(n * channels, v), kRate, channels);
}

SourceState source(uint64_t key, std::shared_ptr<const AudioClip> clip, double time = 0.0) {
  SourceState s;
  s.key = key;
  s.playing = true;
  s.main = ClipState{std::move(clip), time, 1.f, true};
  return s;
}

MixSnapshot snap(std::vector<SourceState> sources) {
  MixSnapshot m;
  m.sources = std::move(sources);
  return m;
}

// Mixes n frames and returns the left channel.
std::vector<float> left(AudioMixer& m, size_t n) {
  std::vector<float> out(2 * n);
  m.mix(out.data(), n);
  std::vector<float> l(n);
  for (size_t i = 0; i < n; ++i) l[i] = out[2 * i];
  return l;
}

TEST(AudioMixer, PlaysAClipAtItsGainFromTheModelsPosition) {
  AudioMixer m(kRate);
  SourceState s = source(1, ramp(1000), 0.25);
  s.gain = 0.5f;
  m.update(snap({s}));
  const auto l = left(m, 100);
  for (size_t i = 0; i < 100; i += 10) EXPECT_NEAR(l[i], 0.5f * (250.f + i) / 1000.f, 1e-4) << i;
}

TEST(AudioMixer, PitchAndSampleRateSetTheSpeed) {
  struct Case {
    float pitch;
    int clipRate;
    float step;  // clip frames per output frame
  } cases[] = {{1.f, kRate, 1.f}, {2.f, kRate, 2.f}, {0.5f, kRate, 0.5f}, {1.f, 2 * kRate, 2.f}};
  for (const Case& c : cases) {
    AudioMixer m(kRate);
    SourceState s = source(1, ramp(4000, c.clipRate));
    s.pitch = c.pitch;
    m.update(snap({s}));
    const auto l = left(m, 200);
    EXPECT_NEAR(l[100], 100.f * c.step / 4000.f, 1e-4) << c.pitch << " " << c.clipRate;
  }
}

TEST(AudioMixer, AClipEndsOrLoopsAsItIsSet) {
  for (bool loop : {false, true}) {
    AudioMixer m(kRate);
    SourceState s = source(1, ramp(100));
    s.gain = 0.5f;  // clear of the bus's ceiling
    s.loop = loop;
    m.update(snap({s}));
    const auto l = left(m, 250);
    if (loop) {
      EXPECT_NEAR(l[150], 0.25f, 1e-4);
      EXPECT_NEAR(l[230], 0.15f, 1e-4);
    } else {
      EXPECT_NEAR(l[99], 0.495f, 1e-4);
      EXPECT_EQ(l[150], 0.f);
      EXPECT_EQ(l[230], 0.f);
    }
  }
}

TEST(AudioMixer, FollowsSnapshotsWithoutJumpingBackAndResyncsOnASeek) {
  AudioMixer m(kRate);
  auto clip = ramp(10000);
  m.update(snap({source(7, clip, 0.0)}));
  left(m, 100);
  // The next frame's model is a little behind (frame timing): no jump.
  m.update(snap({source(7, clip, 0.09)}));
  EXPECT_NEAR(left(m, 1)[0], 100.f / 10000.f, 1e-4);
  // A seek (or play() again from the start) moves the mixer there.
  m.update(snap({source(7, clip, 0.8)}));
  EXPECT_NEAR(left(m, 1)[0], 800.f / 10000.f, 1e-4);
  EXPECT_EQ(m.voiceCount(), 1u);
}

TEST(AudioMixer, PausingHoldsThePositionAndFadesWithoutAClick) {
  AudioMixer m(kRate);
  auto clip = ramp(10000);
  m.update(snap({source(1, clip)}));
  left(m, 500);
  SourceState held = source(1, clip, 0.5);
  held.main.advancing = false;  // the global pause
  held.gain = 0.f;
  m.update(snap({held}));
  const auto fade = left(m, 1000);
  for (size_t i = 1; i < 300; ++i) EXPECT_LE(std::fabs(fade[i] - fade[i - 1]), 0.01f) << i;  // a ramp, no step
  EXPECT_EQ(fade.back(), 0.f);
  // Resumed: on from where it stood (the fade moved it on by at most its ramp), not
  // from the start and not from where an unpaused clip would be by now.
  m.update(snap({source(1, clip, 0.5)}));
  const float after = left(m, 300)[299];
  EXPECT_GE(after, (500.f + 299.f) / 10000.f - 1e-4f);
  EXPECT_LE(after, (756.f + 299.f) / 10000.f + 1e-4f);
}

TEST(AudioMixer, AStoppedSourceFadesOutAndGoes) {
  AudioMixer m(kRate);
  m.update(snap({source(1, constant(0.5f, 100000))}));
  left(m, 100);
  m.update(snap({}));
  const auto l = left(m, 1000);
  EXPECT_GT(l[0], 0.4f);
  EXPECT_EQ(l[999], 0.f);
  for (size_t i = 1; i < l.size(); ++i) EXPECT_LE(l[i], l[i - 1] + 1e-6f);
  EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(AudioMixer, OneShotsPlayOverTheMainClipOnceEach) {
  AudioMixer m(kRate);
  auto hum = constant(0.1f, 100000);
  auto click = constant(0.25f, 50);
  SourceState s = source(1, hum);
  s.oneShots.push_back(ClipState{click, 0.0, 2.f, true});  // volume scale 2
  m.update(snap({s}));
  auto l = left(m, 30);
  EXPECT_NEAR(l[10], 0.1f + 0.5f, 1e-4);
  // The model moved the one-shot on by about the same: it is the same voice, not a new one.
  s.oneShots[0].time = 0.032;
  m.update(snap({s}));
  l = left(m, 40);
  EXPECT_NEAR(l[5], 0.6f, 1e-4);
  EXPECT_NEAR(l[30], 0.1f, 1e-4);  // it ended after its 50 frames
  EXPECT_EQ(m.voiceCount(), 1u);
  // Two of the same clip fired together are two voices.
  s.oneShots = {ClipState{click, 0.0, 1.f, true}, ClipState{click, 0.0, 1.f, true}};
  m.update(snap({s}));
  EXPECT_NEAR(left(m, 1)[0], 0.1f + 0.5f, 1e-4);
}

TEST(AudioMixer, PanAndStereoClips) {
  AudioMixer m(kRate);
  SourceState mono = source(1, constant(0.5f, 1000));
  mono.pan = 1.f;  // hard right
  std::vector<float> st(2000);
  for (size_t i = 0; i < 1000; ++i) {
    st[2 * i] = 0.2f;
    st[2 * i + 1] = -0.3f;
  }
  SourceState stereo = source(2, AudioClip::fromSamples("st", st, kRate, 2));
  m.update(snap({mono, stereo}));
  std::vector<float> out(20);
  m.mix(out.data(), 10);
  EXPECT_NEAR(out[10], 0.2f, 1e-5);         // left: the stereo clip's left only
  EXPECT_NEAR(out[11], 0.5f - 0.3f, 1e-5);  // right: the mono clip and the stereo right
}

TEST(AudioMixer, ClipsWithoutSamplesAreSilentAndOutputIsLimited) {
  AudioMixer m(kRate);
  m.update(snap({source(1, AudioClip::ofLength("track", 3.0)), source(2, constant(0.8f, 1000)),
                 source(3, constant(0.8f, 1000))}));
  const auto l = left(m, 10);
  EXPECT_NEAR(l[5], platform::MasterLimiter::kCeiling, 1e-6f);  // 1.6 turned down to the bus's ceiling
  AudioMixer quiet(kRate);
  quiet.update(snap({source(1, AudioClip::ofLength("track", 3.0))}));
  EXPECT_EQ(left(quiet, 10)[5], 0.f);
}

class CountingStream : public platform::AudioStream {
 public:
  size_t readAudio(float* stereo, size_t frames) override {
    const size_t n = std::min<size_t>(frames, 3);  // a stream that runs dry
    for (size_t i = 0; i < 2 * n; ++i) stereo[i] = 0.5f;
    calls++;
    return n;
  }
  std::atomic<int> calls{0};
};

TEST(AudioMixer, StreamsArePulledAndMixedAtTheirGain) {
  AudioMixer m(kRate);
  auto stream = std::make_shared<CountingStream>();
  m.addStream(stream);
  MixSnapshot s;
  s.streamGain = 1.f;
  m.update(s);
  left(m, 400);  // past the ramp from silence
  const auto l = left(m, 10);
  EXPECT_NEAR(l[0], 0.5f, 1e-5);
  EXPECT_EQ(l[5], 0.f);  // only 3 frames came
  m.removeStream(stream.get());
  const int calls = stream->calls;
  left(m, 10);
  EXPECT_EQ(stream->calls, calls);
}

// The audio thread mixes while the main thread hands over snapshots; run under
// ThreadSanitizer (tools/test with KORVANTA_TSAN) this shows any unguarded sharing.
TEST(AudioMixer, SnapshotsAndMixingOnTwoThreads) {
  AudioMixer m(44100);
  auto clip = engine::tones::sine("tone", 440.f, 0.5);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> out(2 * 256);
    while (!done) m.mix(out.data(), 256);
  });
  for (int frame = 0; frame < 2000; ++frame) {
    SourceState s = source(static_cast<uint64_t>(frame % 3), clip, (frame % 30) / 60.0);
    s.oneShots.push_back(ClipState{clip, 0.0, 1.f, true});
    m.update(snap({s}));
    if (frame % 100 == 0) m.addStream(std::make_shared<CountingStream>());
  }
  done = true;
  audio.join();
  EXPECT_LE(m.voiceCount(), 8u);
}

// --- the snapshot of the engine's model ---

struct AudioScene {
  engine::Engine e;
  engine::AudioSource& add(const std::string& name, engine::vec3 pos = engine::vec3(0.f)) {
    engine::SceneObject& o = e.create(name);
    o.transform().setPosition(pos);
    return o.add<engine::AudioSource>(engine::tones::sine(name, 220.f, 1.0));
  }
  const SourceState* find(const MixSnapshot& s, const engine::AudioSource& src) {
    for (const auto& st : s.sources)
      if (st.main.clip == src.clip) return &st;
    return nullptr;
  }
};

TEST(AudioSnapshot, GainsFollowVolumeMasterMuteAndTheGlobalPause) {
  AudioScene a;
  engine::AudioSource& music = a.add("music");
  engine::AudioSource& engineHum = a.add("engine");
  engine::AudioSource& muted = a.add("muted");
  music.ignoreGlobalPause = true;
  engineHum.setVolume(0.5f);
  engineHum.setPitch(1.5f);
  muted.mute = true;
  auto& sys = engine::AudioSystem::of(a.e);
  sys.setMasterVolume(0.8f);
  a.e.runFrame(1.0 / 60);
  MixSnapshot s = platform::snapshotOf(a.e);
  ASSERT_EQ(s.sources.size(), 3u);
  EXPECT_FLOAT_EQ(a.find(s, engineHum)->gain, 0.4f);
  EXPECT_FLOAT_EQ(a.find(s, engineHum)->pitch, 1.5f);
  EXPECT_FLOAT_EQ(a.find(s, muted)->gain, 0.f);
  EXPECT_NEAR(a.find(s, engineHum)->main.time, engineHum.time(), 1e-12);

  sys.setPaused(true);
  s = platform::snapshotOf(a.e);
  EXPECT_FLOAT_EQ(a.find(s, engineHum)->gain, 0.f);
  EXPECT_FALSE(a.find(s, engineHum)->main.advancing);
  EXPECT_TRUE(a.find(s, music)->main.advancing);
  EXPECT_FLOAT_EQ(a.find(s, music)->gain, 0.8f);
  EXPECT_EQ(s.streamGain, 0.f);

  // A source paused by itself holds still; a stopped one is not in the snapshot.
  sys.setPaused(false);
  engineHum.pause();
  muted.stop();
  s = platform::snapshotOf(a.e);
  EXPECT_FALSE(a.find(s, engineHum)->main.advancing);
  EXPECT_EQ(a.find(s, muted), nullptr);
}

TEST(AudioSnapshot, SpatialSourcesFadeWithDistanceAndPanToTheirSide) {
  AudioScene a;
  engine::SceneObject& ear = a.e.create("Listener");
  ear.add<engine::AudioListener>();
  engine::AudioSource& nearRight = a.add("near right", {2.f, 0.f, 0.f});
  engine::AudioSource& farLeft = a.add("far left", {-40.f, 0.f, 0.f});
  engine::AudioSource& flat = a.add("flat", {-40.f, 0.f, 0.f});
  for (auto* s : {&nearRight, &farLeft}) {
    s->spatialBlend = 1.f;
    s->minDistance = 4.f;
    s->maxDistance = 100.f;
  }
  engine::AudioSource& beyond = a.add("beyond", {0.f, 0.f, 150.f});
  beyond.spatialBlend = 1.f;
  beyond.maxDistance = 100.f;
  a.e.runFrame(1.0 / 60);
  const MixSnapshot s = platform::snapshotOf(a.e);
  EXPECT_FLOAT_EQ(a.find(s, nearRight)->gain, 1.f);  // inside minDistance
  EXPECT_FLOAT_EQ(a.find(s, nearRight)->pan, 1.f);
  EXPECT_FLOAT_EQ(a.find(s, farLeft)->gain, 0.1f);  // 4 / 40
  EXPECT_FLOAT_EQ(a.find(s, farLeft)->pan, -1.f);
  EXPECT_FLOAT_EQ(a.find(s, flat)->gain, 1.f);
  EXPECT_FLOAT_EQ(a.find(s, flat)->pan, 0.f);
  EXPECT_FLOAT_EQ(a.find(s, beyond)->gain, 0.f);
}

TEST(AudioSnapshot, OneShotsComeAlongEvenWhenTheSourcePlaysNothingElse) {
  AudioScene a;
  engine::SceneObject& o = a.e.create("horn");
  engine::AudioSource& src = o.add<engine::AudioSource>();
  auto beep = engine::tones::sine("beep", 800.f, 0.3);
  src.playOneShot(beep, 0.7f);
  a.e.runFrame(1.0 / 60);
  const MixSnapshot s = platform::snapshotOf(a.e);
  ASSERT_EQ(s.sources.size(), 1u);
  EXPECT_FALSE(s.sources[0].playing);
  ASSERT_EQ(s.sources[0].oneShots.size(), 1u);
  EXPECT_EQ(s.sources[0].oneShots[0].clip, beep);
  EXPECT_FLOAT_EQ(s.sources[0].oneShots[0].volume, 0.7f);
}

}  // namespace
}  // namespace platform_test
