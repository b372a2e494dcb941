#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "engine/log/log.h"
#include "engine/store/store.h"
#include "support/store_test_dir.h"

namespace engine {
namespace {

using store_test::execSql;
using store_test::integrityCheck;
using store_test::readFile;
using store_test::StoreDirTest;
using store_test::writeFile;

class StoreRecovery : public StoreDirTest {
 protected:
  // A healthy store file with enough keys to span several pages.
  void writeGoodStore() {
    auto store = Store::open(path_);
    for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(40, 'v'));
  }

  // Opens the damaged file and checks it was set aside byte for byte and replaced by an
  // empty, working store.
  void expectRecovered(const std::string& why) {
    SCOPED_TRACE(why);
    const std::string damaged = readFile(path_);
    LogCapture log;
    {
      auto store = Store::open(path_);
      EXPECT_EQ(store->path(), path_);
      EXPECT_TRUE(store->all().empty());
      store->setInt("fresh", 1);
    }
    auto aside = filesStartingWith("store.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(store\.db\.corrupt-\d+)"))) << aside[0];
    const std::string asidePath = (dir_ / aside[0]).string();
    const std::string asideBytes = readFile(asidePath);
    EXPECT_TRUE(asideBytes == damaged) << "set-aside file differs: " << asideBytes.size() << " bytes, was "
                                       << damaged.size();

    bool warned = false;
    for (const auto& line : log.lines()) {
      if (line.level == LogLevel::Warning && line.text.find(path_ + " ") != std::string::npos &&
          line.text.find(asidePath) != std::string::npos) {
        warned = true;
      }
    }
    EXPECT_TRUE(warned) << "no warning naming " << path_ << " and " << asidePath;

    // The new file is a normal store from now on.
    LogCapture reopenLog;
    EXPECT_EQ(Store::open(path_)->getInt("fresh"), 1);
    EXPECT_TRUE(reopenLog.lines().empty());
    EXPECT_EQ(filesStartingWith("store.db.corrupt-").size(), 1u);
  }
};

TEST_F(StoreRecovery, DamagedFilesAreSetAsideAndReplaced) {
  struct Case {
    const char* why;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"garbage", [this] { writeFile(path_, "this is not a database at all\n"); }},
      {"SQLite header then junk",
       [this] { writeFile(path_, std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a')); }},
      {"page overwritten",
       [this] {
         writeGoodStore();
         std::string bytes = readFile(path_);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         writeFile(path_, bytes);
       }},
      {"truncated",
       [this] {
         writeGoodStore();
         std::filesystem::resize_file(path_, std::filesystem::file_size(path_) / 2);
       }},
      {"someone else's database",
       [this] { ASSERT_EQ(execSql(path_, "CREATE TABLE scores(name TEXT, points INTEGER)"), ""); }},
      {"our version but wrong columns",
       [this] {
         ASSERT_EQ(execSql(path_, "CREATE TABLE kv(key TEXT PRIMARY KEY, value); PRAGMA user_version = 1"), "");
       }},
      {"unknown schema version",
       [this] {
         writeGoodStore();
         ASSERT_EQ(execSql(path_, "PRAGMA user_version = 9"), "");
       }},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    c.damage();
    if (HasFatalFailure()) return;
    expectRecovered(c.why);
  }
}

TEST_F(StoreRecovery, EmptyFileIsANewStoreNotCorruption) {
  writeFile(path_, "");
  LogCapture log;
  auto store = Store::open(path_);
  store->setInt("a", 1);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(filesStartingWith("store.db.corrupt-").empty());
  EXPECT_EQ(Store::open(path_)->getInt("a"), 1);
}

TEST_F(StoreRecovery, TakenAsideNameGetsACounter) {
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Earlier recoveries within the same second(s) already used the plain names.
  for (auto t = now; t <= now + 5; ++t) writeFile(path_ + ".corrupt-" + std::to_string(t), "older");
  writeFile(path_, "garbage");
  Store::open(path_);

  int withCounter = 0;
  for (const auto& name : filesStartingWith("store.db.corrupt-")) {
    std::string content = readFile((dir_ / name).string());
    if (std::regex_match(name, std::regex(R"(store\.db\.corrupt-\d+-1)"))) {
      ++withCounter;
      EXPECT_EQ(content, "garbage");
    } else {
      EXPECT_EQ(content, "older") << name;  // untouched
    }
  }
  EXPECT_EQ(withCounter, 1);
}

TEST_F(StoreRecovery, LeftoverWalGoesAsideWithTheDamagedFile) {
  // Copy a store's file and WAL while it is open (as after a crash), then damage the copy's
  // main file: the old WAL belongs with it, unchanged, and must not feed the new store.
  const std::string crashed = (dir_ / "crashed.db").string();
  writeGoodStore();
  {
    // Later sets only touch table pages, so the copied WAL does not carry page 1 and the
    // damaged main file is what SQLite reads first.
    auto store = Store::open(path_);
    for (int i = 0; i < 20; ++i) store->setInt("key" + std::to_string(i * 13), i);
    ASSERT_TRUE(std::filesystem::exists(path_ + "-wal"));
    std::filesystem::copy_file(path_, crashed);
    std::filesystem::copy_file(path_ + "-wal", crashed + "-wal");
  }
  writeFile(crashed, "garbage");
  const std::string oldWal = readFile(crashed + "-wal");
  LogCapture log;
  auto store = Store::open(crashed);
  EXPECT_EQ(store->path(), crashed);
  EXPECT_TRUE(store->all().empty());
  // The WAL goes aside next to its file, unchanged.
  const auto aside = filesStartingWith("crashed.db.corrupt-");
  std::string asideMain;
  for (const auto& name : aside) {
    if (name.find('-', std::string("crashed.db.corrupt-").size()) == std::string::npos) asideMain = name;
  }
  ASSERT_FALSE(asideMain.empty());
  const std::string asideWal = (dir_ / (asideMain + "-wal")).string();
  ASSERT_TRUE(std::filesystem::exists(asideWal));
  EXPECT_TRUE(readFile(asideWal) == oldWal);
  EXPECT_EQ(integrityCheck(crashed), "ok");
}

TEST_F(StoreRecovery, UncreatableFileFallsBackToMemory) {
  struct Case {
    const char* why;
    std::string path;
  };
  std::filesystem::create_directory(dir_ / "a directory");
  const Case cases[] = {
      {"missing directory", (dir_ / "no" / "such" / "dir" / "store.db").string()},
      {"path is a directory", (dir_ / "a directory").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    LogCapture log;
    auto store = Store::open(c.path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->path(), "");
    store->setInt("k", 5);
    EXPECT_EQ(store->getInt("k"), 5);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find(c.path), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "a directory"));
  EXPECT_TRUE(filesStartingWith("a directory.corrupt").empty());
}

// Caps the size any file of this process may grow to, so writes fail like on a full disk.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);  // get EFBIG instead of being killed
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit cap = previous_;
    cap.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &cap);
  }
  ~FileSizeCap() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  sighandler_t previousHandler_;
};

TEST_F(StoreRecovery, FailedWritesAreLoggedAndKeptForTheSession) {
  auto store = Store::open(path_);
  store->setInt("saved", 1);
  store->setInt("doomed", 2);
  {
    LogCapture log;
    FileSizeCap cap(std::filesystem::file_size(path_ + "-wal"));
    store->setString("big", std::string(200000, 'x'));
    store->setInt("saved", 10);
    store->deleteKey("doomed");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
      EXPECT_EQ(line.level, LogLevel::Error);
      EXPECT_NE(line.text.find(path_), std::string::npos) << line.text;
    }
    EXPECT_NE(lines[0].text.find("'big'"), std::string::npos) << lines[0].text;
    // This session still sees what the game set.
    EXPECT_EQ(store->getString("big").size(), 200000u);
    EXPECT_EQ(store->getInt("saved"), 10);
    EXPECT_FALSE(store->hasKey("doomed"));
  }
  store->setInt("after", 3);  // writes work again once there is room
  store.reset();

  EXPECT_EQ(integrityCheck(path_), "ok");
  auto reopened = Store::open(path_);
  EXPECT_FALSE(reopened->hasKey("big"));
  EXPECT_EQ(reopened->getInt("saved"), 1);
  EXPECT_EQ(reopened->getInt("doomed"), 2);
  EXPECT_EQ(reopened->getInt("after"), 3);
}

}  // namespace
}  // namespace engine
