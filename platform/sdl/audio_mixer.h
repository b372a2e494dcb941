#pragma once
// Our small software mixer. The main thread hands it a snapshot of what the engine's
// audio model plays once per frame (update); the audio thread mixes from its own copy
// (mix), so the callback never touches engine objects. Between two snapshots the mixer
// plays on by itself; it only jumps to the model's position when the two disagree by
// more than a frame's jitter (a restart, a seek), so frame timing never clicks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <atomic>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace platform {

// Sound that arrives as a stream (the internet radio): pulled on the audio thread.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  // Writes up to `frames` interleaved stereo frames at the mixer's sample rate into
  // `stereo` and returns how many it wrote (the rest counts as silence). Runs on the
  // audio thread, so it must not block: take short locks only.
  virtual size_t readAudio(float* stereo, size_t frames) = 0;
};

// One clip being played, as the model sees it this frame.
struct ClipState {
  std::shared_ptr<const engine::AudioClip> clip;
  double time = 0.0;  // seconds into the clip
  float volume = 1.f;  // on top of the source's gain (one-shot volume scale)
  bool advancing = true;  // the position moves on (not paused by the source or globally)
};

// One audio source of the model.
struct SourceState {
  uint64_t key = 0;  // identity of the source across frames
  bool playing = false;  // `main` is playing (or paused)
  ClipState main;
  bool loop = false;
  float pitch = 1.f;
  float gain = 1.f;  // volume x master x distance; 0 muted or globally paused
  float pan = 0.f;   // -1 left .. 1 right
  std::vector<ClipState> oneShots;
};

struct MixSnapshot {
  std::vector<SourceState> sources;
  float streamGain = 1.f;  // master volume for the streams, 0 while globally paused
};

class AudioMixer {
 public:
  explicit AudioMixer(int sampleRate);
  int sampleRate() const { return sampleRate_; }

  // Main thread.
  void update(MixSnapshot snapshot);
  void addStream(std::shared_ptr<AudioStream> stream);
  void removeStream(const AudioStream* stream);

  // Audio thread: overwrites `frames` interleaved stereo frames of `out`.
  void mix(float* out, size_t frames);

  // How many voices the audio thread is playing, and the loudest sample of the last
  // block it mixed (tests, debugging: is anything audible?).
  size_t voiceCount() const;
  float peak() const { return peak_.load(); }

 private:
  struct Voice {
    uint64_t key = 0;
    bool oneShot = false;
    std::shared_ptr<const engine::AudioClip> clip;
    double position = 0.0;  // clip frames
    float gain = 0.f;       // what was applied at the end of the last block
    float targetGain = 0.f;
    float volume = 1.f;
    float pitch = 1.f;
    float pan = 0.f;
    bool loop = false;
    bool advancing = true;
    bool finished = false;  // a non-looping clip ran out before the model said so
    bool stopping = false;  // fading out, then dropped
    bool seen = false;      // matched in the current snapshot
  };

  void reconcile(const MixSnapshot& s);
  void mixVoice(Voice& v, float* out, size_t frames);
  double seconds(const Voice& v) const;

  int sampleRate_;
  mutable std::mutex mutex_;
  MixSnapshot pending_;
  bool havePending_ = false;
  std::vector<std::shared_ptr<AudioStream>> streams_;  // guarded by mutex_

  // Audio thread only.
  std::vector<Voice> voices_;
  std::vector<std::shared_ptr<AudioStream>> streamsLocal_;
  std::vector<float> scratch_;
  float streamGain_ = 0.f;
  float streamTarget_ = 1.f;
  size_t voiceCountShared_ = 0;  // guarded by mutex_
  std::atomic<float> peak_{0.f};
};

}  // namespace platform
