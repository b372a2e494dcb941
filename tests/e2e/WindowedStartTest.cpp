// The start of the whole game in a window (SDL's offscreen video, dummy audio), watched
// through its start-up timeline (KORVANTA_STARTUP_TIMES=1 on standard error): the splash
// is on screen before the sound device and the game controllers are started, and a start
// that ends at its first picture, however it ends, leaves a store the next start reads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/windowed_game.h"

namespace {

using testing_support::TempDir;

struct Mark {
  std::string name;
  double ms = 0.0;
  double mb = 0.0;
};

// The timeline's lines, "startup <ms> <MB> <name>", in the order written.
std::vector<Mark> timeline(const std::string& err) {
  std::vector<Mark> out;
  std::istringstream lines(err);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string head;
    Mark m;
    if (!(words >> head >> m.ms >> m.mb) || head != "startup") continue;
    std::getline(words >> std::ws, m.name);
    out.push_back(m);
  }
  return out;
}

class WindowedStart : public testing_support::WindowedGameTest {
 protected:
  void SetUp() override {
    WindowedGameTest::SetUp();
    if (IsSkipped()) return;
    env.set("KORVANTA_STARTUP_TIMES", "1");
  }
  TempDir dir;
};

TEST_F(WindowedStart, TheSplashIsOnScreenBeforeTheDevicesStart) {
  const auto r = testing_support::runKorvanta({"--frames", "5", "--data-dir", dir.file("data")}, 120);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<Mark> marks = timeline(r.err);
  std::map<std::string, size_t> at;
  for (size_t i = 0; i < marks.size(); ++i) at.emplace(marks[i].name, i);
  for (const char* name : {"main", "store", "sdl-init", "window", "context", "renderer", "built Splash", "first-frame",
                           "frame Splash", "audio", "pads", "quit", "exit"})
    ASSERT_TRUE(at.count(name)) << "no mark " << name << " in:\n" << r.err;

  // What the way to the first picture holds, in its order; the store is open before the
  // window, which takes its stored size and mode from it.
  const std::vector<std::string> before = {"main",    "store",    "sdl-init",     "window",
                                           "context", "renderer", "built Splash", "first-frame"};
  for (size_t i = 1; i < before.size(); ++i) {
    EXPECT_LT(at[before[i - 1]], at[before[i]]) << before[i - 1] << " after " << before[i];
    EXPECT_LE(marks[at[before[i - 1]]].ms, marks[at[before[i]]].ms) << before[i - 1] << " timed after " << before[i];
  }
  // What the splash does not need comes after it is on screen.
  for (const char* late : {"audio", "pads"}) EXPECT_GT(at[late], at["first-frame"]) << late;
  EXPECT_GT(at["exit"], at["quit"]);
  // Times since launch, and the window's memory (the GL driver) in the peak by then.
  EXPECT_GT(marks[at["main"]].ms, 0.0);
  EXPECT_GT(marks[at["first-frame"]].mb, marks[at["main"]].mb);
}

// A start ended at its first picture: the store still opens whole, with what that start
// wrote (the command line's value before the first frame, the splash's mark in it).
struct EarlyEnd {
  const char* name;
  std::vector<std::string> args;
  int signal;
  int exitCode;  // a close is a clean exit
};

TEST_F(WindowedStart, EndedAtTheFirstFrameTheStoreIsWhole) {
  const std::vector<EarlyEnd> ends = {
      {"the frame limit", {"--frames", "1"}, 0, 0},
      {"closed at the first picture", {}, SIGTERM, 0},
      {"killed at the first picture", {}, SIGKILL, 128 + SIGKILL},
  };
  for (const EarlyEnd& end : ends) {
    SCOPED_TRACE(end.name);
    TempDir data;
    std::vector<std::string> args = {"--data-dir", data.path(), "--set", "Budget=i:4321"};
    args.insert(args.end(), end.args.begin(), end.args.end());
    const auto r = testing_support::runKorvanta(args, 120, {"first-frame\n", end.signal});
    ASSERT_NE(r.err.find(" first-frame\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.exitCode, end.exitCode) << r.err;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(data.file("store.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    std::string check;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) += values[0] ? values[0] : "";
          return 0;
        },
        &check, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(check, "ok");

    const auto next =
        testing_support::runKorvanta({"--headless", "--frames", "0", "--data-dir", data.path(), "--print-store"}, 60);
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const auto stored = nlohmann::json::parse(next.lastLine(), nullptr, false);
    ASSERT_TRUE(stored.is_object()) << next.out;
    EXPECT_EQ(stored.value("Budget", 0), 4321);
    EXPECT_EQ(stored.value("Show_Ads", 0), 1);
  }
}

}  // namespace
