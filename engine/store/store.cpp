#include "engine/store/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/log/log.h"
#include "engine/store/colour_codec.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Bumped if the table layout ever changes; a file with another number is not ours.
constexpr int kSchemaVersion = 1;
// Creates the table and stamps the file with kSchemaVersion.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"  // kSchemaVersion
    "COMMIT;";

// Type codes in the table's type column.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeText = 2;

// SQLite turns a NaN REAL into NULL, so a NaN float goes in as its bit pattern (an INTEGER
// in a Float row); everything else is a REAL, which holds any float exactly.
void bindFloat(sqlite3_stmt* stmt, int index, float f) {
  if (std::isnan(f)) {
    sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(std::bit_cast<uint32_t>(f)));
  } else {
    sqlite3_bind_double(stmt, index, static_cast<double>(f));
  }
}

// An empty string_view may have a null data(), which SQLite would store as NULL.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                    SQLITE_STATIC);
}

std::string columnBytes(sqlite3_stmt* stmt, int col) {
  const void* p = sqlite3_column_blob(stmt, col);
  int n = sqlite3_column_bytes(stmt, col);
  return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

// The (type, value) columns starting at col; nullopt if they don't fit together.
std::optional<StoredValue> readValue(sqlite3_stmt* stmt, int col) {
  const int valueClass = sqlite3_column_type(stmt, col + 1);
  switch (sqlite3_column_int(stmt, col)) {
    case kTypeInt: {
      sqlite3_int64 n = sqlite3_column_int64(stmt, col + 1);
      if (valueClass != SQLITE_INTEGER || n < std::numeric_limits<int32_t>::min() ||
          n > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
      }
      return StoredValue{StoredType::Int, static_cast<int32_t>(n)};
    }
    case kTypeFloat:
      if (valueClass == SQLITE_FLOAT) {
        return StoredValue{StoredType::Float, 0, static_cast<float>(sqlite3_column_double(stmt, col + 1))};
      }
      if (valueClass == SQLITE_INTEGER) {
        sqlite3_int64 bits = sqlite3_column_int64(stmt, col + 1);
        if (bits < 0 || bits > std::numeric_limits<uint32_t>::max()) return std::nullopt;
        return StoredValue{StoredType::Float, 0, std::bit_cast<float>(static_cast<uint32_t>(bits))};
      }
      return std::nullopt;
    case kTypeText:
      if (valueClass != SQLITE_TEXT && valueClass != SQLITE_BLOB) return std::nullopt;
      return StoredValue{StoredType::Text, 0, 0.0f, columnBytes(stmt, col + 1)};
    default:
      return std::nullopt;
  }
}

bool pathExists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string asideName(const std::string& path) {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
  const std::string base = path + ".corrupt-" + std::to_string(seconds);
  std::string name = base;
  for (int n = 1; pathExists(name) || pathExists(name + "-wal"); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

}  // namespace

std::unique_ptr<Store> Store::openInMemory() { return std::unique_ptr<Store>(new Store()); }

std::unique_ptr<Store> Store::open(const std::string& path) {
  auto store = std::unique_ptr<Store>(new Store());
  if (path.empty()) {
    Log::error("store: no file path given; keeping saved data in memory only");
    return store;
  }
  // Side files that were there before we looked belong to the damaged file; ones our
  // failed attempt created are empty and just get removed.
  const char* const sideSuffixes[] = {"-wal", "-shm", "-journal"};
  bool sideExisted[3];
  for (int k = 0; k < 3; ++k) sideExisted[k] = pathExists(path + sideSuffixes[k]);

  std::string why;
  Attach result = store->attach(path, why);
  if (result == Attach::Corrupt) {
    const std::string aside = asideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
      Log::error("store: " + path + " is unreadable (" + why + ") and could not be moved to " +
                 aside + " (" + ec.message() + "); keeping saved data in memory only");
      return store;
    }
    // A leftover WAL belongs to the old file; left here it could be replayed into the new one.
    for (int k = 0; k < 3; ++k) {
      const std::string side = path + sideSuffixes[k];
      if (sideExisted[k]) {
        fs::rename(side, aside + sideSuffixes[k], ec);
      } else {
        fs::remove(side, ec);
      }
    }
    Log::warning("store: " + path + " is unreadable or corrupt (" + why + "); moved it to " + aside +
                 " and starting with an empty store");
    result = store->attach(path, why);
  }
  if (result != Attach::Ok) {
    Log::error("store: cannot use " + path + " (" + why + "); keeping saved data in memory only");
  }
  return store;
}

Store::~Store() { detach(); }

void Store::detach() {
  for (sqlite3_stmt** stmt : {&upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  path_.clear();
  values_.clear();
}

Store::Attach Store::attach(const std::string& path, std::string& why) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  const bool existed = pathExists(path);
  if (status.type() == fs::file_type::directory) {
    why = "it is a directory";
    return Attach::Unusable;
  }

  // Failures that say the bytes are not a usable store; anything else (locked, disk full,
  // no permission to create) leaves an existing file alone.
  auto fail = [&](int rc, std::string message) {
    why = std::move(message);
    detach();
    switch (rc & 0xFF) {
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
      case SQLITE_FORMAT:
      case SQLITE_SCHEMA:
        return Attach::Corrupt;
      case SQLITE_CANTOPEN:
      case SQLITE_PERM:
      case SQLITE_AUTH:
        return existed ? Attach::Corrupt : Attach::Unusable;
      default:
        return Attach::Unusable;
    }
  };
  auto sqliteFail = [&](int rc) { return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)); };
  // Runs a statement, handing each row to onRow until it returns false.
  auto query = [&](const char* sql, auto&& onRow) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      rc = onRow(stmt) ? SQLITE_OK : SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  };
  // First column of the first row ("" if none).
  auto pragma = [&](const char* sql, std::string& out) {
    out.clear();
    return query(sql, [&](sqlite3_stmt* s) {
      out = columnBytes(s, 0);
      return false;
    });
  };

  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) return sqliteFail(rc);
  sqlite3_extended_result_codes(db_, 1);
  // Another game process may hold a write lock for a moment.
  sqlite3_busy_timeout(db_, 2000);

  // Only read until the file is known to be ours, so a file set aside keeps its bytes:
  // closing would otherwise fold a leftover WAL into a file we are about to reject.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  std::string text;
  if ((rc = pragma("PRAGMA integrity_check", text)) != SQLITE_OK) return sqliteFail(rc);
  if (text != "ok") {
    // The report can run to many lines; the first few are enough for a log line.
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.size() > 160) text = text.substr(0, 160) + "...";
    return fail(SQLITE_CORRUPT, "integrity check: " + text);
  }

  // Schema: either a brand-new empty file, or exactly our one table.
  std::vector<std::pair<std::string, std::string>> objects;
  rc = query("SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* s) {
    objects.emplace_back(columnBytes(s, 0), columnBytes(s, 1));
    return true;
  });
  if (rc != SQLITE_OK) return sqliteFail(rc);
  if ((rc = pragma("PRAGMA user_version", text)) != SQLITE_OK) return sqliteFail(rc);
  const bool fresh = objects.empty() && text == "0";
  if (!fresh) {
    if (text != std::to_string(kSchemaVersion)) return fail(SQLITE_CORRUPT, "unknown schema version " + text);
    if (objects != std::vector<std::pair<std::string, std::string>>{{"table", "kv"}}) {
      return fail(SQLITE_CORRUPT, "unexpected tables");
    }
    std::vector<std::string> columns;
    rc = query("PRAGMA table_info(kv)", [&](sqlite3_stmt* s) {
      columns.push_back(columnBytes(s, 1) + ":" + columnBytes(s, 2) + ":" + columnBytes(s, 5));
      return true;
    });
    if (rc != SQLITE_OK) return sqliteFail(rc);
    if (columns != std::vector<std::string>{"key:TEXT:1", "type:INTEGER:0", "value::0"}) {
      return fail(SQLITE_CORRUPT, "unexpected table layout");
    }
    bool badRow = false;
    rc = query("SELECT key, type, value FROM kv", [&](sqlite3_stmt* s) {
      auto value = readValue(s, 1);
      if (!value) {
        badRow = true;
        return false;
      }
      values_.insert_or_assign(columnBytes(s, 0), std::move(*value));
      return true;
    });
    if (badRow) return fail(SQLITE_CORRUPT, "a stored value does not match its type");
    if (rc != SQLITE_OK) return sqliteFail(rc);
  }

  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if ((rc = pragma("PRAGMA journal_mode = WAL", text)) != SQLITE_OK) return sqliteFail(rc);
  if (text != "wal") Log::warning("store: " + path + " could not switch to WAL mode (" + text + ")");
  if ((rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
    return sqliteFail(rc);
  }
  if (fresh) {
    char* err = nullptr;
    rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      std::string message = err ? err : sqlite3_errstr(rc);
      sqlite3_free(err);
      return fail(rc, "creating the table: " + message);
    }
  }

  const struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&upsert_, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)"},
      {&delete_, "DELETE FROM kv WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM kv"},
  };
  for (const auto& st : statements) {
    rc = sqlite3_prepare_v3(db_, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr);
    if (rc != SQLITE_OK) return sqliteFail(rc);
  }
  path_ = path;
  return Attach::Ok;
}

bool Store::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t Store::getInt(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoredType::Int ? it->second.i : 0;
}

float Store::getFloat(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoredType::Float ? it->second.f : 0.0f;
}

std::string Store::getString(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == StoredType::Text ? it->second.s : std::string();
}

void Store::setInt(std::string_view key, int32_t v) { put(key, StoredValue{StoredType::Int, v}); }

void Store::setFloat(std::string_view key, float v) { put(key, StoredValue{StoredType::Float, 0, v}); }

void Store::setString(std::string_view key, std::string_view v) {
  put(key, StoredValue{StoredType::Text, 0, 0.0f, std::string(v)});
}

void Store::put(std::string_view key, StoredValue value) {
  if (db_) {
    bindText(upsert_, 1, key);
    switch (value.type) {
      case StoredType::Int:
        sqlite3_bind_int(upsert_, 2, kTypeInt);
        sqlite3_bind_int(upsert_, 3, value.i);
        break;
      case StoredType::Float:
        sqlite3_bind_int(upsert_, 2, kTypeFloat);
        bindFloat(upsert_, 3, value.f);
        break;
      case StoredType::Text:
        sqlite3_bind_int(upsert_, 2, kTypeText);
        bindText(upsert_, 3, value.s);
        break;
    }
    if (sqlite3_step(upsert_) != SQLITE_DONE) writeFailed("save", key);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
  }
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

void Store::deleteKey(std::string_view key) {
  if (db_) {
    bindText(delete_, 1, key);
    if (sqlite3_step(delete_) != SQLITE_DONE) writeFailed("delete", key);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
  }
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void Store::deleteAll() {
  if (db_) {
    if (sqlite3_step(deleteAll_) != SQLITE_DONE) writeFailed("delete all keys", "");
    sqlite3_reset(deleteAll_);
  }
  values_.clear();
}

void Store::writeFailed(std::string_view what, std::string_view key) {
  std::string line = "store: could not " + std::string(what);
  if (!key.empty()) line += " key '" + std::string(key) + "'";
  line += " in " + path_ + ": " + sqlite3_errmsg(db_) + "; the change holds until the game exits";
  Log::error(line);
}

glm::vec4 Store::getColor(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != StoredType::Text) return glm::vec4(0.0f);
  return decodeColor(it->second.s);
}

void Store::setColor(std::string_view key, const glm::vec4& rgba) { setString(key, encodeColor(rgba)); }

void Store::beginBatch() {
  if (batchDepth_++ > 0 || !db_) return;
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) writeFailed("begin a batch", "");
}

void Store::endBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0 || !db_) return;
  if (sqlite3_get_autocommit(db_)) return;  // the transaction ended already (failed begin)
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    writeFailed("commit a batch", "");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

std::vector<std::pair<std::string, StoredValue>> Store::all() const {
  return {values_.begin(), values_.end()};
}

const std::string& Store::path() const { return path_; }

}  // namespace engine
