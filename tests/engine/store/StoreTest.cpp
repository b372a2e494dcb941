/*
 * Checks what a key-value store promises its caller: typed reads, deletes, sorted listing, and
 * values that survive closing and reopening the file. One parameterised group runs the same
 * expectations against a file store and an in-memory one, so the two can't drift apart. The
 * file-only tests write in one scope, let the store close, then open the path again, so what they
 * read must come from disk. Others open a second connection while the first store is still open,
 * to tell what has reached the file from what only the session sees.
 */
#include "engine/store/store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/log/log.h"
#include "support/store_test_dir.h"

namespace engine {
namespace {

using store_test::StoreDirTest;

// Behaviour that must be the same for a file store and an in-memory one.
class StoreBehaviour : public StoreDirTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    StoreDirTest::SetUp();
    // The parameter picks the backing: true opens the file, false stays in memory. The name
    // generator at the suite's instantiation must keep the same mapping, or failures would be
    // reported under the wrong kind.
    store_ = GetParam() ? Store::open(path_) : Store::openInMemory();
    // A fatal failure here makes gtest skip the test body, so no test dereferences a null store.
    ASSERT_NE(store_, nullptr);
  }
  void TearDown() override {
    // Teardown mirrors setup: the store closes while the fixture's directory handling is still in
    // place, and only then does the base class finish.
    store_.reset();
    StoreDirTest::TearDown();
  }
  std::unique_ptr<Store> store_;
};

TEST_P(StoreBehaviour, NeverWrittenKeysReadAsZeroValues) {
  EXPECT_FALSE(store_->hasKey("missing"));
  EXPECT_EQ(store_->getInt("missing"), 0);
  EXPECT_EQ(store_->getFloat("missing"), 0.0f);
  EXPECT_EQ(store_->getString("missing"), "");
  EXPECT_TRUE(store_->all().empty());
}

TEST_P(StoreBehaviour, ReadingAsAnotherTypeGivesZeroValue) {
  store_->setInt("i", 42);
  store_->setFloat("f", 2.5f);
  store_->setString("s", "text");
  EXPECT_EQ(store_->getInt("i"), 42);
  EXPECT_EQ(store_->getFloat("f"), 2.5f);
  EXPECT_EQ(store_->getString("s"), "text");

  EXPECT_EQ(store_->getFloat("i"), 0.0f);
  EXPECT_EQ(store_->getString("i"), "");
  // Reads never convert between types: the key holds 2.5, yet the int read gives 0 rather than 2,
  // just as a missing key would.
  EXPECT_EQ(store_->getInt("f"), 0);
  EXPECT_EQ(store_->getString("f"), "");
  EXPECT_EQ(store_->getInt("s"), 0);
  EXPECT_EQ(store_->getFloat("s"), 0.0f);
}

TEST_P(StoreBehaviour, SettingAnotherTypeReplacesTheType) {
  store_->setInt("k", 7);
  store_->setString("k", "seven");
  EXPECT_EQ(store_->getInt("k"), 0);
  EXPECT_EQ(store_->getString("k"), "seven");
  store_->setFloat("k", 7.0f);
  EXPECT_EQ(store_->getString("k"), "");
  EXPECT_EQ(store_->getFloat("k"), 7.0f);
  // Three sets with three types leave a single entry, because the type belongs to the value and
  // isn't part of the key.
  ASSERT_EQ(store_->all().size(), 1u);
  EXPECT_EQ(store_->all()[0].second.type, StoredType::Float);
}

TEST_P(StoreBehaviour, HasKeyFollowsSetAndDelete) {
  store_->setString("empty", "");
  EXPECT_TRUE(store_->hasKey("empty"));  // an empty text is still a value
  store_->setInt("n", 1);
  store_->deleteKey("n");
  EXPECT_FALSE(store_->hasKey("n"));
  EXPECT_EQ(store_->getInt("n"), 0);
  store_->deleteKey("never there");  // harmless
  EXPECT_TRUE(store_->hasKey("empty"));
}

TEST_P(StoreBehaviour, DeleteAllEmptiesTheStore) {
  store_->setInt("a", 1);
  store_->setString("b", "2");
  store_->deleteAll();
  EXPECT_FALSE(store_->hasKey("a"));
  EXPECT_FALSE(store_->hasKey("b"));
  EXPECT_TRUE(store_->all().empty());
  store_->setInt("a", 3);  // still usable afterwards
  EXPECT_EQ(store_->getInt("a"), 3);
}

TEST_P(StoreBehaviour, AllIsSortedByKey) {
  // Keys go in as b, a, c, so a listing in insertion order would fail the checks below.
  store_->setInt("b", 2);
  store_->setString("a", "1");
  store_->setFloat("c", 3.0f);
  auto all = store_->all();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].first, "a");
  EXPECT_EQ(all[0].second.type, StoredType::Text);
  EXPECT_EQ(all[0].second.s, "1");
  EXPECT_EQ(all[1].first, "b");
  EXPECT_EQ(all[1].second.i, 2);
  EXPECT_EQ(all[2].first, "c");
  EXPECT_EQ(all[2].second.f, 3.0f);
}

TEST_P(StoreBehaviour, ColourIsStoredAsCodecText) {
  store_->setColor("paint", {0, 0, 0, 1});
  // The exact text is pinned because colours already saved depend on it; a codec that merely
  // round-trips with itself would not be enough.
  EXPECT_EQ(store_->getString("paint"), "AAAAAAAAAAAAAAAAAAAAgD8=");
  store_->setString("paint", "AAAAgD8AAAAAAAAAAAAAgD8=");
  EXPECT_EQ(store_->getColor("paint"), glm::vec4(1, 0, 0, 1));
  store_->setInt("paint", 5);
  // An int under the key makes the colour read as all zeros, alpha included, the same as for a key
  // that was never set.
  EXPECT_EQ(store_->getColor("paint"), glm::vec4(0));
  EXPECT_EQ(store_->getColor("no paint"), glm::vec4(0));
}

INSTANTIATE_TEST_SUITE_P(FileAndMemory, StoreBehaviour, ::testing::Bool(),
                         [](const auto& paramInfo) { return paramInfo.param ? "File" : "Memory"; });

using StoreFile = StoreDirTest;

TEST_F(StoreFile, ValuesSurviveReopenExactly) {
  struct IntCase {
    std::string key;
    int32_t value;
  };
  struct FloatCase {
    std::string key;
    float value;
  };
  struct TextCase {
    std::string key;
    std::string value;
  };
  const IntCase ints[] = {
      {"zero", 0},
      {"negative", -12345},
      {"min", std::numeric_limits<int32_t>::min()},
      {"max", std::numeric_limits<int32_t>::max()},
  };
  // These values break under rounding or a trip through decimal text, and two of them defeat ==:
  // -0.0f equals 0.0f, and a NaN doesn't equal itself.
  const FloatCase floats[] = {
      {"tenth", 0.1f},
      {"negative zero", -0.0f},
      {"smallest", std::numeric_limits<float>::denorm_min()},
      {"largest", std::numeric_limits<float>::max()},
      {"infinity", -std::numeric_limits<float>::infinity()},
      {"nan", std::bit_cast<float>(0x7fc01234u)},  // NaN with a payload
  };
  // Quotes and SQL in a key must stay plain data. The explicit lengths, 5 and 12, keep the bytes
  // after an embedded nul, which a plain C string would cut off.
  const TextCase texts[] = {
      {"empty", ""},
      {"unicode", "Grüße, 東京, 🚗"},
      {"it's \"quoted\"; DROP TABLE kv; --", "value with 'quotes'"},
      {"bytes", std::string("a\0b\xff\xfe", 5)},
      {std::string("key\0with nul", 12), "x"},
      {"", "empty key"},
  };
  {
    auto store = Store::open(path_);
    for (const auto& c : ints) store->setInt(c.key, c.value);
    for (const auto& c : floats) store->setFloat(c.key, c.value);
    for (const auto& c : texts) store->setString(c.key, c.value);
    store->setColor("paint", {0.1f, 0.2f, 0.3f, 0.4f});
  }
  LogCapture log;
  auto store = Store::open(path_);
  EXPECT_EQ(store->path(), path_);
  EXPECT_TRUE(log.lines().empty());
  for (const auto& c : ints) EXPECT_EQ(store->getInt(c.key), c.value) << c.key;
  for (const auto& c : floats) {
    // Comparing bit patterns catches a lost zero sign or a changed NaN payload.
    EXPECT_EQ(std::bit_cast<uint32_t>(store->getFloat(c.key)), std::bit_cast<uint32_t>(c.value)) << c.key;
  }
  for (const auto& c : texts) EXPECT_EQ(store->getString(c.key), c.value) << c.key;
  EXPECT_EQ(store->getColor("paint"), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
  // 4 ints, 6 floats, 6 texts and the colour make 17 entries. Keys must stay distinct across the
  // three tables, or one would overwrite another and the count would fall short.
  EXPECT_EQ(store->all().size(), std::size(ints) + std::size(floats) + std::size(texts) + 1);
}

TEST_F(StoreFile, DeletesAndReplacementsSurviveReopen) {
  {
    auto store = Store::open(path_);
    store->setInt("gone", 1);
    store->setInt("kept", 2);
    store->setInt("retyped", 3);
    store->deleteKey("gone");
    store->setString("retyped", "three");
  }
  {
    auto store = Store::open(path_);
    EXPECT_FALSE(store->hasKey("gone"));
    EXPECT_EQ(store->getInt("kept"), 2);
    // The text replaced the int on disk too, so no stale 3 comes back under the old type.
    EXPECT_EQ(store->getInt("retyped"), 0);
    EXPECT_EQ(store->getString("retyped"), "three");
    store->deleteAll();
  }
  EXPECT_TRUE(Store::open(path_)->all().empty());
}

TEST_F(StoreFile, SetIsOnDiskBeforeTheCallReturns) {
  // A second connection sees the value while the store is still open: nothing waits in a
  // buffer for a later flush.
  auto store = Store::open(path_);
  store->setInt("coins", 250);
  auto other = Store::open(path_);
  EXPECT_EQ(other->getInt("coins"), 250);
  EXPECT_EQ(store_test::integrityCheck(path_), "ok");
}

TEST_F(StoreFile, InMemoryStoreHasNoPath) { EXPECT_EQ(Store::openInMemory()->path(), ""); }

}  // namespace
}  // namespace engine

namespace {

// A batch reaches the file whole: sets inside it are not on disk until the batch ends.
TEST(StoreBatchTest, SetsInABatchReachTheFileTogether) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const std::string dir = ::testing::TempDir() + "/korvanta-batch-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/store.db";
  std::filesystem::remove(path);
  auto store = engine::Store::open(path);
  {
    engine::StoreBatch batch(*store);
    store->setInt("Budget", 120);
    store->setFloat("Driven", 0.5f);
    // A reader of the file sees nothing of the batch yet.
    sqlite3* db = nullptr;
    // A raw read-only connection looks at the file itself, bypassing anything the store holds in
    // memory.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM kv", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    // The query prepares, so the table already exists; a count of zero means just that the batch's
    // two rows aren't visible yet.
    EXPECT_EQ(sqlite3_column_int(q, 0), 0);
    // The statement has to be finalized first, since sqlite3_close refuses to close a connection
    // that still has one.
    sqlite3_finalize(q);
    sqlite3_close(db);
    EXPECT_EQ(store->getInt("Budget"), 120);  // the game reads its own values at once
  }
  // The first store is still open here, so the values must have been written by the batch ending,
  // not by the store closing.
  auto after = engine::Store::open(path);
  EXPECT_EQ(after->getInt("Budget"), 120);
  EXPECT_EQ(after->getFloat("Driven"), 0.5f);
  std::filesystem::remove_all(dir);
}

}  // namespace
