// What a player hears in the assembled play scene, listened to through the headless sound
// device (the window's mixer, fed frame by frame): the car's own synthesised engine whose
// note follows the revs, the tyres on a scrape, and the engine idling on the crash screen
// (nothing when muted). KORVANTA_SOUND_WAV=FILE writes the first drive's sound out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/engine_synth.h"
#include "engine/core/engine.h"
#include "game/driving/PathFollover.h"
#include "game/scenes/CarSounds.h"
#include "game/scenes/WorldData.h"
#include "platform/audio/audio_snapshot.h"
#include "platform/audio/master_limiter.h"
#include "play_drive.h"

namespace {

using play_test::PlayDrive;
constexpr int kRate = platform::HeadlessAudio::kSampleRate;

// The last `seconds` of what was heard, left channel.
std::vector<float> lastHeard(PlayDrive& d, double seconds) {
  const std::vector<float>& st = d.audio().captured();
  const size_t n = std::min(st.size() / 2, static_cast<size_t>(seconds * kRate));
  std::vector<float> l(n);
  for (size_t i = 0; i < n; ++i) l[i] = st[st.size() - 2 * n + 2 * i];
  return l;
}

float rms(const std::vector<float>& s) {
  double sum = 0.0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return s.empty() ? 0.f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

float peak(const std::vector<float>& s) {
  float p = 0.f;
  for (float x : s) p = std::max(p, std::fabs(x));
  return p;
}

game::PathFollover& playerCar(PlayDrive& d) { return *d.e.findWithTag("Player")->get<game::PathFollover>(); }

// Throttle held until the car runs into something.
bool crash(PlayDrive& d) {
  d.run(1, "0 key down up\n");
  for (int i = 0; i < 3 * 60 * 60; i += 30) {
    d.run(30);
    if (!d.traced("crash", "shown").empty()) return true;
  }
  return false;
}

TEST(PlaySound, TheDriveIsHeardAsTheCarsOwnEngineItsNoteFollowingTheRevs) {
  const auto& cars = game::WorldData::get().cars;
  std::vector<float> idleNotes;
  for (int car : {0, 4, 7}) {  // a four, an eight, an old eight
    const game::CarData& data = cars[static_cast<size_t>(car)];
    SCOPED_TRACE(data.name);
    PlayDrive d({{"CurrentCar", car}});
    d.run(60);
    d.audio().startCapture();
    const int cylinders = game::play::engineVoiceFor(data).cylinders;

    // Two steady moments: rolling at the floor speed in first gear, and coasting in a
    // higher gear after a few seconds on the throttle.
    auto listen = [&](const char* when) {
      SCOPED_TRACE(when);
      const float before = playerCar(d).EngineRpm;
      d.run(18);
      const float rpm = 0.5f * (before + playerCar(d).EngineRpm);
      const std::vector<float> heard = lastHeard(d, 0.3);
      const float firing = engine::synth::firingHz(cylinders, rpm);
      EXPECT_NEAR(engine::synth::dominantHz(heard, kRate, 20.f, 600.f), firing, firing * 0.05f + 1.f) << rpm << " rpm";
      EXPECT_GT(rms(heard), 0.01f);  // heard
      return rpm;
    };
    d.run(60);
    const float rolling = listen("rolling");
    idleNotes.push_back(engine::synth::firingHz(cylinders, rolling));
    d.run(200, "0 key down up\n199 key up up\n");
    d.run(30);
    const float coasting = listen("coasting");
    EXPECT_GT(std::fabs(coasting - rolling), 0.25f * rolling) << "the revs hardly moved";
    d.run(240);
    const std::vector<float> all = lastHeard(d, 100.0);
    EXPECT_LE(peak(all), 1.f);
    EXPECT_GT(peak(all), 0.1f);
    if (const char* wav = std::getenv("KORVANTA_SOUND_WAV"); wav && car == 0) {
      EXPECT_TRUE(platform::HeadlessAudio::writeWav(wav, d.audio().captured()));
    }
  }
  // The cars do not share one engine note.
  EXPECT_NE(idleNotes[0], idleNotes[1]);
  EXPECT_NE(idleNotes[1], idleNotes[2]);
}

TEST(PlaySound, TheCrashScreenHasTheEngineIdlingUnlessMuted) {
  for (int mute : {0, 1}) {
    SCOPED_TRACE(mute);
    PlayDrive d({{"Mute", mute}});
    d.audio().startCapture(240.0);
    ASSERT_TRUE(crash(d));
    // The impact, up to the crash screen: loud, never past full scale.
    const std::vector<float> impact = lastHeard(d, 2.5);
    d.run(92);
    const std::vector<float> heard = lastHeard(d, 1.0);
    if (const char* wav = std::getenv("KORVANTA_SOUND_WAV"); wav && !mute) {
      EXPECT_TRUE(platform::HeadlessAudio::writeWav(std::string(wav) + ".crash.wav", d.audio().captured()));
    }
    if (mute) {
      EXPECT_EQ(peak(d.audio().captured()), 0.f);
      EXPECT_TRUE(d.traced("sound", "idle on").empty());
      continue;
    }
    EXPECT_GT(peak(impact), 0.6f);
    EXPECT_LE(peak(d.audio().captured()), platform::MasterLimiter::kCeiling);
    EXPECT_EQ(d.traced("sound", "idle on").size(), 1u);
    EXPECT_GT(rms(heard), 0.01f);
    EXPECT_LE(peak(heard), 1.f);
    // The idling engine: the car's firing frequency at its idle revs.
    const game::PathFollover& car = playerCar(d);
    const int cylinders = game::play::engineVoiceFor(game::WorldData::get().cars[0]).cylinders;
    const float idle = engine::synth::firingHz(cylinders, car.MinEngineRpm);
    EXPECT_NEAR(engine::synth::dominantHz(heard, kRate, 15.f, 400.f), idle, idle * 0.04f + 1.f);
    // The pause menu over it holds it too, and it comes back after.
    d.press("PauseButton", 30);
    EXPECT_EQ(d.traced("sound", "idle off").size(), 1u);
    EXPECT_EQ(peak(lastHeard(d, 0.2)), 0.f);
    d.press("Resume", 30);
    EXPECT_EQ(d.traced("sound", "idle on").size(), 2u);
  }
}

TEST(PlaySound, AGearChangeIsHeardAsADipAndACatch) {
  PlayDrive d;
  d.run(30);
  game::PathFollover& car = playerCar(d);
  const engine::AudioSource& out = *d.find("PlayerCar/EngineOut")->get<engine::AudioSource>();
  ASSERT_TRUE(out.engineVoice.has_value());
  d.run(1, "0 key down up\n");
  int shifts = 0;
  bool was = false;
  float rpmAtShift = 0.f, lowest = 0.f;
  for (int f = 0; f < 10 * 60 && shifts < 2; ++f) {
    d.run(1);
    const bool shifting = car.changingGear();
    if (shifting && !was) rpmAtShift = lowest = out.engineVoice->rpm;
    if (shifting) {
      // The clutch open: no load on the engine, the revs falling away.
      EXPECT_EQ(out.engineVoice->load, 0.f);
      lowest = std::min(lowest, out.engineVoice->rpm);
    }
    if (!shifting && was) {
      ++shifts;
      EXPECT_LT(lowest, rpmAtShift * 0.8f) << "no dip";
      EXPECT_EQ(out.engineVoice->load, 1.f) << "no catch";  // taken up in one go
    }
    EXPECT_FLOAT_EQ(out.engineVoice->rpm, car.EngineRpm);
    was = shifting;
  }
  EXPECT_EQ(shifts, 2);
}

// A drive into the left edge; with `tyres` false the tyres' source is muted. Returns
// what was heard, up to a tenth of a second after the scrape began.
std::vector<float> scrapeDrive(bool tyres, size_t& scrapeAt) {
  PlayDrive d;
  d.run(30);
  engine::SceneObject* source = d.find("PlayerCar/Tyres");
  EXPECT_NE(source, nullptr);
  if (source) source->get<engine::AudioSource>()->mute = !tyres;
  d.audio().startCapture();
  d.run(1, "0 key down up\n0 key down left\n");
  for (int i = 0; i < 600 && d.traced("sound", "tyres").empty(); ++i) d.run(1);
  EXPECT_EQ(d.traced("sound", "tyres").size(), 1u);
  scrapeAt = d.audio().captured().size() / 2;
  d.run(6);
  return d.audio().captured();
}

TEST(PlaySound, AScrapeAlongTheEdgeScreechesTheTyres) {
  size_t at = 0, same = 0;
  const std::vector<float> heard = scrapeDrive(true, at);
  const std::vector<float> without = scrapeDrive(false, same);
  ASSERT_EQ(at, same);
  ASSERT_EQ(heard.size(), without.size());
  // The same drive with and without the tyres: nothing between them until the scrape's
  // frame, then the squeal.
  const size_t frame = static_cast<size_t>(kRate / 60);
  std::vector<float> squeal;
  for (size_t i = 0; i < heard.size() / 2; ++i) {
    const float d = heard[2 * i] - without[2 * i];
    if (i + frame < at) {
      ASSERT_EQ(d, 0.f) << "sample " << i;
    }
    if (i >= at) squeal.push_back(d);
  }
  float most = 0.f;
  for (float hz = 1000.f; hz <= 1200.f; hz += 5.f) most = std::max(most, engine::synth::levelAt(squeal, kRate, hz));
  EXPECT_GT(most, 0.05f);
  float loudest = 0.f;
  for (float x : heard) loudest = std::max(loudest, std::fabs(x));
  EXPECT_LE(loudest, 1.f);
}

// Bursts of sound in what was heard since `from` (stereo frames): runs louder than
// `threshold` at least 50 ms apart.
int bursts(const std::vector<float>& stereo, size_t from, float threshold) {
  int n = 0;
  size_t last = 0;
  bool any = false;
  for (size_t i = from; i < stereo.size() / 2; ++i)
    if (std::fabs(stereo[2 * i]) > threshold) {
      if (!any || i - last > kRate / 20) ++n;
      any = true;
      last = i;
    }
  return n;
}

TEST(GarageSound, ButtonsClickAndTheHazardRelayTicksWithTheLamps) {
  for (int mute : {0, 1}) {
    SCOPED_TRACE(mute);
    PlayDrive d({{"Mute", mute}, {"Car0", 1}}, 1, "MainMenu");
    d.run(30);
    d.audio().startCapture();
    d.run(30);
    ASSERT_EQ(peak(lastHeard(d, 0.5)), 0.f) << "the garage is quiet";
    // The hazards on: the button's click, then the relay with every change of the lamps
    // (lit half a second, dark half a second) for two seconds.
    size_t at = d.audio().captured().size() / 2;
    d.press("HazardIcon", 10);
    d.run(110);
    const int blinking = bursts(d.audio().captured(), at, 0.02f);
    // And off: one click, and the relay is quiet.
    at = d.audio().captured().size() / 2;
    d.press("HazardIcon", 10);
    d.run(80);
    const int off = bursts(d.audio().captured(), at, 0.02f);
    if (mute) {
      EXPECT_EQ(blinking, 0);
      EXPECT_EQ(off, 0);
    } else {
      EXPECT_GE(blinking, 4);
      EXPECT_LE(blinking, 5);
      EXPECT_EQ(off, 1);
    }
    EXPECT_LE(peak(d.audio().captured()), platform::MasterLimiter::kCeiling);
  }
}

TEST(PlaySound, TrafficIsHeardFromWhereItIs) {
  // The autopilot overtakes, so cars come by on both sides.
  PlayDrive d({}, 42, nullptr);
  d.e.settings().set("play.autopilot", true);
  d.e.scenes().load("PlayScene");
  d.run(30);
  d.audio().startCapture(60.0);
  engine::AudioSystem& sys = engine::AudioSystem::of(d.e);
  const engine::AudioListener* ear = engine::AudioListener::main(d.e);
  ASSERT_NE(ear, nullptr);
  int heardLeft = 0, heardRight = 0;
  double energy[2][2] = {};  // [a car beside on the left, on the right][channel]
  for (int f = 0; f < 50 * 60 && !(heardLeft > 5 && heardRight > 5); ++f) {
    d.run(1);
    if (!d.traced("crash", "shown").empty()) break;
    const platform::MixSnapshot snap = platform::snapshotOf(d.e);
    for (const auto& ref : sys.sources()) {
      const engine::AudioSource* s = ref.get();
      if (!s || s->object().name() != "PassingSound" || !s->activeAndEnabled()) continue;
      const uint64_t key = (static_cast<uint64_t>(ref.slot()) << 32) | ref.generation();
      for (const platform::SourceState& st : snap.sources) {
        if (st.key != key) continue;
        const engine::vec3 rel = s->transform().position() - ear->transform().position();
        const float side = glm::dot(rel, ear->transform().right());
        // Beside the car and close: heard from that side, and louder than from afar.
        if (std::fabs(side) > 2.f && glm::length(rel) < 8.f) {
          EXPECT_GT(st.pan * side, 0.f) << side;
          EXPECT_GT(std::fabs(st.pan), 0.25f);
          EXPECT_GT(st.gain, 0.3f);
          // What comes out over those frames, left and right: the louder on its side.
          const std::vector<float>& out = d.audio().captured();
          const size_t n = static_cast<size_t>(kRate / 60);
          for (size_t i = out.size() / 2 - n; i < out.size() / 2; ++i)
            for (int c = 0; c < 2; ++c)
              energy[side < 0.f ? 0 : 1][c] += static_cast<double>(out[2 * i + c]) * out[2 * i + c];
          (side < 0.f ? heardLeft : heardRight)++;
        }
        if (glm::length(rel) > 80.f) {
          EXPECT_LT(st.gain, 0.1f);
        }
      }
    }
  }
  EXPECT_GT(heardLeft, 0) << "no traffic car came by on the left";
  EXPECT_GT(heardRight, 0) << "no traffic car came by on the right";
  EXPECT_GT(energy[0][0], energy[0][1] * 1.05);
  EXPECT_GT(energy[1][1], energy[1][0] * 1.05);
}

}  // namespace
