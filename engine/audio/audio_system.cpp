/*
 * Tracks enabled sources and listeners and drives playback once per frame. Behaviours add
 * themselves when enabled, creating the system on first need through of(), and remove themselves
 * when disabled; removal only looks the system up and does not create it. afterLate() then
 * advances the sources, while gainOf() tells a mixer how loud each should be.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace engine {

AudioListener* AudioListener::main(Engine& e) {
  auto* sys = e.system<AudioSystem>();
  if (!sys) return nullptr;
  for (const auto& r : sys->listeners())
    if (AudioListener* l = r.get(); l && l->activeAndEnabled()) return l;
  return nullptr;
}

void AudioListener::onEnabled() { AudioSystem::of(engine()).add(*this); }

void AudioListener::onDisabled() {
  if (auto* sys = engine().system<AudioSystem>()) sys->remove(*this);
}

AudioSystem& AudioSystem::of(Engine& e) {
  if (auto* s = e.system<AudioSystem>()) return *s;
  return e.addSystem<AudioSystem>();
}

void AudioSystem::setMasterVolume(float v) { masterVolume_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

float AudioSystem::gainOf(const AudioSource& s) const {
  // Muting affects loudness only: afterLate() still moves a muted source on, so it comes back at
  // the later position.
  if (s.mute || (paused_ && !s.ignoreGlobalPause)) return 0.f;
  return s.volume() * masterVolume_;
}

void AudioSystem::afterLate(Engine& e) {
  const double dt = e.clock().unscaledDt();
  // By index: a source may enable another while the list is walked.
  for (size_t i = 0; i < sources_.size(); ++i) {
    AudioSource* s = sources_[i].get();
    if (!s || !s->activeAndEnabled()) continue;
    if (paused_ && !s->ignoreGlobalPause) continue;
    s->advance(dt);
  }
}

void AudioSystem::setClickSource(AudioSource* s) { click_.reset(s); }

void AudioSystem::click() {
  AudioSource* s = click_.get();
  if (s && s->activeAndEnabled() && s->clip) s->playOneShot(s->clip);
}

void AudioSystem::add(AudioSource& s) {
  // Keeps each source in the list once, as a second entry would advance it twice per frame. Adding
  // it again moves it to the end.
  remove(s);
  sources_.emplace_back(&s);
}

void AudioSystem::remove(AudioSource& s) { dropRef(sources_, &s); }

void AudioSystem::add(AudioListener& l) {
  remove(l);
  listeners_.emplace_back(&l);
}

void AudioSystem::remove(AudioListener& l) { dropRef(listeners_, &l); }

}  // namespace engine
