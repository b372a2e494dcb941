#pragma once
// The command line of `korvanta`.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/device.h"

namespace app {

struct StoredSet {
  std::string key;
  char type = 'i';  // 'i', 'f' or 's'
  std::string value;
  int32_t i = 0;  // the value, parsed, for 'i'
  float f = 0;    // the value, parsed, for 'f'
};

struct Options {
  bool headless = false;
  bool fullScreen = false;
  std::optional<uint64_t> frames;  // stop after this many frames
  double dt = 1.0 / 60.0;          // fixed frame time of a headless run
  uint64_t seed = 1;
  bool seedGiven = false;
  std::string dataDir;  // "" = the per-app data folder
  std::string scene;    // start scene instead of the first of the build
  std::vector<StoredSet> sets;
  std::string inputFile;
  std::string recordFile;  // --record: what the player did, as an input script
  bool printStore = false;
  engine::DeviceFacts device;
  std::string settingsFile;
  bool trace = false;
  bool autopilot = false;      // the play scene drives itself
  bool waitDownloads = false;  // headless: each frame first waits for running downloads
  bool help = false;
};

// Parses argv; on a bad argument returns false with a one-line message.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
// Checks what parsing alone can't: the settings file and the input script can be read
// and parsed, and the start scene exists. Run before anything touches the data folder, so
// a rejected command line writes nothing. On failure a one-line message.
bool validateOptions(const Options& options, std::string& error);
std::string usage();
std::string defaultDataDir();

}  // namespace app
