#pragma once
// Where the game's data files (world, radio stations, sprites, service configs) are.
// One lookup for every part of the game, so a build tree, an installed copy and a copy
// moved to another prefix all find them the same way, without a path baked in at build
// time. In order:
//   1. $KORVANTA_ASSETS, when set and not empty (development: point a binary at a
//      source tree's assets/);
//   2. <folder of the executable>/assets (a build tree: the build links it there);
//   3. <folder of the executable>/<KORVANTA_DATA_FROM_BIN> (an install:
//      <prefix>/bin/../share/korvanta).
// When none exists, the last candidate is returned and one error is logged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The asset folder, looked up once per process.
const std::string& assetDir();

// assetDir() + "/" + relative.
std::string assetPath(std::string_view relative);

// The folder of the running executable ("" when the system does not say).
std::string executableDir();

// The lookup itself, for tests: the candidates in order for an executable in exeDir and
// an override value (nullptr or "" for none), and the first one isDir accepts.
std::vector<std::string> assetDirCandidates(const std::string& exeDir, const char* overrideDir);
std::string findAssetDir(const std::vector<std::string>& candidates,
                         const std::function<bool(const std::string&)>& isDir);

}  // namespace engine
