// The one asset lookup: the override first, then next to the executable, then the
// installed data folder beside bin/; and the running suite finds the real data.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_dir.h"

namespace {

TEST(AssetDir, CandidatesInOrder) {
  struct Case {
    const char* exeDir;
    const char* overrideDir;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"/opt/k/bin", nullptr, {"/opt/k/bin/assets", "/opt/k/share/korvanta"}},
      {"/opt/k/bin", "", {"/opt/k/bin/assets", "/opt/k/share/korvanta"}},
      {"/opt/k/bin", "/src/assets", {"/src/assets", "/opt/k/bin/assets", "/opt/k/share/korvanta"}},
      {"/home/me/build", nullptr, {"/home/me/build/assets", "/home/me/share/korvanta"}},
      {"", "/src/assets", {"/src/assets"}},
      {"", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.exeDir) + " / " + (c.overrideDir ? c.overrideDir : "(unset)"));
    EXPECT_EQ(engine::assetDirCandidates(c.exeDir, c.overrideDir), c.want);
  }
}

TEST(AssetDir, FirstExistingCandidateWinsElseTheLast) {
  const std::vector<std::string> candidates = {"/src/assets", "/opt/k/bin/assets", "/opt/k/share/korvanta"};
  struct Case {
    std::set<std::string> existing;
    std::string want;
  };
  const Case cases[] = {
      {{"/src/assets", "/opt/k/bin/assets", "/opt/k/share/korvanta"}, "/src/assets"},
      {{"/opt/k/bin/assets", "/opt/k/share/korvanta"}, "/opt/k/bin/assets"},
      {{"/opt/k/share/korvanta"}, "/opt/k/share/korvanta"},
      {{}, "/opt/k/share/korvanta"},  // nothing there: the install's place, and an error logged by the caller
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    auto isDir = [&](const std::string& p) { return c.existing.count(p) > 0; };
    EXPECT_EQ(engine::findAssetDir(candidates, isDir), c.want);
  }
  EXPECT_EQ(engine::findAssetDir({}, [](const std::string&) { return true; }), "assets");
}

// The suite itself runs from the build tree: it finds the shipped data through the link
// beside its programs, or through KORVANTA_ASSETS when that is set.
TEST(AssetDir, TheRunningProgramFindsTheShippedData) {
  namespace fs = std::filesystem;
  EXPECT_FALSE(engine::executableDir().empty());
  EXPECT_TRUE(fs::is_regular_file(engine::assetPath("world/route.json"))) << engine::assetDir();
  EXPECT_TRUE(fs::is_regular_file(engine::assetPath("radio/stations.json"))) << engine::assetDir();
  EXPECT_TRUE(fs::is_regular_file(engine::assetPath("sprites/wheel.png"))) << engine::assetDir();
}

}  // namespace
