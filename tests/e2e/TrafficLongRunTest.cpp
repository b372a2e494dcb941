// An hour of headless autopilot driving, with traffic and the headlight flash: traffic has
// to keep making way to the end. A traffic car asked to make way traces "lane" when it
// moves right and "blocked" when it refuses because its right-side sensor counts a car;
// a count that keeps cars which left the lane silently (a body switched off while making
// way) refuses more and more as the drive goes on.
#include <gtest/gtest.h>

#include <array>
#include <future>
#include <regex>
#include <sstream>
#include <string>

#include "support/run_binary.h"

using testing_support::runKorvanta;
using testing_support::TempDir;

namespace {

constexpr int kHour = 216000;  // frames at 60 per second
constexpr int kTenMinutes = 36000;

struct Window {
  int lanes = 0, blocked = 0;
};

struct Hour {
  Window first, last;
  int crashes = 0, errors = 0;
};

Hour readHour(const std::string& trace) {
  static const std::regex answer(R"(^(\d+) traffic (lane|blocked) \S.*$)");
  static const std::regex crash(R"(^\d+ log info (TrafficCar \d+|AccidentZone)$)");
  Hour h;
  std::istringstream in(trace);
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_match(line, m, answer)) {
      const int frame = std::stoi(m[1]);
      Window* w = frame < kTenMinutes ? &h.first : frame >= kHour - kTenMinutes ? &h.last : nullptr;
      if (w) ++(m[2] == "lane" ? w->lanes : w->blocked);
    } else if (std::regex_match(line, crash)) {
      ++h.crashes;
    } else if (line.find(" error ") != std::string::npos) {
      ++h.errors;
    }
  }
  return h;
}

TEST(TrafficLongRun, TrafficMakesWayInTheLastTenMinutesOfAnHourAsInTheFirst) {
  // The three drives run side by side: one after another they outlast the test's time
  // under the sanitizers or on a small machine.
  const std::array<const char*, 3> seeds{"1", "2", "3"};
  std::array<TempDir, 3> dirs;
  std::array<std::future<testing_support::RunResult>, 3> runs;
  for (size_t i = 0; i < seeds.size(); ++i)
    runs[i] = std::async(std::launch::async, [&, i] {
      return runKorvanta({"--headless", "--scene", "PlayScene", "--autopilot", "--seed", seeds[i], "--frames",
                          std::to_string(kHour), "--data-dir", dirs[i].path(), "--trace"},
                         280);
    });
  Window first, last;
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i]);
    const auto r = runs[i].get();
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    const Hour h = readHour(r.err);
    EXPECT_EQ(h.crashes, 0);
    EXPECT_EQ(h.errors, 0);
    // Every run has cars making way at its start, or it says nothing about the end.
    EXPECT_GE(h.first.lanes, 10);
    first.lanes += h.first.lanes, first.blocked += h.first.blocked;
    last.lanes += h.last.lanes, last.blocked += h.last.blocked;
  }
  // Over the three drives: about as many lane changes at the end as at the start, and
  // few refusals for a lane beside that is taken (a fair share of the answers, not most).
  EXPECT_GE(4 * last.lanes, 3 * first.lanes) << "first ten minutes " << first.lanes << ", last " << last.lanes;
  EXPECT_LE(4 * last.blocked, last.lanes + last.blocked)
      << "refused " << last.blocked << " of " << last.lanes + last.blocked;
  EXPECT_LE(4 * first.blocked, first.lanes + first.blocked);
}

}  // namespace
