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
      {"", "10"},                  // frames without a folder
      {dir.path(), "10,,20"},      // an empty item
      {dir.path(), "ten"},         // not a number
      {dir.path(), "-5"},          // not a frame
      {dir.file("file/sub"), "1"}, // the folder cannot be made
  };
  for (const auto& [d, f] : cases) {
    ScreenshotPlan p;
    std::string error;
    EXPECT_FALSE(ScreenshotPlan::parse(d, f, p, &error)) << d << " " << f;
    EXPECT_FALSE(error.empty());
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
