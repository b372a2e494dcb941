#pragma once
// First-run choices made from the device's memory and processor count: the quality
// level with its effects, mirrors, hands and frame rate, the default radio stations, and
// the screen resolution.
#include <glm/vec2.hpp>

namespace engine {
class Engine;
struct DeviceFacts;
}  // namespace engine

namespace game {

class DeviceTuning {
 public:
  // Writes "Qual", "Bloom", "Mirror", "Hands" and the default "Radio" keys, sets the
  // platform quality level and possibly a 60 fps target.
  static void FirstRun(engine::Engine& e);
  // Applies and stores "Resx" / "Resy".
  static void FirstRunResolution(engine::Engine& e);
  // The resolution the first run picks for a device.
  static glm::ivec2 FirstRunSize(const engine::DeviceFacts& facts);
};

}  // namespace game
