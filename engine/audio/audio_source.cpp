/*
 * Keeps the playback state of one source: a main position for the clip or engine voice, and a list
 * of one-shot voices with positions of their own. Enabling registers the source with the
 * AudioSystem, which then calls advance() to move everything on. Disabling clears all playback and
 * takes the source off the list.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace engine {

void AudioSource::setVolume(float v) { volume_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

void AudioSource::setPitch(float p) { pitch_ = std::isnan(p) ? 0.f : std::max(0.f, p); }

bool AudioSource::canPlay() const {
  // Enabled on an active object; its own enable call may still be to come (another
  // behaviour of the object starting it first).
  return enabled() && object().live() && object().activeInHierarchy() && !destroyPending();
}

void AudioSource::play() {
  if (!canPlay()) {
    Log::warning("AudioSource on " + name() + ": cannot play while disabled or inactive");
    return;
  }
  playing_ = hasSound();
  paused_ = false;
  time_ = 0.0;
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0;
}

void AudioSource::pause() { paused_ = playing_; }

void AudioSource::unPause() { paused_ = false; }

void AudioSource::setTime(double seconds) {
  const double len = clip ? clip->lengthSeconds : 0.0;
  if (len <= 0.0 || std::isnan(seconds)) {
    time_ = 0.0;
    return;
  }
  // The position must stay strictly below the length, because advance() treats reaching it as the
  // end of the clip.
  time_ = std::clamp(seconds, 0.0, std::nextafter(len, 0.0));
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  if (!canPlay()) {
    Log::warning("AudioSource on " + name() + ": cannot play a one-shot while disabled or inactive");
    return;
  }
  voices_.push_back(Voice{std::move(oneShot), 0.0, std::max(0.f, volumeScale)});
}

void AudioSource::advance(double seconds) {
  const double step = seconds * pitch_;
  if (playing_ && !paused_ && engineVoice) {
    time_ += seconds;  // a live voice has no end
  } else if (playing_ && !paused_) {
    const double len = clip ? clip->lengthSeconds : 0.0;
    if (len <= 0.0) {
      stop();  // nothing (left) to play
    } else {
      time_ += step;
      if (time_ >= len) {
        if (loop)
          time_ = std::fmod(time_, len);
        else
          stop();
      }
    }
  }
  // One-shots move on even while the main sound is stopped or paused, but they share its pitch, so
  // pitch 0 holds them in place.
  for (Voice& v : voices_) v.time += step;
  std::erase_if(voices_, [](const Voice& v) { return v.time >= v.clip->lengthSeconds; });
}

void AudioSource::onEnabled() {
  AudioSystem::of(engine()).add(*this);
  if (!awoken_) {
    // Set even when nothing plays, so playOnAwake acts on the first enabling only.
    awoken_ = true;
    if (playOnAwake && hasSound()) play();
  }
}

void AudioSource::onDisabled() {
  stop();
  voices_.clear();
  if (auto* sys = engine().system<AudioSystem>()) sys->remove(*this);
}

}  // namespace engine
