#pragma once
// Pictures of given frames, asked for through the environment so tests and
// tools/screenshot.sh need no command-line option:
//   KORVANTA_SCREENSHOT_DIR=/tmp/shots  KORVANTA_SCREENSHOT_FRAMES=10,200,600
// saves <dir>/frame-000010.png (and so on) right after those frames are drawn. Frames
// count from 0 like the engine's clock.
#include <cstdint>
#include <set>
#include <string>

#include "engine/ui/image.h"

namespace platform {

struct ScreenshotPlan {
  std::string dir;
  std::set<uint64_t> frames;

  bool wants(uint64_t frame) const { return !dir.empty() && frames.count(frame) > 0; }
  std::string pathFor(uint64_t frame) const;

  // From the two variables; false with a message when they are unusable (a frame list
  // without a folder, a bad number, a folder that cannot be made).
  static bool fromEnvironment(ScreenshotPlan& out, std::string* error);
  static bool parse(const std::string& dir, const std::string& frames, ScreenshotPlan& out, std::string* error);
};

bool writePng(const std::string& path, const engine::Image& image, std::string* error);

}  // namespace platform
