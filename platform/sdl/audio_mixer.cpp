/*
 * Mixes clip voices and pulled streams into one stereo block per mix call. update leaves the
 * latest snapshot under mutex_; the next mix takes it, and reconcile starts, adjusts, seeks or
 * fades voices to match. mixVoice then adds each voice to the block, the streams go on top, and
 * the sum is clamped. Voices and stream gains are also used outside the lock, so mix must stay on
 * one thread.
 */
#include "platform/sdl/audio_mixer.h"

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

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 44100) {}

// Replaces a snapshot that mix has not taken yet: after two updates between blocks, only the
// second counts.
void AudioMixer::update(MixSnapshot snapshot) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_ = std::move(snapshot);
  havePending_ = true;
}

void AudioMixer::addStream(std::shared_ptr<AudioStream> stream) {
  if (!stream) return;
  std::lock_guard<std::mutex> lock(mutex_);
  streams_.push_back(std::move(stream));
}

void AudioMixer::removeStream(const AudioStream* stream) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(streams_, [&](const std::shared_ptr<AudioStream>& s) { return s.get() == stream; });
}

size_t AudioMixer::voiceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return voiceCountShared_;
}

// Position counts clip frames, so the clip's own rate turns it into seconds, not the mixer's;
// pitch is already in how fast position moves.
double AudioMixer::seconds(const Voice& v) const {
  return v.clip && v.clip->sampleRate > 0 ? v.position / v.clip->sampleRate : 0.0;
}

// Matches voices to sources by key and clip. Voices left with seen false at the end have no
// counterpart in the snapshot and are played out or faded.
void AudioMixer::reconcile(const MixSnapshot& s) {
  for (Voice& v : voices_) v.seen = false;
  std::vector<uint64_t> present;
  present.reserve(s.sources.size());

  auto startVoice = [&](const SourceState& src, const ClipState& c, bool oneShot) {
    Voice v;
    v.key = src.key;
    v.oneShot = oneShot;
    v.clip = c.clip;
    v.position = std::max(0.0, c.time) * c.clip->sampleRate;
    v.volume = c.volume;
    v.targetGain = v.gain = src.gain * c.volume;  // a clip starts at its own start: no ramp
    v.pitch = src.pitch;
    v.pan = src.pan;
    v.loop = !oneShot && src.loop;
    v.advancing = c.advancing;
    // Marked seen at once, so a second one-shot of the same clip in this snapshot cannot match the
    // voice just started for the first.
    v.seen = true;
    voices_.push_back(std::move(v));
  };
  auto applySource = [](Voice& v, const SourceState& src, bool advancing) {
    v.targetGain = src.gain * v.volume;
    v.pitch = src.pitch;
    v.pan = src.pan;
    v.advancing = advancing;
  };

  for (const SourceState& src : s.sources) {
    present.push_back(src.key);
    if (src.playing && src.main.clip && src.main.clip->sampleRate > 0) {
      Voice* match = nullptr;
      for (Voice& v : voices_)
        if (!v.oneShot && !v.stopping && v.key == src.key && v.clip == src.main.clip) match = &v;
      if (!match) {
        startVoice(src, src.main, false);
      } else {
        double d = seconds(*match) - src.main.time;
        const double len = src.main.clip->lengthSeconds;
        // Measures the difference the short way round the loop: in a 2 s clip, ours at 1.95 and
        // the model at 0.05 differ by 1.9, which becomes -0.1, so passing the loop point causes no
        // jump.
        if (src.loop && len > 0.0) {
          d = std::fmod(d, len);
          if (d > len / 2) d -= len;
          if (d < -len / 2) d += len;
        }
        if (std::fabs(d) > kResyncSeconds) {
          match->position = src.main.time * src.main.clip->sampleRate;
          // A restarted clip may have run out here; without this reset mixVoice would keep it
          // silent.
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
      // The same source can play one clip several times over, so the time tells the copies apart,
      // and a voice already seen is not matched twice.
      for (Voice& v : voices_)
        if (v.oneShot && !v.seen && !v.stopping && v.key == src.key && v.clip == os.clip &&
            std::fabs(seconds(v) - os.time) < kResyncSeconds) {
          match = &v;
          break;
        }
      if (!match) {
        startVoice(src, os, true);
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
    // A stopping voice is never matched again: if the source plays the clip anew, a fresh voice
    // starts while this one fades.
    v.stopping = true;
    v.targetGain = 0.f;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.stopping && (v.finished || v.gain <= 0.f); });
  streamTarget_ = s.streamGain;
}

void AudioMixer::mixVoice(Voice& v, float* out, size_t frames) {
  const engine::AudioClip& clip = *v.clip;
  const size_t count = clip.frameCount();
  const int ch = clip.channels;
  // Clip frames per output frame: a 22050 Hz clip at pitch 2 on a 44100 Hz mixer gives 1.0.
  const double step = static_cast<double>(v.pitch) * clip.sampleRate / sampleRate_;
  // A paused voice still sounds while it fades, so the pause does not click.
  const float target = v.advancing ? v.targetGain : 0.f;
  // Pan only turns the far side down: 0.5 gives left 0.5 and right 1, and 0 leaves both at 1.
  const float l = std::min(1.f, 1.f - v.pan), r = std::min(1.f, 1.f + v.pan);
  const size_t ramp = std::min(frames, kRampFrames);
  const float start = v.gain;
  if (count == 0 || step <= 0.0 || (v.finished && !v.loop)) {
    // With nothing to play the gain still reaches its target, so a stopping voice falls to 0 and
    // mix can drop it.
    v.gain = target;
    return;
  }
  for (size_t i = 0; i < frames; ++i) {
    if (v.gain <= 0.f && target <= 0.f && i >= ramp) break;
    const float g = i < ramp ? start + (target - start) * static_cast<float>(i + 1) / static_cast<float>(ramp) : target;
    v.gain = g;
    const size_t i0 = static_cast<size_t>(v.position);
    if (i0 >= count) {
      v.finished = true;
      break;
    }
    const float frac = static_cast<float>(v.position - static_cast<double>(i0));
    size_t i1 = i0 + 1;
    const bool wrapNext = i1 >= count;
    if (wrapNext) i1 = 0;
    const float* s = clip.samples.data();
    // Linear interpolation between neighbouring frames. After the last one a loop blends into its
    // first frame, while a clip played once blends into silence.
    const float a0 = s[i0 * ch], b0 = (wrapNext && !v.loop) ? 0.f : s[i1 * ch];
    const float left = a0 + (b0 - a0) * frac;
    float right = left;
    if (ch > 1) {
      const float a1 = s[i0 * ch + 1], b1 = (wrapNext && !v.loop) ? 0.f : s[i1 * ch + 1];
      right = a1 + (b1 - a1) * frac;
    }
    out[2 * i] += left * g * l;
    out[2 * i + 1] += right * g * r;
    if (v.advancing || g > 0.f) v.position += step;
    if (v.position >= static_cast<double>(count)) {
      if (v.loop) {
        // Keeps the overshoot so the loop stays in time: position 1000.5 in a 1000-frame clip
        // becomes 0.5.
        v.position = std::fmod(v.position, static_cast<double>(count));
      } else {
        v.finished = true;
        break;
      }
    }
  }
  v.gain = target;
}

void AudioMixer::mix(float* out, size_t frames) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (havePending_) {
      reconcile(pending_);
      pending_ = MixSnapshot{};
      havePending_ = false;
    }
    // The copied shared_ptrs keep each stream alive while it is read without the lock; one removed
    // meanwhile may still sound in this block.
    streamsLocal_ = streams_;
  }
  std::fill(out, out + 2 * frames, 0.f);
  for (Voice& v : voices_) mixVoice(v, out, frames);
  // A finished voice that is not a one-shot stays, so reconcile still finds it while the model
  // reports it playing and does not start the clip again.
  std::erase_if(voices_, [](const Voice& v) {
    return (v.stopping && v.gain <= 0.f) || (v.oneShot && v.finished);
  });

  if (!streamsLocal_.empty()) {
    scratch_.resize(2 * frames);
    const size_t ramp = std::min(frames, kRampFrames);
    for (const auto& stream : streamsLocal_) {
      const size_t got = std::min(frames, stream->readAudio(scratch_.data(), frames));
      for (size_t i = 0; i < got; ++i) {
        const float g = i < ramp ? streamGain_ + (streamTarget_ - streamGain_) * static_cast<float>(i + 1) /
                                                     static_cast<float>(ramp)
                                 : streamTarget_;
        out[2 * i] += scratch_[2 * i] * g;
        out[2 * i + 1] += scratch_[2 * i + 1] * g;
      }
    }
  }
  // Set after the loop, so every stream in the block ramps from the same gain.
  streamGain_ = streamTarget_;
  streamsLocal_.clear();

  float peak = 0.f;
  for (size_t i = 0; i < 2 * frames; ++i) {
    out[i] = std::clamp(out[i], -1.f, 1.f);
    peak = std::max(peak, std::fabs(out[i]));
  }
  peak_.store(peak);
  std::lock_guard<std::mutex> lock(mutex_);
  // voiceCount reads this copy under the lock, since other threads must not touch voices_.
  voiceCountShared_ = voices_.size();
}

}  // namespace platform
