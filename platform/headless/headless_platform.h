#pragma once
// The headless backend: no window, no input device, the null sound device
// (headless_audio.h). Every frame advances the same fixed step; links opened are traced,
// never launched; nothing is drawn or waited for. The window mode the game sets is kept
// and nothing more; the display is the device facts' screen, offering its own size and
// the common 16:9 sizes below it at 60 Hz; a screenshot asked for is answered with
// "no window".
#include <memory>
#include <string>

#include "engine/core/platform.h"
#include "platform/headless/headless_audio.h"

namespace platform {

class HeadlessPlatform : public engine::Platform {
 public:
  explicit HeadlessPlatform(double dt = 1.0 / 60.0);
  // Opened on the engine at once (benchmarks, tools that run frames themselves).
  explicit HeadlessPlatform(engine::Engine& engine);
  ~HeadlessPlatform() override;  // closes if still open
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  bool open(engine::Engine& engine, std::string& error) override;
  void close(engine::Engine& engine) override;
  double frameTime() override { return dt_; }
  bool pollEvents(engine::Engine&, double) override { return true; }
  engine::AudioOutput& audio() override { return *audio_; }
  HeadlessAudio& headlessAudio() { return *audio_; }
  void present(engine::Engine& engine) override;

 private:
  double dt_;
  std::unique_ptr<HeadlessAudio> audio_;
  engine::Engine* engine_ = nullptr;
};

}  // namespace platform
