// Whole-program drives of the headless autopilot through traffic: it has to get through
// without a crash, overtake at speed, stay under the radars' limit, and the store has to
// agree with what the trace says happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_binary.h"

using testing_support::runKorvanta;
using testing_support::TempDir;

namespace {

// What a drive's trace says happened ("<frame> <word> <text>" lines), in order.
struct Drive {
  std::vector<std::string> events;   // "road", "pass <award>", "radar"
  std::vector<std::string> crashes;  // names of what the car ran into
  std::vector<std::string> errors;
  int pieces = 0;
  int awards = 0;  // their sum
  int topAward = 0;
  int fines = 0;
};

Drive readTrace(const std::string& trace) {
  static const std::regex road(R"(^\d+ road \S+$)");
  static const std::regex pass(R"(^\d+ pass (\d+)$)");
  static const std::regex radar(R"(^\d+ radar \S+$)");
  // The crash handler logs the other object's name.
  static const std::regex crash(R"(^\d+ log info (TrafficCar \d+|AccidentZone)$)");
  static const std::regex error(R"(^\d+ error .*$)");
  Drive d;
  std::istringstream in(trace);
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_match(line, road)) {
      ++d.pieces;
      d.events.push_back("road");
    } else if (std::regex_match(line, m, pass)) {
      d.awards += std::stoi(m[1]);
      d.topAward = std::max(d.topAward, std::stoi(m[1]));
      d.events.push_back("pass " + m[1].str());
    } else if (std::regex_match(line, radar)) {
      ++d.fines;
      d.events.push_back("radar");
    } else if (std::regex_match(line, m, crash)) {
      d.crashes.push_back(m[1]);
    } else if (std::regex_match(line, error)) {
      d.errors.push_back(line);
    }
  }
  return d;
}

// The money a fresh drive should have: 120 per piece, each pass award, minus 500 per radar
// fine with the purse never below 0.
int budgetOf(const Drive& d) {
  int budget = 0;
  for (const std::string& e : d.events) {
    if (e == "road")
      budget += 120;
    else if (e == "radar")
      budget = std::max(0, budget - 500);
    else
      budget += std::stoi(e.substr(5));
  }
  return budget;
}

TEST(AutopilotDrive, GetsThroughTrafficOvertakingAtSpeedAndTheStoreAgreesWithTheTrace) {
  TempDir dir;
  // Three minutes; on this seed a car that kept to its lane would run into an accident
  // scene within them.
  auto r = runKorvanta({"--headless", "--scene", "PlayScene", "--autopilot", "--seed", "42", "--frames", "10800",
                        "--data-dir", dir.path(), "--trace", "--print-store"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Drive d = readTrace(r.err);
  const auto store = nlohmann::json::parse(r.lastLine());

  EXPECT_TRUE(d.crashes.empty()) << "ran into " << d.crashes.front();
  EXPECT_TRUE(d.errors.empty()) << d.errors.front();
  EXPECT_TRUE(store.contains("drived")) << "a crash screen took the drive away";

  // Three minutes at cruising speed are about 5.5 km; traffic may hold the car up a little.
  const double km = store.value("Driven", 0.0);
  EXPECT_GE(km, 4.5);
  EXPECT_EQ(km, 0.5 * d.pieces);

  // Overtaking: cars were passed, and passes paid (only above 100 km/h).
  EXPECT_GE(store.value("Pass", 0), 1);
  EXPECT_GT(d.awards, 0);
  // Cruising stays under the radars' limit (125 km/h): no fines, and no pass paid as
  // much as a drive at 130 km/h or more pays (an award is a tenth of the speed).
  EXPECT_EQ(d.fines, 0);
  EXPECT_LE(d.topAward, 12);

  // Pass awards reach the points twice: once from the collector, once through the road
  // controller's total.
  EXPECT_EQ(store.value("PointTotal", 0), 100 * d.pieces + 2 * d.awards - 500 * d.fines);
  EXPECT_EQ(store.value("Budget", 0), budgetOf(d));
}

}  // namespace
