// A player drives into a town: the game run as a player runs it (the shipped scenes, the
// gas key held from an input script), watched through the trace. The town is laid on the
// piece ahead before the city notice, and its far side when the notice comes up; driving
// through the sunset, the towns' rooms light one after another.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_binary.h"

using testing_support::runKorvanta;
using testing_support::TempDir;

namespace {

// "<word> <text>" of every trace line, in order.
std::vector<std::string> linesOf(const std::string& err) {
  std::vector<std::string> out;
  std::istringstream in(err);
  for (std::string l; std::getline(in, l);) {
    const size_t sp = l.find(' ');
    if (sp != std::string::npos && l[0] >= '0' && l[0] <= '9') out.push_back(l.substr(sp + 1));
  }
  return out;
}

size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) return i;
  return lines.size();
}

TEST(CityDrive, TheTownRisesAheadBeforeTheNoticeAndItsFarSideFollows) {
  struct Case {
    const char* resumeAt;  // stored "drived": the drive goes on half a kilometre past it
    const char* city;
    const char* centre;
    const char* farSide;
  };
  const Case cases[] = {
      {"f:9", "GEBZE", "town GEBZE centre 10", "town GEBZE far-side 10.5"},
      {"f:24", "IZMIT", "town IZMIT centre 25", "town IZMIT far-side 25.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.city);
    TempDir dir;
    dir.write("gas.txt", "10 key down up\n");
    auto r = runKorvanta({"--headless", "--scene", "PlayScene", "--frames", "1500", "--data-dir", dir.path(), "--set",
                          std::string("drived=") + c.resumeAt, "--input", dir.file("gas.txt"), "--trace"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = linesOf(r.err);
    const size_t centre = indexOf(lines, c.centre), notice = indexOf(lines, std::string("city ") + c.city),
                 farSide = indexOf(lines, c.farSide);
    ASSERT_LT(centre, lines.size()) << r.err;
    ASSERT_LT(notice, lines.size()) << r.err;
    ASSERT_LT(farSide, lines.size()) << r.err;
    EXPECT_LT(centre, notice);
    EXPECT_GT(farSide, notice);
    for (const std::string& l : lines) EXPECT_NE(l.rfind("error", 0), 0u) << l;
  }
}

TEST(CityDrive, DrivingThroughTheSunsetTheRoomsLightUpStepByStepAndTheNextTownIsPartlyLit) {
  TempDir dir;
  dir.write("gas.txt", "10 key down up\n");
  // From 16.5 km, through the sky's turn at 17.5, on to IZMIT at 25 with the autopilot.
  auto r = runKorvanta({"--headless", "--scene", "PlayScene", "--frames", "16000", "--data-dir", dir.path(), "--set",
                        "drived=f:16", "--autopilot", "--input", dir.file("gas.txt"), "--trace"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = linesOf(r.err);
  const size_t sunset = indexOf(lines, "sky sunset"), town = indexOf(lines, "town IZMIT centre 25"),
               notice = indexOf(lines, "city IZMIT");
  ASSERT_LT(notice, lines.size()) << r.err;
  std::vector<std::pair<size_t, int>> steps;  // where in the trace, and the percent
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("windows ", 0) == 0) steps.push_back({i, std::stoi(lines[i].substr(8))});
  ASSERT_GE(steps.size(), 3u) << r.err;
  EXPECT_GT(steps.front().first, sunset);  // none by day
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_GT(steps[i].second, steps[i - 1].second);
  // Some rooms were lit before the town came into sight, more came on after the notice.
  EXPECT_LT(steps.front().first, town);
  EXPECT_GT(steps.back().first, notice);
  for (const std::string& l : lines) EXPECT_NE(l.rfind("error", 0), 0u) << l;
}

}  // namespace
