// A drive killed with SIGKILL at any moment must leave a store that opens as it is and
// holds a continue point that adds up. Each run is the real `korvanta --headless` in the
// play scene with the throttle held (and the crash screen's continue tapped every second,
// so crashes into traffic cost a diamond instead of the drive), from an empty data folder.
//
// What the store must say after the kill, with n = "Driven" / 0.5 pieces paid for:
//   - "Driven" is a whole number of half kilometres, and "drived" (when present) equals it:
//     the drive started at 0, so the continue point is the distance driven;
//   - every piece adds 120 to "Budget" and 100 to "PointTotal"; a pass of award a adds a
//     to "Budget" and 2a to "PointTotal" (once itself, once through the road controller's
//     point counter); a radar fine takes 500 from both. With P the awards and R the fines:
//       Budget = 120 n + P - 500 R,   PointTotal = 100 n + 2 P - 500 R,
//     so 140 n - (2 Budget - PointTotal) = 500 R must be a whole number of fines (none
//     before 5 km, i.e. 10 pieces, where no radar stands) and P = 20 n - Budget +
//     PointTotal must not be negative;
//   - the trace announces a piece just before paying it, so n is the number of "road"
//     lines or one less; it reports a pass or a fine while paying it, so the awards and
//     fines in the store are those traced, give or take the one being paid.
// Kills come at random times (start-up, store creation, mid-drive) and right after a
// "road" line, when a piece is being paid.
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "support/run_binary.h"
#include "support/store_test_dir.h"

namespace {

using engine::store_test::integrityCheck;

using namespace std::chrono_literals;
using robustness::GameProcess;
using robustness::traceLines;
using testing_support::TempDir;

struct Kill {
  uint64_t seed;
  std::chrono::milliseconds after{0};  // kill this long after the start...
  int afterPiece = 0;                  // ...or this long after the "road" line of that piece
  std::chrono::microseconds spread{0};
};

std::string describe(const Kill& k) {
  std::ostringstream s;
  s << "seed " << k.seed << ", killed ";
  if (k.afterPiece > 0)
    s << k.spread.count() << " us after road line " << k.afterPiece;
  else
    s << "after " << k.after.count() << " ms";
  return s.str();
}

// Full throttle from the first frame, a tap on the continue button every second.
std::string driveScript() {
  std::string s = "0 key down up\n";
  for (int k = 1; k < 600; ++k)
    s += std::to_string(k * 60) + " touch down 1 795 375\n" + std::to_string(k * 60 + 2) + " touch up 1 795 375\n";
  return s;
}

// "road" lines so far, counting one still being written (the trace writes the line, then
// its newline), so a kill can follow the announcement as closely as possible.
int announced(const std::string& err) {
  int n = 0;
  for (size_t at = err.find(" road "); at != std::string::npos; at = err.find(" road ", at + 1)) ++n;
  return n;
}

bool anySetAside(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
  return false;
}

// The checks after one kill; `what` names the run in failure messages.
void checkStoreAfterKill(const std::string& dir, const std::string& trace, const std::string& what) {
  SCOPED_TRACE(what);
  const std::string file = dir + "/store.db";
  if (std::filesystem::exists(file)) {
    EXPECT_EQ(integrityCheck(file), "ok");
  }
  std::unique_ptr<engine::Store> store;
  {
    engine::LogCapture log;
    store = engine::Store::open(file);
    for (const auto& line : log.lines()) ADD_FAILURE() << "store log: " << line.text;
  }
  ASSERT_EQ(store->path(), file) << "the store fell back to memory";
  EXPECT_FALSE(anySetAside(dir)) << "the store file was set aside as corrupt";

  const float driven = store->getFloat("Driven");
  const double n = driven / 0.5;
  ASSERT_EQ(n, std::floor(n)) << "Driven " << driven << " is not a whole number of pieces";
  const int pieces = static_cast<int>(n);
  if (store->hasKey("drived")) {
    EXPECT_EQ(store->getFloat("drived"), driven) << "the continue point is not the distance driven";
  }
  const int budget = store->getInt("Budget");
  const int points = store->getInt("PointTotal");
  const std::string values = "Budget " + std::to_string(budget) + ", PointTotal " + std::to_string(points) +
                             ", pieces " + std::to_string(pieces);
  const int finedTimes500 = 140 * pieces - (2 * budget - points);
  ASSERT_TRUE(finedTimes500 >= 0 && finedTimes500 % 500 == 0) << values;
  const int fines = finedTimes500 / 500;
  const int awards = 20 * pieces - budget + points;
  EXPECT_GE(awards, 0) << values;
  if (pieces <= 10) {
    EXPECT_EQ(fines, 0) << values;
  }
  int tracedAwards = 0, lastAward = 0;
  for (const std::string& line : traceLines(trace, "pass")) {
    lastAward = std::stoi(line.substr(line.rfind(' ') + 1));
    tracedAwards += lastAward;
  }
  const int tracedFines = static_cast<int>(traceLines(trace, "radar").size());
  // The one being paid when the kill came: traced but not saved, or saved but not traced
  // (an award is at least 10, and no car here goes 500 km/h).
  const int unreported = awards - tracedAwards;
  EXPECT_TRUE(unreported == 0 || unreported == -lastAward || (unreported >= 10 && unreported <= 50))
      << values << "; " << tracedAwards << " in traced awards";
  EXPECT_LE(std::abs(fines - tracedFines), 1) << values << "; " << tracedFines << " traced fines";
  const int roadLines = static_cast<int>(traceLines(trace, "road").size());
  EXPECT_TRUE(pieces == roadLines || pieces == roadLines - 1)
      << pieces << " pieces paid, " << roadLines << " announced";
  if (pieces > 0) {
    for (const char* key : {"Budget", "PointTotal", "Driven"}) EXPECT_TRUE(store->hasKey(key)) << key;
  }
}

TEST(CrashSafety, KilledDrivesLeaveAConsistentStore) {
  TempDir work;
  work.write("drive.txt", driveScript());
  const std::string script = work.file("drive.txt");

  // Half at random times over start-up and the first seconds of driving, half right
  // after a piece was announced. The writes of one piece take some tens of microseconds,
  // so only a few percent of the second kind land among them: there are many of them.
  std::mt19937 rng(20240611);
  std::vector<Kill> kills;
  for (int i = 0; i < 90; ++i) {
    Kill k{static_cast<uint64_t>(1 + i)};
    if (i % 2 == 1) {
      k.afterPiece = std::uniform_int_distribution<int>(1, 4)(rng);
      k.spread = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150)(rng));
    } else {
      k.after = std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 2500)(rng));
    }
    kills.push_back(k);
  }

  struct Slot {
    Kill kill;
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<GameProcess> game;
  };
  constexpr size_t kParallel = 4;
  std::vector<Slot> running;
  size_t next = 0;
  int killedMidRun = 0;
  int piecesSeen = 0;
  auto finish = [&](Slot& s) {
    int status = s.game->finish();
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (killed) ++killedMidRun;
    // A run that ended by itself must have ended cleanly.
    if (!killed) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(s.kill) << "\n" << s.game->err();
    }
    piecesSeen += static_cast<int>(traceLines(s.game->err(), "road").size());
    checkStoreAfterKill(s.dir->path(), s.game->err(), describe(s.kill));
  };

  while (next < kills.size() || !running.empty()) {
    while (running.size() < kParallel && next < kills.size()) {
      Slot s{kills[next++], std::make_unique<TempDir>(), nullptr};
      s.game = std::make_unique<GameProcess>(std::vector<std::string>{
          "--headless", "--scene", "PlayScene", "--frames", "100000000", "--seed", std::to_string(s.kill.seed),
          "--data-dir", s.dir->path(), "--set", "Dias=i:30", "--input", script, "--trace"});
      running.push_back(std::move(s));
    }
    // While a run waits for its piece, spin instead of sleeping in poll: waking up takes
    // longer than the writes of a piece.
    bool armed = false;
    for (auto& s : running)
      armed = armed || (s.kill.afterPiece > 0 && announced(s.game->err()) >= s.kill.afterPiece - 1);
    std::vector<pollfd> fds;
    for (auto& s : running)
      if (s.game->errFd() >= 0) fds.push_back({s.game->errFd(), POLLIN, 0});
    poll(fds.data(), fds.size(), armed ? 0 : 2);
    if (armed) sched_yield();  // on a machine of few cores the games need them more
    for (size_t i = 0; i < running.size();) {
      Slot& s = running[i];
      bool open = s.game->drain();
      const auto now = std::chrono::steady_clock::now();
      bool due;
      if (s.kill.afterPiece > 0) {
        due = announced(s.game->err()) >= s.kill.afterPiece;
        if (due) {
          for (auto until = now + s.kill.spread; std::chrono::steady_clock::now() < until;) {}
        }
        due = due || now - s.game->started() > 20s;  // a drive that never gets there is still killed
      } else {
        due = now - s.game->started() >= s.kill.after;
      }
      if (due || !open) {
        s.game->sigkill();
        finish(s);
        running.erase(running.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }
  // The runs must really have been cut short, and most of them mid-drive.
  EXPECT_GE(killedMidRun, 80);
  EXPECT_GT(piecesSeen, 90) << "the drives hardly got going; the kills did not test paying for pieces";
}

}  // namespace
