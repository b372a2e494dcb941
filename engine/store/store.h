#pragma once
// The game's saved key -> value data (progress, options, paint colours). One SQLite file
// in WAL mode; every set/delete is its own committed transaction before the call returns,
// so killing the process never loses a finished set nor leaves a broken file. Reads come
// from an in-memory copy and never touch the disk.
//
// A Store is used from one thread at a time.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class StoredType { Int, Float, Text };

struct StoredValue {
  StoredType type;
  int32_t i = 0;
  float f = 0;
  std::string s;
};

class Store {
 public:
  // Opens or creates the file. Only a file SQLite reports as corrupt or not a database
  // (or one that is not our table) is renamed to "<path>.corrupt-<unix seconds>[-n]" with
  // a warning naming both paths, and the store starts empty. A file that exists but can't
  // be opened for writing (no permission, read-only folder, too few file handles, a lock
  // held for longer than the start-up wait) is kept as it is: what can be read is loaded,
  // changes are held in memory and the store keeps trying to attach, writing them then.
  // Another running game on the same file (its lock file "<path>.lock" is held) makes this
  // store read-only for the session: saved data shows, nothing is ever written. If no
  // file can be used at all it logs an error and keeps data in memory only. Never throws.
  static std::unique_ptr<Store> open(const std::string& path);
  static std::unique_ptr<Store> openInMemory();

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  bool hasKey(std::string_view key) const;
  // Absent keys, and keys holding another type, read as 0 / 0.0f / "".
  int32_t getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  std::string getString(std::string_view key) const;

  // Setting a key replaces its value and its type. A write that fails on disk is logged;
  // the value still holds for the rest of the session. A write that finds the file locked
  // by another program waits a few milliseconds at most: it is then held (reads see it)
  // and written, with everything held after it, once the lock is free.
  void setInt(std::string_view key, int32_t v);
  void setFloat(std::string_view key, float v);
  void setString(std::string_view key, std::string_view v);
  void deleteKey(std::string_view key);
  void deleteAll();

  // Paint colours, kept as text in the colour codec's Base64 form; unreadable -> (0,0,0,0).
  glm::vec4 getColor(std::string_view key) const;
  void setColor(std::string_view key, const glm::vec4& rgba);

  std::vector<std::pair<std::string, StoredValue>> all() const;  // sorted by key bytes

  // The file in use; "" when in memory (including after falling back to memory) and while
  // waiting to attach.
  const std::string& path() const;

  // Sets made between beginBatch and endBatch reach the file together or not at all, so a
  // killed process never leaves half of a group of related values. Batches nest; the
  // outermost end commits. Prefer StoreBatch.
  void beginBatch();
  void endBatch();

  // Called once a frame: retries held writes and attaching, a few times a second at most.
  // Costs nothing when there is nothing to retry.
  void tick();
  // Changes held in memory because the file was locked or could not be attached.
  std::size_t heldChanges() const;
  // Another game has the file: this session never writes it.
  bool sharedReadOnly() const { return sharedReadOnly_; }

  // Waits on a locked file: at start-up (before any frame) and at exit; while the game
  // runs a statement gives up after kFrameBusyMs.
  static constexpr int kStartBusyMs = 2000;
  static constexpr int kFrameBusyMs = 3;

 private:
  Store() = default;
  enum class Attach { Ok, Corrupt, Unusable };
  using Values = std::map<std::string, StoredValue, std::less<>>;
  // Opens `path` and reads its rows into `loaded`; readOnly opens without writing.
  Attach attach(const std::string& path, bool readOnly, Values& loaded, std::string& why);
  void closeDb();
  void put(std::string_view key, StoredValue value);
  void hold(std::string_view key, std::optional<StoredValue> value);
  void noteHolding();
  bool holding() const;
  // Writes the held changes in one transaction; false (nothing written) if it can't.
  bool flushHeld();
  bool tryAttach();
  void writeFailed(std::string_view what, std::string_view key);
  void noteReadOnlyWrite();

  std::string path_;
  std::string wantedPath_;  // the file to attach to while detached ("" = memory only)
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  Values values_;
  int batchDepth_ = 0;
  bool batchHeld_ = false;  // the open batch goes to the held changes

  // Changes not yet on disk, in order: a delete-all, then one latest change per key
  // (nullopt: deleted).
  bool heldClear_ = false;
  std::map<std::string, std::optional<StoredValue>, std::less<>> held_;
  int64_t nextRetryMs_ = 0;
  bool loggedHeld_ = false;

  std::string lockedPath_;  // the instance lock this store holds a share of
  bool sharedReadOnly_ = false;
  bool loggedReadOnlyWrite_ = false;
};

// value + delta held to the 32-bit range: a counter near the limit stops there instead
// of wrapping round to a negative number.
int32_t addSaturated(int32_t value, int64_t delta);

// Holds a batch open for its lifetime.
class StoreBatch {
 public:
  explicit StoreBatch(Store& store) : store_(store) { store_.beginBatch(); }
  ~StoreBatch() { store_.endBatch(); }
  StoreBatch(const StoreBatch&) = delete;
  StoreBatch& operator=(const StoreBatch&) = delete;

 private:
  Store& store_;
};

}  // namespace engine
