// The store against a machine that gets in its way: another program holding the file's
// lock, a file that can't be opened or written, rows that don't fit their type. Saved data
// is never thrown away for any of these, and the frame loop never waits out a lock.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/store.h"
#include "support/store_test_dir.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using store_test::execSql;
using store_test::readFile;
using store_test::StoreDirTest;
using Clock = std::chrono::steady_clock;

// A second connection to the file, the way another program (a backup tool, a second
// copy of SQLite) would hold it.
class OtherConnection {
 public:
  explicit OtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~OtherConnection() { sqlite3_close(db_); }
  std::string exec(const std::string& sql) {
    char* err = nullptr;
    std::string error;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) error = err ? err : "?";
    sqlite3_free(err);
    return error;
  }
  // The value column of one key as text, "absent" if there is none.
  std::string value(const std::string& key) {
    sqlite3_stmt* stmt = nullptr;
    std::string out = "absent";
    sqlite3_prepare_v2(db_, "SELECT CAST(value AS TEXT) FROM kv WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Ticks the store like the frame loop until it has nothing held (or a generous while).
bool tickUntilWritten(Store& store) {
  const auto giveUp = Clock::now() + 20s;
  while (store.heldChanges() > 0 && Clock::now() < giveUp) {
    store.tick();
    std::this_thread::sleep_for(16ms);
  }
  return store.heldChanges() == 0;
}

bool logged(const LogCapture& log, const std::string& part) {
  for (const auto& line : log.lines())
    if (line.text.find(part) != std::string::npos) return true;
  return false;
}

using StoreFaults = StoreDirTest;

TEST_F(StoreFaults, ALockedFileHoldsWritesAndWritesThemOnceFree) {
  auto store = Store::open(path_);
  store->setInt("Budget", 100);
  store->setString("LName", "MainMenu");
  OtherConnection other(path_);
  ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");  // the write lock, held

  LogCapture log;
  // A drive's worth of writes: with a wait of seconds per statement this would take
  // minutes; the bound is only there to fail such a run in reasonable time.
  const auto began = Clock::now();
  for (int piece = 1; piece <= 30; ++piece) {
    store->setInt("Budget", 100 + 120 * piece);
    store->setFloat("drived", 0.5f * static_cast<float>(piece));
    store->tick();
  }
  {
    StoreBatch batch(*store);
    store->setInt("Dias", 3);
    store->setInt("Car4", 1);
  }
  store->deleteKey("LName");
  EXPECT_LT(Clock::now() - began, 20s);

  // Reads see the held values; the file doesn't have them yet.
  EXPECT_EQ(store->getInt("Budget"), 100 + 120 * 30);
  EXPECT_EQ(store->getFloat("drived"), 15.f);
  EXPECT_EQ(store->getInt("Dias"), 3);
  EXPECT_FALSE(store->hasKey("LName"));
  EXPECT_GT(store->heldChanges(), 0u);
  EXPECT_TRUE(logged(log, "holding changes")) << "no log line about the held changes";
  EXPECT_EQ(other.value("Budget"), "100");
  EXPECT_EQ(other.value("Dias"), "absent");

  ASSERT_EQ(other.exec("COMMIT"), "");
  ASSERT_TRUE(tickUntilWritten(*store));
  EXPECT_EQ(other.value("Budget"), std::to_string(100 + 120 * 30));
  EXPECT_EQ(other.value("Dias"), "3");
  EXPECT_EQ(other.value("Car4"), "1");
  EXPECT_EQ(other.value("LName"), "absent");
  EXPECT_EQ(other.value("drived"), "15.0");

  // Back to writing straight through.
  store->setInt("Pass", 7);
  EXPECT_EQ(store->heldChanges(), 0u);
  EXPECT_EQ(other.value("Pass"), "7");
}

TEST_F(StoreFaults, HeldWritesReachTheFileAtExit) {
  auto store = Store::open(path_);
  store->setInt("Budget", 1);
  {
    OtherConnection other(path_);
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
    store->setInt("Budget", 2);
    EXPECT_EQ(store->heldChanges(), 1u);
  }  // the other program lets go; the game quits before its next retry
  store.reset();
  EXPECT_EQ(Store::open(path_)->getInt("Budget"), 2);
}

TEST_F(StoreFaults, ALockHeldAtStartIsWaitedOutLaterNotSetAside) {
  {
    auto store = Store::open(path_);
    for (int i = 0; i < 40; ++i) store->setInt("key" + std::to_string(i), i);
  }
  const std::string before = readFile(path_);
  auto holder = std::make_unique<OtherConnection>(path_);
  // Exclusive locking keeps every other connection out, readers too.
  ASSERT_EQ(holder->exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM kv;"), "");

  LogCapture log;
  auto store = Store::open(path_);
  EXPECT_TRUE(store->path().empty());
  EXPECT_TRUE(filesStartingWith("store.db.corrupt").empty());
  EXPECT_TRUE(logged(log, "retr")) << "no log line about retrying";
  // The drive that follows.
  store->setInt("Budget", 5000);
  store->deleteKey("key3");

  ASSERT_EQ(holder->exec("COMMIT"), "");
  holder.reset();
  ASSERT_TRUE(tickUntilWritten(*store));
  EXPECT_EQ(store->path(), path_);
  // The file's own values are back, with the session's changes on top.
  EXPECT_EQ(store->getInt("key39"), 39);
  EXPECT_FALSE(store->hasKey("key3"));
  EXPECT_EQ(store->getInt("Budget"), 5000);
  store.reset();
  auto reopened = Store::open(path_);
  EXPECT_EQ(reopened->getInt("key20"), 20);
  EXPECT_EQ(reopened->getInt("Budget"), 5000);
  EXPECT_FALSE(reopened->hasKey("key3"));
}

TEST_F(StoreFaults, ADanglingLinkIsLeftAlone) {
  std::filesystem::create_symlink(dir_ / "gone" / "store.db", path_);
  LogCapture log;
  auto store = Store::open(path_);
  store->setInt("Budget", 5);
  EXPECT_EQ(store->getInt("Budget"), 5);
  EXPECT_TRUE(std::filesystem::is_symlink(path_));
  EXPECT_TRUE(filesStartingWith("store.db.corrupt").empty());
  EXPECT_FALSE(log.lines().empty());
}

// Runs `body` as an ordinary user: as root (a container, a CI runner) in a child that
// drops to "nobody", since root reads and writes whatever the permissions say. The
// result is body's return value, or -1 if the child died.
int asUnprivileged(const std::function<int()>& body) {
  if (geteuid() != 0) return body();
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(StoreFaults, AReadOnlyFolderShowsTheSavedData) {
  {
    auto store = Store::open(path_);
    store->setInt("Budget", 4321);
    store->setString("LName", "PlayScene");
  }
  ASSERT_TRUE(filesStartingWith("store.db-").empty());  // a clean exit folds the WAL in
  const std::string before = readFile(path_);
  chmod(path_.c_str(), 0444);
  chmod(dir_.c_str(), 0555);
  const int result = asUnprivileged([&] {
    LogCapture log;
    auto store = Store::open(path_);
    if (store->getInt("Budget") != 4321 || store->getString("LName") != "PlayScene") return 1;
    if (!logged(log, "read-only")) return 2;
    store->setInt("Budget", 1);  // held in memory; the file can't take it
    if (store->getInt("Budget") != 1) return 3;
    return 0;
  });
  chmod(dir_.c_str(), 0700);
  EXPECT_EQ(result, 0) << "1: saved data not shown, 2: no log line, 3: change not kept";
  EXPECT_EQ(readFile(path_), before);
  EXPECT_TRUE(filesStartingWith("store.db.corrupt").empty());
}

TEST_F(StoreFaults, AnUnreadableFileIsNotCorruption) {
  {
    auto store = Store::open(path_);
    store->setInt("Budget", 4321);
  }
  const std::string before = readFile(path_);
  chmod(path_.c_str(), 0000);
  chmod(dir_.c_str(), 0777);  // the folder itself could take a renamed file
  const int result = asUnprivileged([&] {
    auto store = Store::open(path_);
    store->setInt("Budget", 1);
    return store->getInt("Budget") == 1 ? 0 : 1;
  });
  chmod(dir_.c_str(), 0700);
  chmod(path_.c_str(), 0644);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(readFile(path_), before);
  EXPECT_TRUE(filesStartingWith("store.db.corrupt").empty());
  EXPECT_EQ(Store::open(path_)->getInt("Budget"), 4321);
}

TEST_F(StoreFaults, OneBadRowCostsThatRowOnly) {
  struct Case {
    const char* key;
    const char* sql;  // run on a good store; damages `key` (or the schema)
  };
  const Case cases[] = {
      {"text-as-int", "UPDATE kv SET type = 0 WHERE key = 'text-as-int'"},
      {"unknown-code", "UPDATE kv SET type = 9 WHERE key = 'unknown-code'"},
      {"code-in-64-bits", "UPDATE kv SET type = 4294967296 WHERE key = 'code-in-64-bits'"},
      {"code-as-text", "UPDATE kv SET type = 'int' WHERE key = 'code-as-text'"},
      {"int-past-32-bits", "UPDATE kv SET value = 4294967296 WHERE key = 'int-past-32-bits'"},
      {"real-past-float", "UPDATE kv SET value = 1e300 WHERE key = 'real-past-float'"},
      {"null-value", "UPDATE kv SET value = NULL WHERE key = 'null-value'"},
      {"float-as-bits", "UPDATE kv SET value = 5 WHERE key = 'float-as-bits'"},
      {"", "CREATE INDEX by_type ON kv(type)"},
  };
  {
    auto store = Store::open(path_);
    for (int i = 0; i < 50; ++i) store->setInt("good" + std::to_string(i), i);
    store->setString("text-as-int", "hello");
    store->setString("unknown-code", "x");
    store->setInt("code-in-64-bits", 1);
    store->setInt("code-as-text", 1);
    store->setInt("int-past-32-bits", 1);
    store->setFloat("real-past-float", 1.5f);
    store->setInt("null-value", 1);
    store->setFloat("float-as-bits", 2.5f);
  }
  for (const auto& c : cases) ASSERT_EQ(execSql(path_, c.sql), "") << c.sql;

  LogCapture log;
  auto store = Store::open(path_);
  EXPECT_EQ(store->path(), path_);
  EXPECT_TRUE(filesStartingWith("store.db.corrupt").empty());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(store->getInt("good" + std::to_string(i)), i);
  for (const auto& c : cases) {
    if (!*c.key) continue;
    EXPECT_FALSE(store->hasKey(c.key)) << c.key;
    EXPECT_TRUE(logged(log, std::string("'") + c.key + "'")) << "no log line for " << c.key;
  }
  EXPECT_TRUE(logged(log, "by_type")) << "no log line for the extra index";
  EXPECT_EQ(store->all().size(), 50u);
  // A bad key comes back to life when the game sets it again.
  store->setInt("text-as-int", 3);
  store.reset();
  EXPECT_EQ(Store::open(path_)->getInt("text-as-int"), 3);
}

}  // namespace
}  // namespace engine
