#pragma once
// One row of the store's table as SQLite hands it over, and the check that turns it into
// a value: the (type, value) pair must fit together exactly, or the row is not used.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/store/store.h"

namespace engine {

// A column's content: its SQLite storage class (SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT,
// SQLITE_BLOB or SQLITE_NULL) and the matching member.
struct StoredCell {
  int sqliteClass = 0;
  int64_t integer = 0;
  double real = 0;
  std::string bytes;
};

// Type codes in the table's type column.
inline constexpr int64_t kStoredTypeInt = 0;
inline constexpr int64_t kStoredTypeFloat = 1;
inline constexpr int64_t kStoredTypeText = 2;

// nullopt for a row that doesn't fit: an unknown or non-integer type code, an integer
// outside 32 bits, a real a float can't hold, a value of another class than its type's.
std::optional<StoredValue> decodeStoredRow(const StoredCell& type, const StoredCell& value);

// The cells a value is written as (the inverse of decodeStoredRow).
StoredCell storedTypeCell(const StoredValue& value);
StoredCell storedValueCell(const StoredValue& value);

}  // namespace engine
