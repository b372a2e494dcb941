#pragma once
// The headless backend: no window, no audio device. Links opened are recorded (and
// traced), never launched; frames are paced by the caller's fixed step.
namespace engine {
class Engine;
}

namespace platform {

class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(engine::Engine& engine);
  ~HeadlessPlatform();

 private:
  engine::Engine& engine_;
};

}  // namespace platform
