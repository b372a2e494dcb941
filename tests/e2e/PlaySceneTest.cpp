// Whole-program runs of the play scene, headless.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/run_binary.h"

using testing_support::runKorvanta;
using testing_support::TempDir;

namespace {

int countLines(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(PlayScene, ANewDriveIsPaidOnceBeforeTheCarMoves) {
  TempDir dir;
  auto r =
      runKorvanta({"--headless", "--scene", "PlayScene", "--frames", "2", "--data-dir", dir.path(), "--print-store"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto j = nlohmann::json::parse(r.lastLine());
  EXPECT_EQ(j["Budget"], 120);
  EXPECT_EQ(j["PointTotal"], 100);
  EXPECT_EQ(j["Driven"], 0.5);
  EXPECT_EQ(j["drived"], 0.5);
}

TEST(PlayScene, DrivingOnThrottleAdvancesTheChainAndKeepsTheStoreConsistent) {
  TempDir dir;
  // Full throttle, and a tap every second where the crash screen's continue button sits
  // (on a 1920x1080 screen), so crashes into traffic cost a diamond instead of the drive.
  std::string script = "0 key down up\n";
  for (int k = 1; k < 90; ++k)
    script += std::to_string(k * 60) + " touch down 1 795 375\n" + std::to_string(k * 60 + 2) + " touch up 1 795 375\n";
  dir.write("gas.txt", script);
  auto r = runKorvanta({"--headless", "--scene", "PlayScene", "--frames", "5400", "--seed", "3", "--data-dir",
                        dir.path(), "--set", "Dias=i:30", "--input", dir.file("gas.txt"), "--trace", "--print-store"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto j = nlohmann::json::parse(r.lastLine());
  const int pieces = countLines(r.err, " road ");
  ASSERT_GE(pieces, 3) << r.err;
  // Every piece paid 0.5 km, 120 and 100 points; a crash screen still open at the end has
  // taken the continue point away.
  EXPECT_EQ(j["Driven"].get<double>(), 0.5 * pieces);
  EXPECT_GE(j["Budget"].get<int>(), 120 * pieces);
  EXPECT_GE(j["PointTotal"].get<int>(), 100 * pieces);
  if (j.contains("drived")) {
    EXPECT_EQ(j["drived"].get<double>(), 0.5 * pieces);
  }
  EXPECT_EQ(r.err.find(" error "), std::string::npos) << r.err;
}

TEST(PlayScene, AResumedDriveStartsHalfAKilometrePastItsPoint) {
  TempDir dir;
  auto r = runKorvanta({"--headless", "--scene", "PlayScene", "--frames", "2", "--data-dir", dir.path(), "--set",
                        "drived=f:12.5", "--print-store"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.lastLine())["drived"], 13.0);
}

}  // namespace
