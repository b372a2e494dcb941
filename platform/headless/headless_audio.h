#pragma once
// The headless sound device: nothing is heard, but it plays what a sound card would at
// the card's real pace. Radio streams started while it is installed are pulled on a
// thread of its own, so a station's buffer drains, and a stream that ends or stalls falls
// silent, at the same moments as in the window. The window uses it too when no sound
// device could be opened.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "engine/core/platform.h"

namespace platform {

class HeadlessAudio : public engine::AudioOutput {
 public:
  static constexpr int kSampleRate = 44100;

  // Installs itself as the radio's output (engine/radio/radio_stream.h); the last one
  // made is the one streams start on.
  HeadlessAudio();
  ~HeadlessAudio() override;
  HeadlessAudio(const HeadlessAudio&) = delete;
  HeadlessAudio& operator=(const HeadlessAudio&) = delete;

  void update(engine::Engine&) override {}  // sounds of the audio model: not heard

  // Radio streams being played.
  size_t streamCount() const;

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace platform
