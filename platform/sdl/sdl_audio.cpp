#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/radio/radio_stream.h"
#include "platform/audio/audio_snapshot.h"

namespace platform {

namespace {

// The radio's decoded PCM as one of the mixer's streams.
class RadioFeed : public AudioStream {
 public:
  explicit RadioFeed(std::shared_ptr<engine::RadioAudio> audio) : audio_(std::move(audio)) {}
  size_t readAudio(float* stereo, size_t frames) override { return audio_->readAudio(stereo, frames); }
  const engine::RadioAudio* source() const { return audio_.get(); }

 private:
  std::shared_ptr<engine::RadioAudio> audio_;
};

// Installed for the whole process: a stream remembers the output it started on and
// tells it when it stops, which may be after the device closed; then there is simply
// no mixer any more.
class RadioOutputHook : public engine::RadioOutput {
 public:
  static RadioOutputHook& get() {
    static RadioOutputHook* hook = new RadioOutputHook;  // never freed: see above
    return *hook;
  }
  void attach(AudioMixer* mixer) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_ = mixer;
    feeds_.clear();
  }
  int sampleRate() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return mixer_ ? mixer_->sampleRate() : SdlAudio::kPreferredRate;
  }
  void streamStarted(std::shared_ptr<engine::RadioAudio> audio) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!mixer_ || !audio) return;
    auto feed = std::make_shared<RadioFeed>(std::move(audio));
    mixer_->addStream(feed);
    feeds_.push_back(std::move(feed));
  }
  void streamStopped(const engine::RadioAudio* audio) override {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = feeds_.begin(); it != feeds_.end(); ++it)
      if ((*it)->source() == audio) {
        if (mixer_) mixer_->removeStream(it->get());
        feeds_.erase(it);
        return;
      }
  }

 private:
  mutable std::mutex mutex_;
  AudioMixer* mixer_ = nullptr;
  std::vector<std::shared_ptr<RadioFeed>> feeds_;
};

}  // namespace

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
    engine::Log::warning(std::string("audio: cannot open the sound device (") + SDL_GetError() + "), playing silently");
    return;
  }
  if (have.freq != rate) mixer_ = std::make_unique<AudioMixer>(have.freq);
  // Radio streams started from now on decode at our rate and are pulled by the mixer;
  // without a device the platform plays them on the headless device (headless_audio.h).
  RadioOutputHook::get().attach(mixer_.get());
  engine::setRadioOutput(&RadioOutputHook::get());
  engine::Log::info(std::string("audio: ") + SDL_GetCurrentAudioDriver() + " at " + std::to_string(have.freq) + " Hz");
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (device_) {
    SDL_CloseAudioDevice(device_);  // the callback has stopped once this returns
    RadioOutputHook::get().attach(nullptr);
    if (engine::radioOutput() == &RadioOutputHook::get()) engine::setRadioOutput(nullptr);
  }
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::update(engine::Engine& e) { mixer_->update(snapshotOf(e)); }

void SdlAudio::callback(void* self, uint8_t* stream, int len) {
  auto* audio = static_cast<SdlAudio*>(self);
  audio->mixer_->mix(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (2 * sizeof(float)));
}

}  // namespace platform
