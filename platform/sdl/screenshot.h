#pragma once
// Pictures of given frames, asked for through the environment so tests and
// tools/screenshot.sh need no command-line option:
//   KORVANTA_SCREENSHOT_DIR=/tmp/shots  KORVANTA_SCREENSHOT_FRAMES=10,200,600
// saves <dir>/frame-000010.png (and so on) right after those frames are drawn. Frames
// count from 0 like the engine's clock. Pictures at times of the run go to files named
// one by one (what a --screenshot-at SECONDS FILE option maps onto):
//   KORVANTA_SCREENSHOT_AT="2.5=/tmp/garage.png;12=/tmp/drive.png"
// each taken after the first frame that ends at or past that many seconds of real
// (unscaled) game time, the engine's clock().realTime().
#include <cstdint>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/image.h"

namespace platform {

struct ScreenshotPlan {
  struct Timed {
    double seconds = 0.0;
    std::string path;
    bool taken = false;
  };
  std::string dir;
  std::set<uint64_t> frames;
  std::vector<Timed> timed;  // in the order given

  bool wants(uint64_t frame) const { return !dir.empty() && frames.count(frame) > 0; }
  std::string pathFor(uint64_t frame) const;
  // The timed pictures due once `seconds` have passed, each handed out once.
  std::vector<std::string> dueAt(double seconds);
  // Parses KORVANTA_SCREENSHOT_AT's "SECONDS=FILE;SECONDS=FILE" into timed.
  bool parseTimed(const std::string& list, std::string* error);

  // From the two variables; false with a message when they are unusable (a frame list
  // without a folder, a bad number, a folder that cannot be made).
  static bool fromEnvironment(ScreenshotPlan& out, std::string* error);
  static bool parse(const std::string& dir, const std::string& frames, ScreenshotPlan& out, std::string* error);
};

bool writePng(const std::string& path, const engine::Image& image, std::string* error);

// The player's screenshot key (F12, Print) saves into the desktop's pictures folder.
using EnvLookup = std::function<const char*(const char*)>;
// The pictures folder: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of
// xdg-user-dirs' user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config), else ~/Pictures.
// A line that names the home folder itself means "none", as xdg-user-dirs has it.
std::string picturesFolder(const EnvLookup& env);
// "<folder>/Korvanta/korvanta-YYYY-MM-DD_HH-MM-SS.png" in local time, the folders made on
// the way; "-2", "-3", ... before ".png" when that name is taken. The file is created
// empty and exclusively, so no picture is ever written over. False with a message.
bool claimScreenshotFile(const std::string& picturesDir, std::time_t when, std::string* path, std::string* error);
// The picture into a file claimed that way; the file's path, or false with a message.
bool saveScreenshot(const engine::Image& image, const std::string& picturesDir, std::time_t when, std::string* path,
                    std::string* error);

}  // namespace platform
