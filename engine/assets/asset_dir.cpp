/*
 * Builds an ordered list of possible data folders from the executable's location and an
 * environment override, and settles on one for the life of the process. assetPath() goes through
 * assetDir(), whose function-local static runs the lookup on first use, so a later change to
 * KORVANTA_ASSETS has no effect. The folder test is passed into findAssetDir() as a function,
 * which keeps the search itself off the disk.
 */
#include "engine/assets/asset_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/log/log.h"

#ifndef KORVANTA_DATA_FROM_BIN
#define KORVANTA_DATA_FROM_BIN "../share/korvanta"
#endif

namespace engine {

namespace fs = std::filesystem;

std::string executableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return "";
  return exe.parent_path().string();
}

std::vector<std::string> assetDirCandidates(const std::string& exeDir, const char* overrideDir) {
  std::vector<std::string> out;
  if (overrideDir && *overrideDir) out.emplace_back(overrideDir);
  if (!exeDir.empty()) {
    out.push_back((fs::path(exeDir) / "assets").string());
    // Folds the ".." by text alone, without asking the disk: /opt/k/bin joined with
    // ../share/korvanta becomes /opt/k/share/korvanta.
    out.push_back((fs::path(exeDir) / KORVANTA_DATA_FROM_BIN).lexically_normal().string());
  }
  return out;
}

std::string findAssetDir(const std::vector<std::string>& candidates,
                         const std::function<bool(const std::string&)>& isDir) {
  for (const auto& c : candidates)
    if (isDir(c)) return c;
  // The list is empty only without both an executable folder and an override; then "assets" is
  // relative to the working directory.
  return candidates.empty() ? std::string("assets") : candidates.back();
}

const std::string& assetDir() {
  static const std::string dir = [] {
    const char* overrideDir = std::getenv("KORVANTA_ASSETS");
    const auto candidates = assetDirCandidates(executableDir(), overrideDir);
    auto isDir = [](const std::string& p) {
      std::error_code ec;
      return fs::is_directory(p, ec);
    };
    if (overrideDir && *overrideDir && !isDir(overrideDir))
      Log::warning(std::string("Assets: KORVANTA_ASSETS=") + overrideDir + " is not a folder; ignored");
    std::string found = findAssetDir(candidates, isDir);
    if (!isDir(found)) {
      std::string looked;
      for (const auto& c : candidates) looked += (looked.empty() ? "" : ", ") + c;
      Log::error("Assets: no data folder found (looked in " + looked + "; set KORVANTA_ASSETS)");
    }
    return found;
  }();
  return dir;
}

std::string assetPath(std::string_view relative) { return assetDir() + "/" + std::string(relative); }

}  // namespace engine
