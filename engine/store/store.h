#pragma once
// The game's saved key -> value data (progress, options, paint colours). One SQLite file
// in WAL mode; every set/delete is its own committed transaction before the call returns,
// so killing the process never loses a finished set nor leaves a broken file. Reads come
// from an in-memory copy and never touch the disk.
//
// A Store is used from one thread at a time.
#include <cstdint>
#include <map>
#include <memory>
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
  // Opens or creates the file. An unreadable or corrupt file (not SQLite, wrong tables,
  // failed integrity check) is renamed to "<path>.corrupt-<unix seconds>[-n]" with a
  // warning naming both paths, and the store starts empty. If no file can be used at all
  // (e.g. the directory cannot be written) it logs an error and keeps data in memory only.
  // Never throws.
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
  // the value still holds for the rest of the session.
  void setInt(std::string_view key, int32_t v);
  void setFloat(std::string_view key, float v);
  void setString(std::string_view key, std::string_view v);
  void deleteKey(std::string_view key);
  void deleteAll();

  // Paint colours, kept as text in the colour codec's Base64 form; unreadable -> (0,0,0,0).
  glm::vec4 getColor(std::string_view key) const;
  void setColor(std::string_view key, const glm::vec4& rgba);

  std::vector<std::pair<std::string, StoredValue>> all() const;  // sorted by key bytes

  // The file in use; "" when in memory (including after falling back to memory).
  const std::string& path() const;

  // Sets made between beginBatch and endBatch reach the file together or not at all, so a
  // killed process never leaves half of a group of related values. Batches nest; the
  // outermost end commits. Prefer StoreBatch.
  void beginBatch();
  void endBatch();

 private:
  Store() = default;
  enum class Attach { Ok, Corrupt, Unusable };
  Attach attach(const std::string& path, std::string& why);
  void detach();
  void put(std::string_view key, StoredValue value);
  void writeFailed(std::string_view what, std::string_view key);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  std::map<std::string, StoredValue, std::less<>> values_;
  int batchDepth_ = 0;
};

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
