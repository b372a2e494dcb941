#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace platform {

MixSnapshot snapshotOf(engine::Engine& e) {
  MixSnapshot out;
  auto* sys = e.system<engine::AudioSystem>();
  if (!sys) return out;
  out.streamGain = sys->paused() ? 0.f : sys->masterVolume();
  engine::AudioListener* listener = engine::AudioListener::main(e);
  for (const auto& ref : sys->sources()) {
    engine::AudioSource* s = ref.get();
    if (!s || !s->activeAndEnabled()) continue;
    const bool held = sys->paused() && !s->ignoreGlobalPause;
    SourceState st;
    st.key = (static_cast<uint64_t>(ref.slot()) << 32) | ref.generation();
    st.playing = (s->isPlaying() || s->isPaused()) && s->clip;
    if (st.playing) st.main = ClipState{s->clip, s->time(), 1.f, s->isPlaying() && !held};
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
      st.gain *= 1.f + (att - 1.f) * blend;
      if (dist > 1e-4f) st.pan = std::clamp(glm::dot(d / dist, listener->transform().right()), -1.f, 1.f) * blend;
    }
    for (const auto& v : s->oneShots()) st.oneShots.push_back(ClipState{v.clip, v.time, v.volumeScale, !held});
    if (!st.playing && st.oneShots.empty()) continue;
    out.sources.push_back(std::move(st));
  }
  return out;
}

SdlAudio::SdlAudio() {
  int rate = kPreferredRate;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      engine::Log::warning(std::string("audio: no sound device (") + SDL_GetError() + "), playing silently");
      mixer_ = std::make_unique<AudioMixer>(rate);
      return;
    }
    ownsSubsystem_ = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kPreferredRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  // The mixer must exist before the callback can run; it is rebuilt below if the
  // device insists on another rate (before unpausing, so nothing has been pulled yet).
  mixer_ = std::make_unique<AudioMixer>(rate);
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    engine::Log::warning(std::string("audio: cannot open the sound device (") + SDL_GetError() +
                         "), playing silently");
    return;
  }
  if (have.freq != rate) mixer_ = std::make_unique<AudioMixer>(have.freq);
  engine::Log::info(std::string("audio: ") + SDL_GetCurrentAudioDriver() + " at " + std::to_string(have.freq) +
                    " Hz");
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::update(engine::Engine& e) { mixer_->update(snapshotOf(e)); }

void SdlAudio::callback(void* self, uint8_t* stream, int len) {
  auto* audio = static_cast<SdlAudio*>(self);
  audio->mixer_->mix(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (2 * sizeof(float)));
}

}  // namespace platform
