/*
 * Turns snapshots of the audio model into mixed stereo, with the work split between two threads.
 * On the main thread feedback is read, the voices are reconciled with the snapshot and a plan is
 * published; on the audio thread the newest plan is taken, mixed in blocks, limited and reported
 * on. Slot, id and seekSerial tie a voice together across the threads, so a late report about an
 * earlier voice or jump is recognised and ignored.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The model's position and ours may differ by a frame's jitter plus the device's latency;
// anything more is a restart or a seek.
constexpr double kResyncSeconds = 0.25;
// Gain changes (and stops) are spread over this many frames so they never click.
constexpr size_t kRampFrames = 256;

}  // namespace

// sampleRate_ is declared before limiter_ and so is initialised first, which gives the limiter the
// corrected rate.
AudioMixer::AudioMixer(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      limiter_(sampleRate_),
      scratch_(2 * kMaxBlockFrames),
      synthScratch_(kMaxBlockFrames) {}

// A plan is in one of three places: waiting, in use or handed back. Deleting all three frees
// whatever is left.
AudioMixer::~AudioMixer() {
  delete next_.load();
  delete retired_.load();
  delete current_;
}

// --- main thread ---

void AudioMixer::update(MixSnapshot snapshot) {
  takeFeedback();
  reconcile(snapshot);
  publish();
}

void AudioMixer::addStream(std::shared_ptr<AudioStream> stream) {
  if (!stream) return;
  streams_.push_back(std::move(stream));
  publish();
}

// The audio thread may go on reading the stream until it takes the new plan; the old plan's
// shared_ptr keeps it alive until then.
void AudioMixer::removeStream(const AudioStream* stream) {
  std::erase_if(streams_, [&](const std::shared_ptr<AudioStream>& s) { return s.get() == stream; });
  publish();
}

size_t AudioMixer::voiceCount() const {
  takeFeedback();
  return feedback_[front_].voiceCount;
}

double AudioMixer::seconds(const Voice& v) const {
  return v.clip && v.clip->sampleRate > 0 ? v.position / v.clip->sampleRate : 0.0;
}

// middle_ holds a buffer index plus the fresh bit: 5 is buffer 1 with news in it. The index handed
// back has no fresh bit, so a second call before the next mix changes nothing.
void AudioMixer::takeFeedback() const {
  if (middle_.load(std::memory_order_relaxed) & kFresh)
    front_ = static_cast<uint8_t>(middle_.exchange(front_, std::memory_order_acq_rel) & ~kFresh);
}

// Returns false when no slot is free. A main clip that is still playing stays unmatched then, so
// the next update tries again.
bool AudioMixer::startVoice(const SourceState& src, const ClipState& c, bool oneShot, double frameSeconds) {
  size_t slot = 0;
  while (slot < kMaxVoices && slotUsed_[slot]) ++slot;
  if (slot == kMaxVoices) return false;  // too many at once: this one stays silent
  slotUsed_[slot] = true;
  Voice v;
  v.id = nextId_++;
  v.slot = slot;
  v.key = src.key;
  v.oneShot = oneShot;
  v.clip = c.clip;
  v.synth = !oneShot && src.synth;
  v.voice = src.voice;
  // With a 0.016 s frame and pitch 2, a new clip is first seen at 0.032 s and is started from 0.
  const double from = c.time - (c.advancing ? frameSeconds * static_cast<double>(std::max(src.pitch, 0.f)) : 0.0);
  v.seekFrames = v.position = v.clip ? std::max(0.0, from) * v.clip->sampleRate : 0.0;
  v.seekSerial = 1;
  v.volume = c.volume;
  v.startGain = v.targetGain = v.gain = src.gain * c.volume;  // a clip starts at its own start: no ramp
  if (v.synth) v.startGain = v.gain = 0.f;                    // a live voice has none: fade it in
  v.pitch = src.pitch;
  v.pan = src.pan;
  v.loop = !oneShot && src.loop;
  v.advancing = c.advancing;
  v.seen = true;
  voices_.push_back(std::move(v));
  return true;
}

// Works in passes: take in the feedback, drop what is done, match the snapshot's sources to voices
// or start new ones, then fade out what nothing matched.
void AudioMixer::reconcile(const MixSnapshot& s) {
  // Where the audio thread says each voice is, once it has taken the voice's latest jump;
  // until then the voice is where it was sent.
  const Feedback& fb = feedback_[front_];
  for (Voice& v : voices_) {
    const Playhead& p = fb.slots[v.slot];
    if (p.id == v.id && p.seekSerial == v.seekSerial) {
      v.position = p.position;
      v.gain = p.gain;
      v.finished = p.finished;
    }
  }
  auto drop = [&](const Voice& v) {
    // A stopping voice keeps its slot until it is reported silent or finished, so no new voice can
    // cut its fade short.
    const bool gone = (v.oneShot && v.finished) || (v.stopping && (v.finished || v.gain <= 0.f));
    if (gone) slotUsed_[v.slot] = false;
    return gone;
  };
  std::erase_if(voices_, drop);
  for (Voice& v : voices_) v.seen = false;

  auto applySource = [](Voice& v, const SourceState& src, bool advancing) {
    // Uses the voice's own clip volume, so a new volume has to be stored before this is called.
    v.targetGain = src.gain * v.volume;
    v.pitch = src.pitch;
    v.pan = src.pan;
    v.advancing = advancing;
  };

  for (const SourceState& src : s.sources) {
    if (src.playing && src.synth) {
      // A live voice has no position to keep in step: it takes the new revs and load.
      Voice* match = nullptr;
      // A changed cylinder count finds no match: a new voice fades in while the old one, left
      // unseen, fades out.
      for (Voice& v : voices_)
        if (v.synth && !v.stopping && v.key == src.key && v.voice.cylinders == src.voice.cylinders) match = &v;
      if (!match) {
        startVoice(src, src.main, false, s.frameSeconds);
      } else {
        match->voice = src.voice;
        applySource(*match, src, src.main.advancing);
        match->seen = true;
      }
    } else if (src.playing && src.main.clip && src.main.clip->sampleRate > 0) {
      Voice* match = nullptr;
      for (Voice& v : voices_)
        if (!v.oneShot && !v.synth && !v.stopping && v.key == src.key && v.clip == src.main.clip) match = &v;
      if (!match) {
        startVoice(src, src.main, false, s.frameSeconds);
      } else {
        double d = seconds(*match) - src.main.time;
        const double len = src.main.clip->lengthSeconds;
        if (src.loop && len > 0.0) {
          // Takes the shorter way round the loop. In a 10 s clip, 9.9 s here against 0.1 s in the
          // model gives 9.8, which becomes -0.2 and needs no jump.
          d = std::fmod(d, len);
          if (d > len / 2) d -= len;
          if (d < -len / 2) d += len;
        }
        if (std::fabs(d) > kResyncSeconds) {
          match->seekFrames = match->position = src.main.time * src.main.clip->sampleRate;
          // The new serial makes the audio thread jump, and makes reports from before the jump be
          // ignored.
          ++match->seekSerial;
          match->finished = false;
        }
        match->volume = src.main.volume;
        match->loop = src.loop;
        applySource(*match, src, src.main.advancing);
        match->seen = true;
      }
    }
    for (const ClipState& os : src.oneShots) {
      if (!os.clip || os.clip->sampleRate <= 0) continue;
      Voice* match = nullptr;
      // Skipping voices already seen lets two plays of the same clip at nearly the same time keep
      // a voice each.
      for (Voice& v : voices_)
        if (v.oneShot && !v.seen && !v.stopping && v.key == src.key && v.clip == os.clip &&
            std::fabs(seconds(v) - os.time) < kResyncSeconds) {
          match = &v;
          break;
        }
      if (!match) {
        startVoice(src, os, true, s.frameSeconds);
      } else {
        match->volume = os.volume;
        applySource(*match, src, os.advancing);
        match->seen = true;
      }
    }
  }

  for (Voice& v : voices_) {
    if (v.seen || v.stopping) continue;
    const SourceState* src = nullptr;
    for (const SourceState& ss : s.sources)
      if (ss.key == v.key) src = &ss;
    if (v.oneShot && src && !v.finished) {
      // The model may drop a one-shot a little before we reach its end; play it out.
      applySource(v, *src, v.advancing);
      continue;
    }
    // Stopping only sets the target to zero; the voice is removed once its gain is known to have
    // arrived there.
    v.stopping = true;
    v.targetGain = 0.f;
  }
  // Runs again so that a voice stopped just now and already silent does not go into the plan.
  std::erase_if(voices_, drop);
  streamGain_ = s.streamGain;
}

void AudioMixer::publish() {
  // The plan the audio thread let go of, if any, is freed here rather than there.
  delete retired_.exchange(nullptr, std::memory_order_acquire);
  auto plan = std::make_unique<Plan>();
  plan->voices.reserve(voices_.size());
  // Copies just the PlannedVoice part; the main thread's own bookkeeping stays behind.
  for (const Voice& v : voices_) plan->voices.push_back(v);
  plan->streams = streams_;
  plan->streamGain = streamGain_;
  // One the audio thread never took is simply replaced.
  delete next_.exchange(plan.release(), std::memory_order_acq_rel);
}

// --- audio thread ---

void AudioMixer::takePlan() {
  // Only while the last one handed back has been collected, so the hand-back slot never
  // needs more than one place; the main thread collects it with every update.
  if (retired_.load(std::memory_order_acquire)) return;
  Plan* plan = next_.exchange(nullptr, std::memory_order_acq_rel);
  if (!plan) return;
  planned_.fill(false);
  for (const PlannedVoice& v : plan->voices) {
    Playhead& p = playheads_[v.slot];
    planned_[v.slot] = true;
    // A new id resets the whole playhead, oscillators included. A new serial on the same id moves
    // only the position, so the gain carries on without a step.
    if (p.id != v.id) {
      p = Playhead{v.id, v.seekSerial, v.seekFrames, v.startGain, false, {}};
    } else if (p.seekSerial != v.seekSerial) {
      p.seekSerial = v.seekSerial;
      p.position = v.seekFrames;
      p.finished = false;
    }
  }
  for (size_t i = 0; i < kMaxVoices; ++i)
    if (!planned_[i]) playheads_[i] = Playhead{};
  // The place is still empty: it was checked on entry, and only this thread fills it.
  if (current_) retired_.store(current_, std::memory_order_release);
  current_ = plan;
}

void AudioMixer::mixSynth(const PlannedVoice& v, Playhead& p, float* out, size_t frames) {
  const float target = v.advancing ? v.targetGain : 0.f;
  const float start = p.gain;
  if (start <= 0.f && target <= 0.f) return;  // silent: the oscillators can wait
  float* mono = synthScratch_.data();
  engine::synth::renderBlock(p.synth, v.voice, mono, frames, sampleRate_);
  // The centre plays both sides in full and panning lowers the far side: 0.5 gives left 0.5 and
  // right 1.
  const float l = std::min(1.f, 1.f - v.pan), r = std::min(1.f, 1.f + v.pan);
  const size_t ramp = std::min(frames, kRampFrames);
  for (size_t i = 0; i < frames; ++i) {
    // Using i + 1 lands exactly on the target at the ramp's last frame. From 0 to 0.8 over 256
    // frames, the 128th gets 0.4.
    const float g = i < ramp ? start + (target - start) * static_cast<float>(i + 1) / static_cast<float>(ramp) : target;
    out[2 * i] += mono[i] * g * l;
    out[2 * i + 1] += mono[i] * g * r;
  }
  p.gain = target;
}

void AudioMixer::mixVoice(const PlannedVoice& v, Playhead& p, float* out, size_t frames) {
  if (v.synth) {
    mixSynth(v, p, out, frames);
    return;
  }
  const engine::AudioClip& clip = *v.clip;
  const size_t count = clip.frameCount();
  const int ch = clip.channels;
  // Clip frames per output frame: a 22050 Hz clip at pitch 1 in a 44100 Hz mix moves on by 0.5.
  const double step = static_cast<double>(v.pitch) * clip.sampleRate / sampleRate_;
  // A paused voice still sounds while it fades, so the pause does not click.
  const float target = v.advancing ? v.targetGain : 0.f;
  const float l = std::min(1.f, 1.f - v.pan), r = std::min(1.f, 1.f + v.pan);
  const size_t ramp = std::min(frames, kRampFrames);
  const float start = p.gain;
  if (count == 0 || step <= 0.0 || (p.finished && !v.loop)) {
    // The gain still moves to its target though nothing is heard; otherwise a stopping voice here
    // would never count as silent.
    p.gain = target;
    return;
  }
  for (size_t i = 0; i < frames; ++i) {
    if (p.gain <= 0.f && target <= 0.f && i >= ramp) break;
    const float g = i < ramp ? start + (target - start) * static_cast<float>(i + 1) / static_cast<float>(ramp) : target;
    p.gain = g;
    const size_t i0 = static_cast<size_t>(p.position);
    if (i0 >= count) {
      p.finished = true;
      break;
    }
    const float frac = static_cast<float>(p.position - static_cast<double>(i0));
    size_t i1 = i0 + 1;
    const bool wrapNext = i1 >= count;
    if (wrapNext) i1 = 0;
    const float* s = clip.samples.data();
    // Blends linearly between neighbouring frames. After the last frame a loop blends into its
    // first, and other clips blend into silence.
    const float a0 = s[i0 * ch], b0 = (wrapNext && !v.loop) ? 0.f : s[i1 * ch];
    const float left = a0 + (b0 - a0) * frac;
    float right = left;
    if (ch > 1) {
      const float a1 = s[i0 * ch + 1], b1 = (wrapNext && !v.loop) ? 0.f : s[i1 * ch + 1];
      right = a1 + (b1 - a1) * frac;
    }
    out[2 * i] += left * g * l;
    out[2 * i + 1] += right * g * r;
    // A paused voice moves on while its fade is audible, then stands still.
    if (v.advancing || g > 0.f) p.position += step;
    if (p.position >= static_cast<double>(count)) {
      if (v.loop) {
        // Keeps the part past the end so that loops do not drift: 1000.5 in a clip of 1000 frames
        // becomes 0.5.
        p.position = std::fmod(p.position, static_cast<double>(count));
      } else {
        p.finished = true;
        break;
      }
    }
  }
  p.gain = target;
}

void AudioMixer::mixBlock(float* out, size_t frames) {
  std::fill(out, out + 2 * frames, 0.f);
  if (!current_) return;
  for (const PlannedVoice& v : current_->voices) {
    Playhead& p = playheads_[v.slot];
    if ((v.stopping && p.gain <= 0.f) || (v.oneShot && p.finished)) continue;  // done, awaiting the next plan
    mixVoice(v, p, out, frames);
  }
  const float target = current_->streamGain;
  if (!current_->streams.empty()) {
    const size_t ramp = std::min(frames, kRampFrames);
    for (const auto& stream : current_->streams) {
      // The cap keeps the reads below inside the frames asked for, even if a stream reports more.
      const size_t got = std::min(frames, stream->readAudio(scratch_.data(), frames));
      for (size_t i = 0; i < got; ++i) {
        const float g =
            i < ramp ? streamGainNow_ + (target - streamGainNow_) * static_cast<float>(i + 1) / static_cast<float>(ramp)
                     : target;
        out[2 * i] += scratch_[2 * i] * g;
        out[2 * i + 1] += scratch_[2 * i + 1] * g;
      }
    }
  }
  // Updated after the loop, so that all streams ramp from the same starting gain.
  streamGainNow_ = target;
}

void AudioMixer::publishFeedback() {
  Feedback& fb = feedback_[back_];
  size_t sounding = 0;
  // Copies all slots, since the buffer being filled still holds an older report.
  for (size_t i = 0; i < kMaxVoices; ++i) fb.slots[i] = playheads_[i];
  if (current_)
    for (const PlannedVoice& v : current_->voices) {
      const Playhead& p = playheads_[v.slot];
      // The same test by which mixBlock skips a voice, so the count matches what is mixed.
      if (!((v.stopping && p.gain <= 0.f) || (v.oneShot && p.finished))) ++sounding;
    }
  fb.voiceCount = sounding;
  // The buffer that comes back may be one the main thread never read, so its fresh bit is removed
  // to leave a plain index.
  back_ =
      static_cast<uint8_t>(middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel) & ~kFresh);
}

void AudioMixer::mix(float* out, size_t frames) {
  // Taken once per call, so all blocks of a long request follow the same plan.
  takePlan();
  float peak = 0.f;
  for (size_t done = 0; done < frames;) {
    // A request for 10000 frames is mixed as 4096, 4096 and 1808.
    const size_t n = std::min(frames - done, kMaxBlockFrames);
    float* block = out + 2 * done;
    mixBlock(block, n);
    limiter_.process(block, n);  // the master bus: loud moments are turned down, not clipped
    for (size_t i = 0; i < 2 * n; ++i) {
      block[i] = std::clamp(block[i], -1.f, 1.f);
      peak = std::max(peak, std::fabs(block[i]));
    }
    done += n;
  }
  peak_.store(peak);
  publishFeedback();
}

}  // namespace platform
