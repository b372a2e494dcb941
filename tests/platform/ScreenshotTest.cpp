#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/screenshot.h"
#include "support/run_binary.h"

namespace platform_test {
namespace {

using platform::ScreenshotPlan;

TEST(ScreenshotPlanTest, FramesFromTheListIntoTheFolder) {
  testing_support::TempDir dir;
  ScreenshotPlan p;
  std::string error;
  ASSERT_TRUE(ScreenshotPlan::parse(dir.file("shots/new"), "600,10,200", p, &error)) << error;
  EXPECT_EQ(p.frames, (std::set<uint64_t>{10, 200, 600}));
  EXPECT_TRUE(p.wants(200));
  EXPECT_FALSE(p.wants(201));
  EXPECT_EQ(p.pathFor(10), dir.file("shots/new/frame-000010.png"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("shots/new")));  // made on the way
  // Nothing asked: nothing wanted, no folder needed.
  ASSERT_TRUE(ScreenshotPlan::parse("", "", p, &error));
  EXPECT_FALSE(p.wants(0));
}

TEST(ScreenshotPlanTest, UnusableSettingsAreRefused) {
  testing_support::TempDir dir;
  dir.write("file", "x");
  const std::pair<std::string, std::string> cases[] = {
      {"", "10"},                   // frames without a folder
      {dir.path(), "10,,20"},       // an empty item
      {dir.path(), "ten"},          // not a number
      {dir.path(), "-5"},           // not a frame
      {dir.file("file/sub"), "1"},  // the folder cannot be made
  };
  for (const auto& [d, f] : cases) {
    ScreenshotPlan p;
    std::string error;
    EXPECT_FALSE(ScreenshotPlan::parse(d, f, p, &error)) << d << " " << f;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ScreenshotPlanTest, TimedPicturesAreHandedOutOnceWhenDue) {
  testing_support::TempDir dir;
  ScreenshotPlan p;
  std::string error;
  ASSERT_TRUE(p.parseTimed("2.5=" + dir.file("a/garage.png") + ";0.5=" + dir.file("splash.png") + ";", &error))
      << error;
  ASSERT_EQ(p.timed.size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("a")));
  EXPECT_TRUE(p.dueAt(0.1).empty());
  EXPECT_EQ(p.dueAt(0.6), std::vector<std::string>{dir.file("splash.png")});
  EXPECT_TRUE(p.dueAt(1.0).empty());
  EXPECT_EQ(p.dueAt(9.0), std::vector<std::string>{dir.file("a/garage.png")});
  EXPECT_TRUE(p.dueAt(10.0).empty());
  for (const char* bad : {"2.5", "x=/tmp/a.png", "-1=/tmp/a.png", "3=", "2.5s=/tmp/a.png"}) {
    EXPECT_FALSE(p.parseTimed(bad, &error)) << bad;
    EXPECT_NE(error.find("KORVANTA_SCREENSHOT_AT"), std::string::npos);
  }
}

TEST(WritePng, WritesAFileAndRefusesNothing) {
  testing_support::TempDir dir;
  engine::Image img(3, 2);
  std::string error;
  EXPECT_TRUE(platform::writePng(dir.file("a.png"), img, &error)) << error;
  std::ifstream f(dir.file("a.png"), std::ios::binary);
  char sig[4] = {};
  f.read(sig, 4);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  EXPECT_FALSE(platform::writePng(dir.file("b.png"), engine::Image(), &error));
  EXPECT_FALSE(platform::writePng(dir.file("no/such/dir/c.png"), img, &error));
}

}  // namespace
}  // namespace platform_test
