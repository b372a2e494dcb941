#include "game/scenes/CarSounds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/store/store.h"
#include "game/core/ObjectNames.h"
#include "game/core/StoreKeys.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RadioHudControls.h"
#include "game/scenes/WorldData.h"

namespace game {

using engine::AudioSource;
using engine::synth::EngineVoice;

namespace play {

EngineVoice engineVoiceFor(const CarData& car) {
  struct Engine {
    const char* name;
    int cylinders;
    float rough, exhaust, tone, pipeHz;
  };
  // The roster's engines: small fours that are mostly intake, a rasping rally four, sixes
  // of the sporting cars, the sport saloon's eight, the old cars' uneven beats.
  static const Engine table[] = {
      {"HATCH 1.4", 4, 0.05f, 0.35f, 0.3f, 420.f},     {"SEDAN 1.6", 4, 0.f, 0.45f, -0.3f, 300.f},
      {"COUPE GT", 6, 0.f, 0.6f, 0.2f, 260.f},         {"ROADSTER", 6, 0.1f, 0.75f, 0.6f, 380.f},
      {"SPORT SEDAN", 8, 0.f, 0.7f, 0.1f, 420.f},      {"RALLY HATCH", 4, 0.2f, 0.85f, 0.9f, 520.f},
      {"OLD GERMAN", 4, 0.7f, 0.55f, -0.6f, 340.f},    {"OLD AMERICAN", 8, 0.4f, 0.9f, -0.8f, 160.f},
      {"TIME SHIFTER", 6, 0.05f, 0.45f, -0.1f, 460.f},
  };
  EngineVoice v;
  v.cylinders = 4;
  v.exhaust = 0.5f;
  for (const Engine& e : table)
    if (car.name == e.name) {
      v.cylinders = e.cylinders;
      v.rough = e.rough;
      v.exhaust = e.exhaust;
      v.tone = e.tone;
      v.pipeHz = e.pipeHz;
    }
  v.rpm = car.rpmMin;
  v.load = 0.f;
  v.seed = std::hash<std::string>{}(car.name) | 1u;
  return v;
}

}  // namespace play

void CarSounds::onLateFrame() {
  PathFollover* c = car.get();
  if (!c) return;
  const float dt = clock().dt();

  // Load: the throttle, dropped at once when the clutch opens for a shift (the revs fall
  // away: the dip), taken up again in one go when it closes (the catch), otherwise
  // following the pedal within a few tenths of a second.
  const bool shifting = c->changingGear();
  const float pedal = c->Speed >= c->MaxSpeed ? 0.3f : c->MotorInput;
  if (shifting)
    load_ = 0.f;
  else if (shifting_)
    load_ = pedal;
  else
    load_ += (pedal - load_) * engine::clamp01(6.f * dt);
  shifting_ = shifting;

  auto drive = [&](AudioSource* s, float loadScale) {
    if (!s || !s->engineVoice) return;
    s->engineVoice->rpm = c->EngineRpm;
    s->engineVoice->load = load_ * loadScale;
  };
  drive(engineOut.get(), 1.f);
  drive(engineCabin.get(), 0.6f);

  // The wind's note climbs with the speed as well as its volume.
  if (AudioSource* w = wind.get()) w->setPitch(0.6f + 0.9f * engine::clamp01(c->Speed / std::max(c->MaxSpeed, 1.f)));

  // A scrape along the road's edge: the tyres, once per scrape.
  const bool scraping = c->SteerCover;
  if (AudioSource* t = tyres.get(); t && scraping && !scraping_) {
    t->setPitch(0.9f + 0.3f * engine::clamp01(c->Speed / std::max(c->MaxSpeed, 1.f)));
    t->play();
    engine().trace("sound", "tyres");
  }
  scraping_ = scraping;

  crashIdle();
}

void CarSounds::crashIdle() {
  AudioSource* s = idle.get();
  if (!s) return;
  // Shown on the crash screen, which holds every other sound: the engine ticks over,
  // unless the pause menu or an overlay is up over it or the game is muted.
  bool crashed = false;
  if (engine::SceneObject* canvas = engine().find(names::Canvas))
    if (auto* hud = canvas->get<RadioHudControls>()) {
      const engine::SceneObject* screen = hud->CrashScreen.get();
      const engine::SceneObject* pause = hud->PauseMenu.get();
      crashed = screen && screen->activeInHierarchy() && !(pause && pause->activeInHierarchy());
    }
  // A full-screen overlay (an ad) holds the game's sound, this too.
  const bool on = crashed && store().getInt(keys::Mute) != 1 && !clock().held();
  if (on && !s->isPlaying()) {
    if (PathFollover* c = car.get(); c && s->engineVoice) s->engineVoice->rpm = c->MinEngineRpm;
    s->play();
    engine().trace("sound", "idle on");
  } else if (!on && s->isPlaying()) {
    s->stop();
    engine().trace("sound", "idle off");
  }
}

// --- the interface's click ----------------------------------------------------------

void UiClicks::onEnabled() {
  if (!source_) {
    auto& s = object().add<AudioSource>(engine::tones::noise("click", 0.025, 0.5f, 0.35f, 11));
    s.playOnAwake = false;
    s.ignoreGlobalPause = true;  // the pause menu's buttons click too
    s.setVolume(0.6f);
    source_.reset(&s);
  }
  engine::AudioSystem::of(engine()).setClickSource(source_.get());
}

void UiClicks::onStart() {
  // A game muted in an earlier run starts muted, also in the garage, where the options
  // panel that applies the choice is not open yet.
  if (store().getInt(keys::Mute) == 1) engine::AudioSystem::of(engine()).setPaused(true);
}

void UiClicks::onDisabled() {
  if (auto* sys = engine().system<engine::AudioSystem>()) sys->setClickSource(nullptr);
}

void UiClicks::onLateFrame() {
  if (AudioSource* s = source_.get()) s->mute = store().getInt(keys::Mute) == 1;
}

namespace play {

void addTrafficSound(engine::SceneObject& body, bool big, int index) {
  // One clip for every car of a kind: a low engine under the tyres' roar.
  static const auto carClip = [] {
    EngineVoice v;
    v.cylinders = 4;
    v.rpm = 2200.f;
    v.load = 0.4f;
    v.exhaust = 0.6f;
    return engine::synth::clip("traffic", v, 1.0, 44100, 0.35f);
  }();
  static const auto lorryClip = [] {
    EngineVoice v;
    v.cylinders = 6;
    v.rpm = 1300.f;
    v.load = 0.7f;
    v.exhaust = 0.8f;
    v.tone = -0.5f;
    return engine::synth::clip("lorry", v, 1.0, 44100, 0.45f);
  }();
  engine::SceneObject& o = body.createChild("PassingSound");
  auto& s = o.add<AudioSource>(big ? lorryClip : carClip);
  s.loop = true;
  s.playOnAwake = true;
  s.spatialBlend = 1.f;
  s.minDistance = 4.f;
  s.maxDistance = 90.f;
  s.setVolume(0.8f);
  s.setPitch(0.9f + 0.05f * static_cast<float>(index % 5));  // not all the same note
}

namespace {
constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

// Seeded noise in -1..1, the same on every run.
struct Noise {
  uint64_t s;
  float operator()() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>((s >> 40) & 0xffffff) / 8388608.f - 1.f;
  }
};

std::shared_ptr<engine::AudioClip> made(const char* name, std::vector<float> s) {
  // A few milliseconds of fade at each end: no click at the start or the stop.
  const size_t ramp = std::min(s.size() / 2, static_cast<size_t>(kRate / 400));
  for (size_t i = 0; i < ramp; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(ramp);
    s[i] *= k;
    s[s.size() - 1 - i] *= k;
  }
  return engine::AudioClip::fromSamples(name, std::move(s), kRate, 1);
}
}  // namespace

std::shared_ptr<engine::AudioClip> impactClip() {
  static const auto clip = [] {
    const size_t n = static_cast<size_t>(1.2 * kRate);
    std::vector<float> s(n);
    Noise noise{5};
    float crunch = 0.f, glass = 0.f;
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      // The body's thump, falling in pitch; the metal's crunch; then glass tinkling down.
      const float thump = std::sin(kTau * (70.f * t - 12.f * t * t)) * std::exp(-7.f * t);
      crunch += (noise() - crunch) * 0.35f;
      const float metal = crunch * std::exp(-4.f * t) * (0.6f + 0.4f * std::sin(kTau * 23.f * t));
      glass += (noise() - glass) * 0.9f;
      const float tinkle = t > 0.12f ? (noise() > 0.97f ? 1.f : 0.f) * glass * std::exp(-3.f * (t - 0.12f)) : 0.f;
      s[i] = std::clamp(0.55f * thump + 0.45f * metal + 0.25f * tinkle, -1.f, 1.f) * 0.95f;
    }
    return made("impact", std::move(s));
  }();
  return clip;
}

std::shared_ptr<engine::AudioClip> tyreClip() {
  static const auto clip = [] {
    const size_t n = static_cast<size_t>(0.7 * kRate);
    std::vector<float> s(n);
    Noise noise{9};
    float hiss = 0.f, phase = 0.f;
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      // Rubber squeal: a wavering tone over the road's hiss, dying away.
      phase += kTau * (1100.f + 70.f * std::sin(kTau * 9.f * t) + 25.f * noise()) / kRate;
      hiss += (noise() - hiss) * 0.5f;
      const float env = std::min(1.f, t * 40.f) * std::exp(-2.5f * t);
      s[i] = (0.55f * std::sin(phase) + 0.12f * std::sin(2.f * phase) + 0.25f * hiss) * env;
    }
    return made("tyres", std::move(s));
  }();
  return clip;
}

std::shared_ptr<engine::AudioClip> tickClip() {
  static const auto clip = [] {
    const size_t n = static_cast<size_t>(0.03 * kRate);
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      s[i] = 0.5f * std::sin(kTau * 2300.f * t) * std::exp(-220.f * t) +
             0.3f * std::sin(kTau * 700.f * t) * std::exp(-120.f * t);
    }
    return made("tick", std::move(s));
  }();
  return clip;
}

void addUiClicks(engine::Scene& scene) { scene.create("UiClick").add<UiClicks>(); }

}  // namespace play

}  // namespace game
