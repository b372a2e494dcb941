// Extreme values the game accepts, carried through the assembled game: counters near the
// 32-bit limit, a device reporting absurd memory, notification ids at the end of their
// range. Each saturates or is refused; nothing wraps round to a negative number.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "engine/store/store.h"
#include "support/run_binary.h"

namespace {

using robustness::traceLines;
using testing_support::runKorvanta;
using testing_support::TempDir;

TEST(Overflow, SaturatingAddHoldsTheRange) {
  struct Case {
    int32_t value;
    int64_t delta;
    int32_t sum;
  };
  const Case cases[] = {
      {INT_MAX - 10, 120, INT_MAX},
      {INT_MAX, 1, INT_MAX},
      {INT_MIN, -500, INT_MIN},
      {INT_MIN + 5, -500, INT_MIN},
      {100, -500, -400},
      {0, INT64_MAX, INT_MAX},
      {0, INT64_MIN, INT_MIN},
      {INT_MAX, INT64_MIN, INT_MIN},
      {5, 0, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::addSaturated(c.value, c.delta), c.sum) << c.value << " + " << c.delta;
}

TEST(Overflow, CountersNearTheLimitStopThereDuringADrive) {
  TempDir dir;
  // The drive's first piece pays 120 and counts 100 points; the autopilot's first close
  // pass comes a few hundred frames later.
  const auto r = runKorvanta({"--headless", "--scene", "PlayScene", "--autopilot", "--frames", "1500", "--data-dir",
                              dir.path(), "--set", "Budget=i:2147483600", "--set", "PointTotal=i:2147483640", "--set",
                              "Pass=i:2147483647", "--trace", "--print-store"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_FALSE(traceLines(r.err, "road").empty());
  ASSERT_FALSE(traceLines(r.err, "pass").empty()) << "the drive made no close pass";
  const auto j = nlohmann::json::parse(r.lastLine());
  EXPECT_EQ(j["Budget"].get<int64_t>(), INT_MAX);
  EXPECT_EQ(j["PointTotal"].get<int64_t>(), INT_MAX);
  EXPECT_EQ(j["Pass"].get<int64_t>(), INT_MAX);
}

TEST(Overflow, HugeDeviceMemoryGetsTheHighestQuality) {
  struct Case {
    std::string memory, graphics;
  };
  const Case cases[] = {{"2147483647", "2147483647"}, {"2147483647", "1"}, {"4096", "2147483000"}};
  for (const auto& c : cases) {
    TempDir dir;
    const auto r =
        runKorvanta({"--headless", "--frames", "3", "--scene", "MainMenu", "--data-dir", dir.path(), "--device",
                     "memory=" + c.memory, "--device", "graphics-memory=" + c.graphics, "--print-store"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.lastLine());
    EXPECT_EQ(j["Qual"], 2) << c.memory << " + " << c.graphics;
    EXPECT_EQ(j["Mirror"], 1) << c.memory << " + " << c.graphics;
    EXPECT_EQ(j["Resx"], 1280) << c.memory << " + " << c.graphics;
  }
}

TEST(Overflow, NotificationIdsAtTheEndOfTheRangeNeverWrap) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("data"));
  // A saved state whose ids used up the range, with entries no int can hold.
  const nlohmann::json saved = {
      {"nextId", INT_MAX},
      {"pending",
       {{{"id", INT_MAX}, {"title", "last"}, {"fireTime", 4e9}},
        {{"id", 1}, {"title", "first"}, {"fireTime", 4e9}},
        {{"id", 99999999999LL}, {"title", "too big"}, {"fireTime", 4e9}},
        {{"id", -7}, {"title", "negative"}, {"fireTime", 4e9}}}},
      {"delivered", {{{"id", 2}, {"title", "old"}, {"fireTime", 1.0}}}},
  };
  dir.write("data/sdk_notifications.json", saved.dump());
  // Leaving the game twice schedules the return reminder twice.
  dir.write("focus.txt", "5 focus 0\n8 focus 1\n12 focus 0\n");
  // From the splash, where the reminder's component starts.
  const auto r = runKorvanta(
      {"--headless", "--frames", "20", "--data-dir", dir.file("data"), "--input", dir.file("focus.txt"), "--trace"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<long long> ids;
  for (const auto& line : traceLines(r.err, "notification")) {
    const auto at = line.find(" notification scheduled ");
    if (at != std::string::npos) ids.push_back(std::stoll(line.substr(at + 24)));
  }
  ASSERT_EQ(ids.size(), 2u) << r.err;
  for (long long id : ids) {
    EXPECT_GE(id, 1);
    EXPECT_LE(id, INT_MAX);
    EXPECT_NE(id, INT_MAX) << "reused the id of a pending notification";
  }
}

}  // namespace
