/*
 * Gives each store test its own directory and a database path inside it, plus helpers that read,
 * overwrite or query files without going through the store. The SQLite helpers open their own
 * connection, close it before returning and report problems as text, leaving the verdict to the
 * test.
 */
#pragma once
// A fresh directory per test for store files, removed afterwards.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine::store_test {

class StoreDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvanta-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Only a name: no file is created here, so a test begins without a database.
    path_ = (dir_ / "store.db").string();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Names in the directory that start with prefix.
  std::vector<std::string> filesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      std::string name = e.path().filename().string();
      // rfind with position 0 can match only at the start, so "store.db" also finds "store.db-wal"
      // but not "old-store.db".
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
  }

  std::filesystem::path dir_;
  std::string path_;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs PRAGMA integrity_check on the file with a plain connection.
inline std::string integrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  // Without the CREATE flag a missing file is an error; otherwise a new empty database would be
  // made and pass the check.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      // Only the first row is read: "ok" for a sound database, otherwise the first problem found.
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    } else {
      result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
  }
  // Needed after a failed open too, since SQLite usually hands out a handle even then.
  sqlite3_close(db);
  return result;
}

// Runs SQL on the file with a plain connection; returns "" or the error.
inline std::string execSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string error;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
  } else {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) error = err ? err : "?";
    sqlite3_free(err);
  }
  sqlite3_close(db);
  return error;
}

}  // namespace engine::store_test
