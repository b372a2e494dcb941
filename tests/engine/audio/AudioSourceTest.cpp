/*
 * Drives audio sources through an engine frame by frame and checks their play state, position and
 * gain. A helper builds a speaker with a clip of known length and hands it to the persistent
 * scene; the tests then change the source, run a counted number of frames and compare the position
 * with the time that should have passed. The audio system belonging to the same engine supplies
 * the global pause, the master volume and the list of enabled sources. No clip here holds samples,
 * only a length.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"

using namespace engine;

namespace {

// 1/64 s frames add up exactly, so a clip's end falls on a known frame.
constexpr double kFrame = 1.0 / 64.0;

void run(Engine& e, int frames) {
  for (int i = 0; i < frames; ++i) e.runFrame(kFrame);
}

// The source is set up in a detached tree because adopting the tree is what starts it: playOnAwake
// has to hold its final value before that. The scene owns the speaker afterwards, and the returned
// reference is used only while the engine lives.
AudioSource& makeSource(Engine& e, double seconds = 1.0, bool playOnAwake = true) {
  auto tree = SceneObject::make("Speaker");
  auto& s = tree->add<AudioSource>(AudioClip::ofLength("clip", seconds));
  s.playOnAwake = playOnAwake;
  e.persistentScene().adopt(std::move(tree));
  return s;
}

TEST(AudioSource, NonLoopingClipStopsAtItsEndScaledByPitch) {
  struct Case {
    float pitch;
    int framesToEnd;
  };
  // The frame count is 64 divided by the pitch, rounded up. At 1.5 that is 42.67, so the clip
  // still plays after frame 42 and ends during frame 43.
  for (Case c : {Case{1.f, 64}, Case{2.f, 32}, Case{0.5f, 128}, Case{1.5f, 43}}) {
    SCOPED_TRACE(c.pitch);
    Engine e;
    AudioSource& s = makeSource(e);
    s.setPitch(c.pitch);
    ASSERT_TRUE(s.isPlaying()) << "plays on awake";
    run(e, c.framesToEnd - 1);
    EXPECT_TRUE(s.isPlaying());
    // The position counts seconds of the clip, not of the clock: at pitch 2, 31 frames give 31 /
    // 64 * 2 = 0.96875.
    EXPECT_NEAR(s.time(), (c.framesToEnd - 1) * kFrame * c.pitch, 1e-9);
    run(e, 1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0) << "back to the start once finished";
    run(e, 10);
    EXPECT_FALSE(s.isPlaying());
  }
}

TEST(AudioSource, KeepsPlayingWhileTheGameIsPausedByTimeScale) {
  Engine e;
  AudioSource& s = makeSource(e);
  // With the time scale at 0 game time stands still, yet 32 frames still move the clip by 0.5 s,
  // so sources follow unscaled time.
  e.clock().setTimeScale(0.f);
  run(e, 32);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_DOUBLE_EQ(s.time(), 0.5);
  run(e, 32);
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, GlobalPauseFreezesPositionButKeepsPlaying) {
  Engine e;
  AudioSource& s = makeSource(e);
  // The 10 s clip leaves room for all 116 frames (16 before the pause and 100 during it), about
  // 1.81 s, so it cannot end early.
  AudioSource& menuMusic = makeSource(e, 10.0);
  menuMusic.ignoreGlobalPause = true;
  AudioSystem& audio = AudioSystem::of(e);
  run(e, 16);
  audio.setPaused(true);
  run(e, 100);
  EXPECT_TRUE(s.isPlaying()) << "still playing, only held";
  EXPECT_DOUBLE_EQ(s.time(), 0.25);
  EXPECT_EQ(audio.gainOf(s), 0.f);
  EXPECT_DOUBLE_EQ(menuMusic.time(), 116 * kFrame) << "ignores the pause";
  EXPECT_GT(audio.gainOf(menuMusic), 0.f);
  audio.setPaused(false);
  run(e, 16);
  EXPECT_DOUBLE_EQ(s.time(), 0.5);
}

TEST(AudioSource, LoopWrapsAroundAndNeverStops) {
  struct Case {
    float pitch;
    int frames;
    double expected;
  };
  // The expected position is the distance played modulo the 1 s clip: 80 / 64 = 1.25 leaves 0.25,
  // 64 * 3 / 64 = 3 leaves 0, and 200 * 2 / 64 = 6.25 leaves 0.25. Landing exactly on the end must
  // read as 0, not 1.
  for (Case c : {Case{1.f, 80, 0.25}, Case{3.f, 64, 0.0}, Case{2.f, 200, 0.25}}) {
    SCOPED_TRACE(c.pitch);
    Engine e;
    AudioSource& s = makeSource(e);
    s.loop = true;
    s.setPitch(c.pitch);
    run(e, c.frames);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), c.expected, 1e-9);
  }
}

TEST(AudioSource, PlayRestartsFromTheBeginning) {
  Engine e;
  AudioSource& s = makeSource(e);
  run(e, 48);
  s.play();
  EXPECT_EQ(s.time(), 0.0);
  // Counted from the first start this would be frame 111, well past the 64 that the clip lasts.
  run(e, 63);
  EXPECT_TRUE(s.isPlaying()) << "a full clip length from the restart, not from the first start";
  run(e, 1);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  EXPECT_TRUE(s.isPlaying()) << "a finished source plays again";
}

TEST(AudioSource, PlayOnAwakeStartsOnTheFirstEnableOnly) {
  Engine e;
  AudioSource& quiet = makeSource(e, 1.0, /*playOnAwake=*/false);
  run(e, 4);
  EXPECT_FALSE(quiet.isPlaying());

  // Built inactive: nothing until it is switched on, then it starts from 0.
  auto tree = SceneObject::make("Later");
  // Switched off before it is adopted, so joining the scene does not count as the first enable.
  tree->setActive(false);
  auto& later = tree->add<AudioSource>(AudioClip::ofLength("clip", 1.0));
  SceneObject& obj = e.persistentScene().adopt(std::move(tree));
  run(e, 4);
  EXPECT_FALSE(later.isPlaying());
  obj.setActive(true);
  EXPECT_TRUE(later.isPlaying());
  EXPECT_EQ(later.time(), 0.0);
  run(e, 4);
  EXPECT_DOUBLE_EQ(later.time(), 4 * kFrame);

  // Disabling stops the source for good. Enabling it again does not resume it, since its one
  // automatic start is used up.
  later.setEnabled(false);
  EXPECT_FALSE(later.isPlaying());
  later.setEnabled(true);
  EXPECT_FALSE(later.isPlaying()) << "awake happens once";
}

TEST(AudioSource, DisabledOrInactiveSourceStopsAndDoesNotAdvance) {
  Engine e;
  AudioSource& s = makeSource(e, 5.0);
  run(e, 8);
  s.setEnabled(false);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0);
  EXPECT_TRUE(AudioSystem::of(e).sources().empty()) << "the mixer no longer sees it";
  {
    // Playing a disabled source is refused with a log message; the capture is limited to this
    // block.
    LogCapture log;
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log.contains("cannot play"));
  }
  s.setEnabled(true);
  s.play();
  run(e, 8);
  s.object().setActive(false);
  EXPECT_FALSE(s.isPlaying());
  run(e, 8);
  EXPECT_EQ(s.time(), 0.0);
}

TEST(AudioSource, PauseHoldsThePositionUntilUnpaused) {
  Engine e;
  AudioSource& s = makeSource(e);
  run(e, 8);
  s.pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  run(e, 30);
  EXPECT_DOUBLE_EQ(s.time(), 8 * kFrame);
  s.unPause();
  run(e, 8);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_DOUBLE_EQ(s.time(), 16 * kFrame);
  s.stop();
  s.pause();
  EXPECT_FALSE(s.isPaused()) << "only a playing source can be paused";
}

TEST(AudioSource, SettersKeepValuesInRange) {
  Engine e;
  AudioSource& s = makeSource(e, 2.0, false);
  s.setVolume(1.5f);
  EXPECT_EQ(s.volume(), 1.f);
  s.setVolume(-1.f);
  EXPECT_EQ(s.volume(), 0.f);
  s.setPitch(-2.f);
  EXPECT_EQ(s.pitch(), 0.f);
  // A time past the end is held just short of the 2 s length, so the position stays inside the
  // clip.
  s.setTime(5.0);
  EXPECT_LT(s.time(), 2.0);
  EXPECT_GT(s.time(), 1.99);
  s.setTime(-1.0);
  EXPECT_EQ(s.time(), 0.0);
  s.clip = nullptr;
  s.play();
  EXPECT_FALSE(s.isPlaying()) << "nothing to play";
}

TEST(AudioSource, OneShotsPlayOverTheSourceAndEnd) {
  Engine e;
  AudioSource& s = makeSource(e, 1.0, false);
  // One-shots take the source's pitch even though the source itself is not playing. At pitch 2, 8
  // frames cover 0.25 s, which finishes the bang and leaves the crash at 0.25; 24 more frames add
  // 0.75 and finish that too.
  s.setPitch(2.f);
  s.playOneShot(AudioClip::ofLength("bang", 0.25), 0.5f);
  s.playOneShot(AudioClip::ofLength("crash", 1.0));
  EXPECT_FALSE(s.isPlaying());
  run(e, 8);
  ASSERT_EQ(s.oneShots().size(), 1u);
  EXPECT_EQ(s.oneShots()[0].clip->name, "crash");
  EXPECT_DOUBLE_EQ(s.oneShots()[0].time, 0.25);
  run(e, 24);
  EXPECT_TRUE(s.oneShots().empty());
}

TEST(AudioSystem, ListsEnabledSourcesAndMixesVolumes) {
  Engine e;
  AudioSource& a = makeSource(e);
  AudioSource& b = makeSource(e);
  AudioSystem& audio = AudioSystem::of(e);
  ASSERT_EQ(audio.sources().size(), 2u);
  EXPECT_EQ(audio.sources()[0].get(), &a);
  a.setVolume(0.5f);
  audio.setMasterVolume(0.5f);
  // Source volume times master volume: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(audio.gainOf(a), 0.25f);
  a.mute = true;
  EXPECT_EQ(audio.gainOf(a), 0.f);
  audio.setMasterVolume(3.f);
  EXPECT_EQ(audio.masterVolume(), 1.f);
  e.destroy(b.object());
  run(e, 1);
  ASSERT_EQ(audio.sources().size(), 1u);
  EXPECT_EQ(audio.sources()[0].get(), &a);
}

TEST(AudioSystem, MainListenerIsTheFirstEnabled) {
  Engine e;
  EXPECT_EQ(AudioListener::main(e), nullptr);
  auto& first = e.create("Cam").add<AudioListener>();
  auto& second = e.create("Other").add<AudioListener>();
  EXPECT_EQ(AudioListener::main(e), &first);
  first.setEnabled(false);
  EXPECT_EQ(AudioListener::main(e), &second);
}

}  // namespace
