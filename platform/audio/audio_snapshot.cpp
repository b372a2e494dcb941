/*
 * Turns the engine's audio sources into one MixSnapshot. The loop skips null or disabled sources,
 * works out clip state, gain and pan for the rest, and keeps those with something to play. Without
 * an AudioSystem the snapshot stays at its defaults.
 */
#include "platform/audio/audio_snapshot.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace platform {

MixSnapshot snapshotOf(engine::Engine& e) {
  MixSnapshot out;
  auto* sys = e.system<engine::AudioSystem>();
  if (!sys) return out;
  out.streamGain = sys->paused() ? 0.f : sys->masterVolume();
  out.frameSeconds = e.clock().unscaledDt();
  engine::AudioListener* listener = engine::AudioListener::main(e);
  for (const auto& ref : sys->sources()) {
    engine::AudioSource* s = ref.get();
    if (!s || !s->activeAndEnabled()) continue;
    const bool held = sys->paused() && !s->ignoreGlobalPause;
    SourceState st;
    // Slot in the high 32 bits, generation in the low: the same slot with another generation gives
    // another key.
    st.key = (static_cast<uint64_t>(ref.slot()) << 32) | ref.generation();
    st.playing = (s->isPlaying() || s->isPaused()) && (s->clip || s->engineVoice);
    if (st.playing) st.main = ClipState{s->clip, s->time(), 1.f, s->isPlaying() && !held};
    if (s->engineVoice) {
      st.synth = true;
      st.voice = *s->engineVoice;
      st.main.clip = nullptr;
    }
    st.loop = s->loop;
    st.pitch = s->pitch();
    st.gain = sys->gainOf(*s);
    if (s->spatialBlend > 0.f && listener) {
      const engine::vec3 d = s->transform().position() - listener->transform().position();
      const float dist = glm::length(d);
      const float minD = std::max(s->minDistance, 1e-3f);
      float att = dist <= minD ? 1.f : minD / dist;  // inverse-distance roll-off
      if (dist >= s->maxDistance) att = 0.f;
      const float blend = engine::clamp01(s->spatialBlend);
      // Blend fades between no roll-off and the full one: minDistance 2 and distance 8 give att
      // 0.25, and at blend 0.5 the gain is multiplied by 1 - 0.75 * 0.5 = 0.625.
      st.gain *= 1.f + (att - 1.f) * blend;
      if (dist > 1e-4f) st.pan = std::clamp(glm::dot(d / dist, listener->transform().right()), -1.f, 1.f) * blend;
    }
    for (const auto& v : s->oneShots()) st.oneShots.push_back(ClipState{v.clip, v.time, v.volumeScale, !held});
    if (!st.playing && st.oneShots.empty()) continue;
    out.sources.push_back(std::move(st));
  }
  return out;
}

}  // namespace platform
