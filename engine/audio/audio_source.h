#pragma once
// A sound player on an object. The model keeps what a mixer needs: which clip, where in
// it, how loud and how fast; the backend's mixer reads sources from AudioSystem and plays
// them, headless runs only move the positions on.
//
// Positions move with real (unscaled) frame time times the pitch, so sound goes on while
// the game is paused by time scale 0. A non-looping source stops at the end of its clip
// (isPlaying() turns false and time() goes back to 0); a looping one wraps. Disabling the
// source or deactivating its object stops it.
//
// isPlaying() is false while the source itself is paused, but stays true while the whole
// audio system is paused (AudioSystem::setPaused): the position just stands still, and
// playback carries on from there when the system resumes.
//
// A source with an engine voice plays that voice, synthesised live by the mixer from its
// revs and load (engine_synth.h), instead of a clip: it plays until stopped, and the
// voice's revs, not the pitch, set its note.
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/engine_synth.h"
#include "engine/core/behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  explicit AudioSource(std::shared_ptr<AudioClip> sound = nullptr) : clip(std::move(sound)) {}

  std::shared_ptr<AudioClip> clip;
  std::optional<synth::EngineVoice> engineVoice;  // set: played instead of the clip
  bool loop = false;
  bool playOnAwake = true;  // play when first enabled (if there is a clip)
  bool mute = false;
  float spatialBlend = 0.f;        // 0 = flat stereo, 1 = fully placed in the world
  float minDistance = 1.f;         // full volume up to here (spatial)
  float maxDistance = 500.f;       // silent beyond (spatial)
  bool ignoreGlobalPause = false;  // keeps running while AudioSystem is paused (pause menu music)

  float volume() const { return volume_; }
  void setVolume(float v);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void setPitch(float p);  // 1 = normal, 2 = double speed; negative counts as 0

  // From the start of the clip. Ignored (with a warning) when the source is disabled or
  // its object inactive.
  void play();
  void stop();   // and back to the start
  void pause();  // holds the position (only while playing)
  void unPause();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  double time() const { return time_; }  // seconds into the clip
  void setTime(double seconds);          // clamped into the clip

  // Fire-and-forget: the clip plays over whatever the source plays, with this source's
  // settings, until it ends. Does not change isPlaying().
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double time = 0.0;
    float volumeScale = 1.f;
  };
  void playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.f);
  const std::vector<Voice>& oneShots() const { return voices_; }

  // Moves the positions on by seconds of real time (called by AudioSystem).
  void advance(double seconds);

  void onEnabled() override;
  void onDisabled() override;

 private:
  bool canPlay() const;
  bool hasSound() const { return clip != nullptr || engineVoice.has_value(); }

  float volume_ = 1.f;
  float pitch_ = 1.f;
  bool playing_ = false;
  bool paused_ = false;
  bool awoken_ = false;
  double time_ = 0.0;
  std::vector<Voice> voices_;
};

}  // namespace engine
