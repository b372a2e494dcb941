#include "engine/store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "engine/store/colour_codec.h"
#include "engine/store/stored_row.h"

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

// A column as a cell for the row check.
StoredCell cellAt(sqlite3_stmt* stmt, int col) {
  StoredCell c;
  c.sqliteClass = sqlite3_column_type(stmt, col);
  switch (c.sqliteClass) {
    case SQLITE_INTEGER: c.integer = sqlite3_column_int64(stmt, col); break;
    case SQLITE_FLOAT: c.real = sqlite3_column_double(stmt, col); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const void* p = sqlite3_column_blob(stmt, col);
      const int n = sqlite3_column_bytes(stmt, col);
      if (p) c.bytes.assign(static_cast<const char*>(p), static_cast<std::size_t>(n));
      break;
    }
    default: break;
  }
  return c;
}

// An empty string_view may have a null data(), which SQLite would store as NULL.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void bindCell(sqlite3_stmt* stmt, int index, const StoredCell& c) {
  switch (c.sqliteClass) {
    case SQLITE_INTEGER: sqlite3_bind_int64(stmt, index, c.integer); break;
    case SQLITE_FLOAT: sqlite3_bind_double(stmt, index, c.real); break;
    default: sqlite3_bind_text(stmt, index, c.bytes.data(), static_cast<int>(c.bytes.size()), SQLITE_TRANSIENT); break;
  }
}

// key, type, value into the upsert statement.
void bindRow(sqlite3_stmt* stmt, std::string_view key, const StoredValue& value) {
  bindText(stmt, 1, key);
  bindCell(stmt, 2, storedTypeCell(value));
  bindCell(stmt, 3, storedValueCell(value));
}

std::string columnBytes(sqlite3_stmt* stmt, int col) {
  const void* p = sqlite3_column_blob(stmt, col);
  int n = sqlite3_column_bytes(stmt, col);
  return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

// The (type, value) columns starting at col; nullopt if they don't fit together.
std::optional<StoredValue> readStoredRow(sqlite3_stmt* stmt, int col) {
  return decodeStoredRow(cellAt(stmt, col), cellAt(stmt, col + 1));
}

bool pathExists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string asideName(const std::string& path) {
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string base = path + ".corrupt-" + std::to_string(seconds);
  std::string name = base;
  for (int n = 1; pathExists(name) || pathExists(name + "-wal"); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How often held changes and attaching are retried while the game runs.
constexpr int64_t kRetryHeldMs = 250;
constexpr int64_t kRetryAttachMs = 2000;
// Bad rows are named one by one up to this many, then counted.
constexpr int kBadRowLines = 20;

bool isBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

// A file URI for SQLite: the characters a URI gives meaning to are escaped.
std::string fileUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* const hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[static_cast<unsigned char>(c) >> 4];
      uri += hex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  return uri;
}

// The game's own lock beside the store: held for as long as a store on the file is open,
// so a second game on the same data folder knows. The kernel drops it when the process
// dies. Stores of one process share it (flock would also lock them out of each other).
class InstanceLocks {
 public:
  // True when this process now holds (or already held) the lock of `path`. `otherGame`
  // says another process has it; neither means no lock file can be had (a read-only
  // folder), which SQLite's own locking then covers.
  bool take(const std::string& path, bool& otherGame) {
    otherGame = false;
    std::lock_guard lock(mutex_);
    if (auto it = held_.find(path); it != held_.end()) {
      ++it->second.users;
      return true;
    }
    int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      otherGame = errno == EWOULDBLOCK;
      ::close(fd);
      return false;
    }
    held_[path] = {fd, 1};
    return true;
  }
  void release(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = held_.find(path);
    if (it == held_.end() || --it->second.users > 0) return;
    ::close(it->second.fd);
    held_.erase(it);
  }

 private:
  struct Held {
    int fd;
    int users;
  };
  std::mutex mutex_;
  std::map<std::string, Held> held_;
};

InstanceLocks& instanceLocks() {
  static InstanceLocks* locks = new InstanceLocks;  // outlives every store, even static ones
  return *locks;
}

}  // namespace

std::unique_ptr<Store> Store::openInMemory() { return std::unique_ptr<Store>(new Store()); }

std::unique_ptr<Store> Store::open(const std::string& path) {
  auto store = std::unique_ptr<Store>(new Store());
  if (path.empty()) {
    Log::error("store: no file path given; keeping saved data in memory only");
    return store;
  }
  std::string why;
  Values loaded;

  bool otherGame = false;
  if (instanceLocks().take(path, otherGame)) store->lockedPath_ = path;
  if (otherGame) {
    store->sharedReadOnly_ = true;
    if (store->attach(path, true, loaded, why) == Attach::Ok) {
      store->values_ = std::move(loaded);
      store->closeDb();
      Log::warning("store: " + path +
                   " is in use by another running game; showing its saved data read-only, "
                   "and nothing of this session is saved");
    } else {
      Log::warning("store: " + path + " is in use by another running game and could not be read (" + why +
                   "); nothing of this session is saved");
    }
    return store;
  }

  // Side files that were there before we looked belong to the damaged file; ones our
  // failed attempt created are empty and just get removed.
  const char* const sideSuffixes[] = {"-wal", "-shm", "-journal"};
  bool sideExisted[3];
  for (int k = 0; k < 3; ++k) sideExisted[k] = pathExists(path + sideSuffixes[k]);

  const bool existed = pathExists(path);
  Attach result = store->attach(path, false, loaded, why);
  if (result == Attach::Corrupt) {
    const std::string aside = asideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
      Log::error("store: " + path + " is unreadable (" + why + ") and could not be moved to " + aside + " (" +
                 ec.message() + "); keeping saved data in memory only");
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
    loaded.clear();
    result = store->attach(path, false, loaded, why);
  }
  if (result == Attach::Ok) {
    store->values_ = std::move(loaded);
    return store;
  }
  if (!existed || fs::is_directory(path)) {
    Log::error("store: cannot use " + path + " (" + why + "); keeping saved data in memory only");
    return store;
  }
  // The file is there but can't be written now: not a reason to lose it. Show what can
  // be read and keep trying; changes wait in memory meanwhile.
  std::string readWhy;
  loaded.clear();
  if (store->attach(path, true, loaded, readWhy) == Attach::Ok) {
    store->values_ = std::move(loaded);
    Log::warning("store: cannot write " + path + " (" + why + "); showing its " +
                 std::to_string(store->values_.size()) +
                 " saved values read-only, holding changes in memory and retrying");
  } else {
    Log::error("store: cannot use " + path + " (" + why + "; reading: " + readWhy +
               "); the file is left as it is, changes are held in memory and attaching is retried");
  }
  store->closeDb();
  store->wantedPath_ = path;
  store->nextRetryMs_ = steadyMs() + kRetryAttachMs;
  return store;
}

Store::~Store() {
  // At exit a short wait for a lock is fine; held changes get one last chance.
  if (holding() && !sharedReadOnly_) {
    if (!db_ && !wantedPath_.empty()) tryAttach();
    if (db_) sqlite3_busy_timeout(db_, kStartBusyMs);
    if (db_ && !flushHeld()) {
      Log::error("store: " + std::to_string(held_.size() + (heldClear_ ? 1 : 0)) + " changes could not be saved to " +
                 path_ + " (" + sqlite3_errmsg(db_) + ")");
    } else if (!db_) {
      Log::error("store: " + std::to_string(held_.size() + (heldClear_ ? 1 : 0)) + " changes could not be saved to " +
                 wantedPath_ + " (it could not be attached)");
    }
  }
  closeDb();
  if (!lockedPath_.empty()) instanceLocks().release(lockedPath_);
}

void Store::closeDb() {
  for (sqlite3_stmt** stmt : {&upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  path_.clear();
}

Store::Attach Store::attach(const std::string& path, bool readOnly, Values& loaded, std::string& why) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (status.type() == fs::file_type::directory) {
    why = "it is a directory";
    return Attach::Unusable;
  }

  // Only bytes SQLite (or our schema check) calls broken make a file corrupt; anything
  // else (locked, no permission, out of file handles, disk full) leaves it alone.
  auto fail = [&](int rc, std::string message) {
    why = std::move(message);
    closeDb();
    loaded.clear();
    switch (rc & 0xFF) {
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT: return Attach::Corrupt;
      default: return Attach::Unusable;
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
  auto openWith = [&](const std::string& name, int flags) {
    closeDb();
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db_, 1);
      // Another program may hold a write lock for a moment; worth waiting at start-up.
      sqlite3_busy_timeout(db_, kStartBusyMs);
    }
    return rc;
  };

  int rc = openWith(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  std::string text;
  if (rc == SQLITE_OK && readOnly) {
    // In a read-only folder a WAL file's shared memory can't be made; an immutable open
    // reads the main file without it (after a clean exit that is everything).
    rc = pragma("PRAGMA schema_version", text);
    if (rc != SQLITE_OK && !isBusy(rc))
      rc = openWith(fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }
  if (rc != SQLITE_OK) return sqliteFail(rc);

  // Only read until the file is known to be ours, so a file set aside keeps its bytes:
  // closing would otherwise fold a leftover WAL into a file we are about to reject.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if ((rc = pragma("PRAGMA integrity_check", text)) != SQLITE_OK) return sqliteFail(rc);
  if (text != "ok") {
    // The report can run to many lines; the first few are enough for a log line.
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.size() > 160) text = text.substr(0, 160) + "...";
    return fail(SQLITE_CORRUPT, "integrity check: " + text);
  }

  // Schema: either a brand-new empty file, or exactly our one table (indexes on it are
  // tolerated: someone's tool may have added one, and they change no value).
  std::vector<std::pair<std::string, std::string>> objects;
  std::vector<std::string> extraIndexes;
  rc = query("SELECT type, name, tbl_name FROM sqlite_master", [&](sqlite3_stmt* s) {
    if (columnBytes(s, 0) == "index" && columnBytes(s, 2) == "kv") {
      extraIndexes.push_back(columnBytes(s, 1));
    } else {
      objects.emplace_back(columnBytes(s, 0), columnBytes(s, 1));
    }
    return true;
  });
  if (rc != SQLITE_OK) return sqliteFail(rc);
  if ((rc = pragma("PRAGMA user_version", text)) != SQLITE_OK) return sqliteFail(rc);
  const bool fresh = objects.empty() && extraIndexes.empty() && text == "0";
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
    for (const auto& index : extraIndexes) {
      Log::warning("store: " + path + " has an extra index '" + index + "' on its table; ignoring it");
    }
    // One bad row costs that row only.
    int badRows = 0;
    rc = query("SELECT key, type, value FROM kv", [&](sqlite3_stmt* s) {
      std::string key = columnBytes(s, 0);
      std::optional<StoredValue> value = readStoredRow(s, 1);
      if (!value) {
        if (++badRows <= kBadRowLines) {
          Log::warning("store: " + path + ": skipping key '" + printable(key) + "', its value does not match its type");
        }
        return true;
      }
      loaded.insert_or_assign(std::move(key), std::move(*value));
      return true;
    });
    if (rc != SQLITE_OK) return sqliteFail(rc);
    if (badRows > kBadRowLines) {
      Log::warning("store: " + path + ": skipped " + std::to_string(badRows) + " keys in all");
    }
  }
  if (readOnly) {
    path_ = path;
    return Attach::Ok;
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
  // From now on the frame loop waits: a locked file costs a few milliseconds, not seconds.
  sqlite3_busy_timeout(db_, kFrameBusyMs);
  path_ = path;
  return Attach::Ok;
}

bool Store::tryAttach() {
  Values loaded;
  std::string why;
  if (attach(wantedPath_, false, loaded, why) != Attach::Ok) return false;
  // The file's values, then this session's changes on top of them.
  values_ = std::move(loaded);
  if (heldClear_) values_.clear();
  for (const auto& [key, change] : held_) {
    if (change) {
      values_.insert_or_assign(key, *change);
    } else if (auto it = values_.find(key); it != values_.end()) {
      values_.erase(it);
    }
  }
  Log::info("store: attached " + wantedPath_ + " after all");
  wantedPath_.clear();
  return true;
}

void Store::tick() {
  if (!holding() && wantedPath_.empty()) return;
  if (batchDepth_ > 0 || sharedReadOnly_) return;
  const int64_t now = steadyMs();
  if (now < nextRetryMs_) return;
  if (!db_) {
    nextRetryMs_ = now + kRetryAttachMs;
    if (!tryAttach()) return;
  }
  nextRetryMs_ = now + kRetryHeldMs;
  flushHeld();
}

std::size_t Store::heldChanges() const { return held_.size() + (heldClear_ ? 1 : 0); }

bool Store::holding() const { return heldClear_ || !held_.empty(); }

void Store::noteHolding() {
  if (loggedHeld_) return;
  loggedHeld_ = true;
  Log::warning("store: " + (path_.empty() ? wantedPath_ : path_) +
               " is locked or not attached; holding changes in memory until they can be written");
}

void Store::hold(std::string_view key, std::optional<StoredValue> value) {
  noteHolding();
  auto it = held_.find(key);
  if (it != held_.end()) {
    it->second = std::move(value);
  } else {
    held_.emplace(std::string(key), std::move(value));
  }
}

bool Store::flushHeld() {
  if (!db_ || !holding() || batchDepth_ > 0) return !holding();
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return false;
  auto stepped = [&](sqlite3_stmt* stmt) {
    rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  };
  bool ok = !heldClear_ || stepped(deleteAll_);
  for (auto it = held_.begin(); ok && it != held_.end(); ++it) {
    if (it->second) {
      bindRow(upsert_, it->first, *it->second);
      ok = stepped(upsert_);
    } else {
      bindText(delete_, 1, it->first);
      ok = stepped(delete_);
    }
  }
  if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  Log::info("store: wrote " + std::to_string(heldChanges()) + " held changes to " + path_);
  held_.clear();
  heldClear_ = false;
  loggedHeld_ = false;
  return true;
}

void Store::noteReadOnlyWrite() {
  if (loggedReadOnlyWrite_) return;
  loggedReadOnlyWrite_ = true;
  Log::warning("store: another game has the saved data; changes of this session are not saved");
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
  if (sharedReadOnly_) {
    noteReadOnlyWrite();
  } else if (!db_ && !wantedPath_.empty()) {
    hold(key, value);
  } else if (db_) {
    if (holding() || batchHeld_) {
      hold(key, value);  // after what is already waiting, never before it
      tick();
    } else {
      bindRow(upsert_, key, value);
      const int rc = sqlite3_step(upsert_);
      sqlite3_reset(upsert_);
      sqlite3_clear_bindings(upsert_);
      if (isBusy(rc)) {
        hold(key, value);
        nextRetryMs_ = steadyMs() + kRetryHeldMs;
      } else if (rc != SQLITE_DONE) {
        writeFailed("save", key);
      }
    }
  }
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

void Store::deleteKey(std::string_view key) {
  if (sharedReadOnly_) {
    noteReadOnlyWrite();
  } else if (!db_ && !wantedPath_.empty()) {
    hold(key, std::nullopt);
  } else if (db_) {
    if (holding() || batchHeld_) {
      hold(key, std::nullopt);
      tick();
    } else {
      bindText(delete_, 1, key);
      const int rc = sqlite3_step(delete_);
      sqlite3_reset(delete_);
      sqlite3_clear_bindings(delete_);
      if (isBusy(rc)) {
        hold(key, std::nullopt);
        nextRetryMs_ = steadyMs() + kRetryHeldMs;
      } else if (rc != SQLITE_DONE) {
        writeFailed("delete", key);
      }
    }
  }
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void Store::deleteAll() {
  auto holdClear = [&] {
    noteHolding();
    held_.clear();
    heldClear_ = true;
  };
  if (sharedReadOnly_) {
    noteReadOnlyWrite();
  } else if (!db_ && !wantedPath_.empty()) {
    holdClear();
  } else if (db_) {
    if (holding() || batchHeld_) {
      holdClear();
    } else {
      const int rc = sqlite3_step(deleteAll_);
      sqlite3_reset(deleteAll_);
      if (isBusy(rc)) {
        holdClear();
        nextRetryMs_ = steadyMs() + kRetryHeldMs;
      } else if (rc != SQLITE_DONE) {
        writeFailed("delete all keys", "");
      }
    }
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
  if (batchDepth_++ > 0 || !db_ || sharedReadOnly_) return;
  if (holding()) {
    batchHeld_ = true;  // it joins the held changes, which are written in one go
    return;
  }
  const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (isBusy(rc)) {
    batchHeld_ = true;
  } else if (rc != SQLITE_OK) {
    writeFailed("begin a batch", "");
  }
}

void Store::endBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  if (batchHeld_) {
    batchHeld_ = false;
    nextRetryMs_ = 0;
    tick();
    return;
  }
  if (!db_ || sharedReadOnly_) return;
  if (sqlite3_get_autocommit(db_)) return;  // the transaction ended already (failed begin)
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    writeFailed("commit a batch", "");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

std::vector<std::pair<std::string, StoredValue>> Store::all() const { return {values_.begin(), values_.end()}; }

const std::string& Store::path() const { return path_; }

int32_t addSaturated(int32_t value, int64_t delta) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  delta = std::clamp(delta, lo - hi, hi - lo);  // keeps the sum below from overflowing
  return static_cast<int32_t>(std::clamp(static_cast<int64_t>(value) + delta, lo, hi));
}

}  // namespace engine
