#pragma once
// Our small software mixer. The main thread hands it a snapshot of what the engine's
// audio model plays once per frame (update); the audio thread mixes (mix), so the
// callback never touches engine objects. Between two snapshots the mixer plays on by
// itself; it only jumps to the model's position when the two disagree by more than a
// frame's jitter (a restart, a seek), so frame timing never clicks.
//
// The audio callback neither locks nor allocates: the main thread works out which voices
// start, go on, jump or stop (reconciling the model with where the audio thread says its
// voices are) and publishes the result as an immutable plan through an atomic pointer;
// the audio thread takes the newest plan, hands the one it is done with back through a
// second pointer to be freed on the main thread, and reports its voices' positions
// through a triple buffer of fixed size.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/engine_synth.h"
#include "platform/audio/master_limiter.h"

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
  double time = 0.0;      // seconds into the clip
  float volume = 1.f;     // on top of the source's gain (one-shot volume scale)
  bool advancing = true;  // the position moves on (not paused by the source or globally)
};

// One audio source of the model.
struct SourceState {
  uint64_t key = 0;      // identity of the source across frames
  bool playing = false;  // `main` is playing (or paused)
  ClipState main;
  bool synth = false;  // `main` is the engine voice below, synthesised here (no clip)
  engine::synth::EngineVoice voice;
  bool loop = false;
  float pitch = 1.f;
  float gain = 1.f;  // volume x master x distance; 0 muted or globally paused
  float pan = 0.f;   // -1 left .. 1 right
  std::vector<ClipState> oneShots;
};

struct MixSnapshot {
  std::vector<SourceState> sources;
  float streamGain = 1.f;  // master volume for the streams, 0 while globally paused
  // How far the model moved its clips on in the frame (real seconds, before pitch). A
  // clip started in the frame is already that far in when the mixer first sees it; the
  // mixer starts it that much earlier, so the beginning of a sound is never skipped.
  double frameSeconds = 0.0;
};

class AudioMixer {
 public:
  static constexpr size_t kMaxVoices = 128;        // more at once are not started
  static constexpr size_t kMaxBlockFrames = 4096;  // a longer mix() is done in blocks of this

  explicit AudioMixer(int sampleRate);
  ~AudioMixer();  // the audio thread must have stopped calling mix()
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;
  int sampleRate() const { return sampleRate_; }

  // Main thread.
  void update(MixSnapshot snapshot);
  void addStream(std::shared_ptr<AudioStream> stream);
  void removeStream(const AudioStream* stream);

  // Audio thread: overwrites `frames` interleaved stereo frames of `out`. No lock, no
  // allocation.
  void mix(float* out, size_t frames);

  // How many voices the audio thread is playing (main thread), and the loudest sample
  // of the last block it mixed (tests, debugging: is anything audible?).
  size_t voiceCount() const;
  float peak() const { return peak_.load(); }

 private:
  // One voice as the plan has it (immutable once published).
  struct PlannedVoice {
    uint64_t id = 0;                                // never reused; 0 is no voice
    size_t slot = 0;                                // where the audio thread keeps its state
    std::shared_ptr<const engine::AudioClip> clip;  // alive while the plan is
    bool oneShot = false;
    double seekFrames = 0.0;  // where to (re)start in the clip
    uint64_t seekSerial = 0;  // a new value: jump to seekFrames
    float startGain = 0.f;
    float targetGain = 0.f;
    float pitch = 1.f;
    float pan = 0.f;
    bool loop = false;
    bool advancing = true;
    bool stopping = false;  // fading out, then dropped
    bool synth = false;     // plays `voice` instead of a clip
    engine::synth::EngineVoice voice;
  };
  struct Plan {
    std::vector<PlannedVoice> voices;
    std::vector<std::shared_ptr<AudioStream>> streams;
    float streamGain = 1.f;
  };
  // The audio thread's state of a voice, by slot.
  struct Playhead {
    uint64_t id = 0;
    uint64_t seekSerial = 0;
    double position = 0.0;             // clip frames
    float gain = 0.f;                  // what was applied at the end of the last block
    bool finished = false;             // a non-looping clip ran out
    engine::synth::EngineState synth;  // a synthesised voice's oscillators
  };
  struct Feedback {
    std::array<Playhead, kMaxVoices> slots{};
    size_t voiceCount = 0;
  };
  // The main thread's record of a voice: the plan's values and what it last heard back.
  struct Voice : PlannedVoice {
    uint64_t key = 0;
    float volume = 1.f;
    double position = 0.0;
    float gain = 0.f;
    bool finished = false;
    bool seen = false;  // matched in the current snapshot
  };

  // Main thread.
  void takeFeedback() const;
  void reconcile(const MixSnapshot& s);
  void publish();
  double seconds(const Voice& v) const;
  bool startVoice(const SourceState& src, const ClipState& c, bool oneShot, double frameSeconds);

  // Audio thread.
  void takePlan();
  void mixBlock(float* out, size_t frames);
  void mixVoice(const PlannedVoice& v, Playhead& p, float* out, size_t frames);
  void mixSynth(const PlannedVoice& v, Playhead& p, float* out, size_t frames);
  void publishFeedback();

  int sampleRate_;
  MasterLimiter limiter_;  // audio thread only

  // Main thread only.
  std::vector<Voice> voices_;
  std::array<bool, kMaxVoices> slotUsed_{};
  uint64_t nextId_ = 1;
  std::vector<std::shared_ptr<AudioStream>> streams_;
  float streamGain_ = 1.f;

  // Handed over: main -> audio (newest plan not yet taken), audio -> main (done with).
  std::atomic<Plan*> next_{nullptr};
  std::atomic<Plan*> retired_{nullptr};

  // Audio thread only.
  Plan* current_ = nullptr;
  std::array<Playhead, kMaxVoices> playheads_{};
  std::array<bool, kMaxVoices> planned_{};
  std::vector<float> scratch_;       // sized once, in the constructor
  std::vector<float> synthScratch_;  // likewise
  float streamGainNow_ = 0.f;

  // The triple buffer of feedback: the audio thread writes back_, swaps it with the
  // middle; the main thread swaps the middle for front_ when it is fresh.
  static constexpr uint8_t kFresh = 4;
  mutable std::array<Feedback, 3> feedback_{};
  uint8_t back_ = 0;
  mutable std::atomic<uint8_t> middle_{1};
  mutable uint8_t front_ = 2;

  std::atomic<float> peak_{0.f};
};

}  // namespace platform
