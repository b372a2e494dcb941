// The assembled game against other programs on its data folder: a second copy of the game
// started on the same folder, and a program holding the store's write lock while the game
// runs. The first game's progress survives the second; a held lock costs no frames and the
// game's writes reach the file once the lock is free.
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine/store/store.h"
#include "support/run_binary.h"

namespace {

using namespace std::chrono_literals;
using robustness::GameProcess;
using robustness::traceLines;
using testing_support::runKorvanta;
using testing_support::TempDir;
using Clock = std::chrono::steady_clock;

// Reads the game's standard error until a whole line holding `part` is in (true) or it
// ends / a generous minute passes (false).
bool waitFor(GameProcess& game, const std::string& part) {
  auto seen = [&] {
    const auto at = game.err().find(part);
    return at != std::string::npos && game.err().find('\n', at) != std::string::npos;
  };
  const auto giveUp = Clock::now() + 60s;
  while (!seen() && Clock::now() < giveUp) {
    pollfd fd{game.errFd(), POLLIN, 0};
    poll(&fd, 1, 100);
    if (!game.drain()) break;
  }
  return seen();
}

// The frame number of the first trace line that holds `part`, -1 if none.
long frameOf(const std::string& err, const std::string& part) {
  for (const auto& line : traceLines(err, "log"))
    if (line.find(part) != std::string::npos) return std::stol(line);
  return -1;
}

TEST(StoreContention, ASecondGameOnTheSameFolderNeverOverwritesTheFirst) {
  TempDir dir;
  GameProcess first({"--headless", "--scene", "MainMenu", "--data-dir", dir.path(), "--set", "Budget=i:5000", "--set",
                     "LName=s:first", "--trace"});
  ASSERT_TRUE(waitFor(first, " scene MainMenu")) << first.err();

  auto second = runKorvanta({"--headless", "--frames", "30", "--scene", "MainMenu", "--data-dir", dir.path(), "--set",
                             "Budget=i:1", "--set", "LName=s:second", "--trace", "--print-store"});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.err.find("in use by another running game"), std::string::npos) << second.err;
  // It shows the saved data it found; its own changes live for its session only.
  EXPECT_NE(second.lastLine().find("\"Car0\":1"), std::string::npos) << second.lastLine();

  first.sigkill();
  first.finish();
  auto store = engine::Store::open(dir.file("store.db"));
  EXPECT_EQ(store->getInt("Budget"), 5000);
  EXPECT_EQ(store->getString("LName"), "first");
}

TEST(StoreContention, ALockedStoreCostsTheGameNoFramesAndItsWritesArriveLater) {
  TempDir dir;
  {
    // A store from an earlier run, so the game starts on a file it knows.
    auto store = engine::Store::open(dir.file("store.db"));
    store->setInt("Dias", 7);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("store.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  // The menu's first run writes a dozen keys, each of which would wait out the lock.
  GameProcess game({"--headless", "--scene", "MainMenu", "--data-dir", dir.path(), "--trace"});
  ASSERT_TRUE(waitFor(game, "holding changes")) << game.err();
  const long heldAt = frameOf(game.err(), "holding changes");
  // Had a write waited out the lock, the game would still be stuck in the first run's
  // writes and no later frame could write them.
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  ASSERT_TRUE(waitFor(game, "held changes to")) << game.err();
  const long wroteAt = frameOf(game.err(), "held changes to");
  EXPECT_GT(wroteAt, heldAt);
  game.sigkill();
  game.finish();

  auto store = engine::Store::open(dir.file("store.db"));
  EXPECT_EQ(store->getInt("Dias"), 7);
  EXPECT_EQ(store->getInt("Car0"), 1);  // written by the first run while the file was locked
  EXPECT_TRUE(store->hasKey("Qual"));
}

}  // namespace
