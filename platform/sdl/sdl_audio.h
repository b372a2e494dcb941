#pragma once
// The sound device: SDL2 audio with our mixer in its callback. Without a usable device
// (no sound card, a failing driver) the game carries on silently after one log line, and
// the window platform plays the radio on the headless device instead.
// With one, it installs itself as the radio's output (engine/radio/radio_stream.h):
// every RadioStream started while the device is open decodes at the mixer's rate and is
// mixed as one of its streams, at the master volume and silent in the global pause.
#include <cstdint>
#include <memory>

#include "engine/core/platform.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_snapshot.h"

namespace engine {
class Engine;
}

namespace platform {

class SdlAudio : public engine::AudioOutput {
 public:
  static constexpr int kPreferredRate = 44100;

  // Opens the default output device (SDL_AUDIODRIVER picks the driver).
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool ok() const { return device_ != 0; }
  // Always there, device or not, so streams can be attached either way.
  AudioMixer& mixer() { return *mixer_; }
  // Once per frame on the main thread, after the frame ran.
  void update(engine::Engine& engine) override;

 private:
  static void callback(void* self, uint8_t* stream, int len);

  uint32_t device_ = 0;
  bool ownsSubsystem_ = false;
  std::unique_ptr<AudioMixer> mixer_;
};

}  // namespace platform
