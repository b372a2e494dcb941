// A game killed mid-save must lose nothing it finished saving and leave a readable file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "engine/log/log.h"
#include "engine/store/store.h"
#include "support/store_test_dir.h"

namespace engine {
namespace {

using store_test::integrityCheck;
using StoreKill = store_test::StoreDirTest;

int32_t valueFor(int round, int32_t i) { return i * 7919 - round * 1000003; }

// Child side: sets keys forever, reporting on the pipe how many rounds of sets are done.
[[noreturn]] void setKeysUntilKilled(const std::string& path, int round, int reportFd) {
  Log::setConsole(false);
  auto store = Store::open(path);
  // Built in steps: g++ 12 -O2 warns falsely (-Wrestrict) on "literal" + std::string.
  std::string prefix = "r";
  prefix += std::to_string(round);
  prefix += '/';
  for (int32_t i = 0; i < 10'000'000; ++i) {
    store->setInt(prefix + "int/" + std::to_string(i), valueFor(round, i));
    if (i % 3 == 0) store->setFloat(prefix + "float/" + std::to_string(i), static_cast<float>(i) / 3.0f);
    store->setString(prefix + "last", std::to_string(i));
    int32_t done = i + 1;
    if (write(reportFd, &done, sizeof done) != sizeof done) _exit(2);
  }
  _exit(0);
}

TEST_F(StoreKill, KilledWhileSettingLosesNothingCompleted) {
  std::random_device seedSource;
  const unsigned seed = seedSource();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayMs(0, 120);

  constexpr int kRounds = 6;
  int32_t completed[kRounds] = {};
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      setKeysUntilKilled(path_, round, fds[1]);
    }
    close(fds[1]);
    // Wait for the first finished set so the kill lands inside the loop.
    int32_t done = 0;
    ASSERT_EQ(read(fds[0], &done, sizeof done), static_cast<ssize_t>(sizeof done));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself";
    int32_t report = 0;
    while (read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) done = report;
    close(fds[0]);
    completed[round] = done;

    ASSERT_EQ(integrityCheck(path_), "ok") << "after round " << round;
    LogCapture log;
    auto store = Store::open(path_);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    // Every round so far, not just this one: later crashes must not damage earlier saves.
    for (int r = 0; r <= round; ++r) {
      SCOPED_TRACE("round " + std::to_string(r) + ", completed " + std::to_string(completed[r]));
      const std::string prefix = "r" + std::to_string(r) + "/";
      int missing = 0;
      for (int32_t i = 0; i < completed[r]; ++i) {
        const std::string key = prefix + "int/" + std::to_string(i);
        if (store->getInt(key) != valueFor(r, i) || !store->hasKey(key)) ++missing;
        if (i % 3 == 0 && store->getFloat(prefix + "float/" + std::to_string(i)) != static_cast<float>(i) / 3.0f) {
          ++missing;
        }
      }
      EXPECT_EQ(missing, 0);
      // The set in flight at the kill may or may not have landed; nothing beyond it.
      EXPECT_FALSE(store->hasKey(prefix + "int/" + std::to_string(completed[r] + 1)));
      const std::string last = store->getString(prefix + "last");
      EXPECT_TRUE(last == std::to_string(completed[r] - 1) || last == std::to_string(completed[r])) << last;
    }
  }
  EXPECT_TRUE(filesStartingWith("store.db.corrupt").empty());
}

}  // namespace
}  // namespace engine
