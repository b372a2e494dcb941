#pragma once
// The headless sound device: nothing is heard, but it plays what a sound card would at
// the card's real pace. Radio streams started while it is installed are pulled on a
// thread of its own, so a station's buffer drains, and a stream that ends or stalls falls
// silent, at the same moments as in the window. The window uses it too when no sound
// device could be opened.
//
// Asked to listen (startCapture), it also mixes the game's sounds through the window's
// mixer, frame by frame as the frames' real time passes, and keeps what came out: what a
// player would have heard, for tests and for writing to a WAV file.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/platform.h"

namespace platform {

class AudioMixer;

class HeadlessAudio : public engine::AudioOutput {
 public:
  static constexpr int kSampleRate = 44100;

  // Installs itself as the radio's output (engine/radio/radio_stream.h); the last one
  // made is the one streams start on.
  HeadlessAudio();
  ~HeadlessAudio() override;
  HeadlessAudio(const HeadlessAudio&) = delete;
  HeadlessAudio& operator=(const HeadlessAudio&) = delete;

  // Sounds of the audio model: mixed only while capturing.
  void update(engine::Engine& engine) override;

  // From now on, each update mixes the frame's sound, up to maxSeconds of it.
  void startCapture(double maxSeconds = 120.0);
  void stopCapture();
  bool capturing() const { return capturing_; }
  // Interleaved stereo at kSampleRate since startCapture.
  const std::vector<float>& captured() const { return captured_; }
  // 16-bit PCM stereo; false when the file cannot be written.
  static bool writeWav(const std::string& path, const std::vector<float>& stereo, int sampleRate = kSampleRate);

  // Radio streams being played.
  size_t streamCount() const;

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;

  bool capturing_ = false;
  size_t captureLimit_ = 0;  // frames
  double captureCarry_ = 0.0;
  std::unique_ptr<AudioMixer> mixer_;
  std::vector<float> captured_;
};

}  // namespace platform
