// The store's row reader: what a saved file's (type, value) columns turn into. Whatever
// the columns hold, a row is either refused or read as a value that writes back as the
// same columns (so nothing read is ever mangled on its way back to the file).
//
// Input: byte 0 picks the two columns' storage classes, then 8 bytes of type code, then
// 8 bytes of value (integer or real), then the rest as text or blob bytes.
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/store/stored_row.h"

namespace {

engine::StoredCell cell(int sqliteClass, const uint8_t* eight, const uint8_t* rest, size_t restSize) {
  engine::StoredCell c;
  c.sqliteClass = sqliteClass;
  std::memcpy(&c.integer, eight, 8);
  std::memcpy(&c.real, eight, 8);
  if (sqliteClass == SQLITE_TEXT || sqliteClass == SQLITE_BLOB)
    c.bytes.assign(reinterpret_cast<const char*>(rest), restSize);
  return c;
}

bool same(const engine::StoredValue& a, const engine::StoredValue& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case engine::StoredType::Int: return a.i == b.i;
    case engine::StoredType::Float: return std::isnan(a.f) ? std::isnan(b.f) : std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
    case engine::StoredType::Text: return a.s == b.s;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 17) return 0;
  const int classes[] = {SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL};
  const engine::StoredCell type = cell(classes[(data[0] & 7) % 5], data + 1, data + 17, size - 17);
  const engine::StoredCell value = cell(classes[(data[0] >> 3 & 7) % 5], data + 9, data + 17, size - 17);
  const auto read = engine::decodeStoredRow(type, value);
  if (!read) return 0;
  if (type.sqliteClass != SQLITE_INTEGER) std::abort();
  // Written back and read again, the value is the same.
  const auto again = engine::decodeStoredRow(engine::storedTypeCell(*read), engine::storedValueCell(*read));
  if (!again || !same(*read, *again)) std::abort();
  if (read->type == engine::StoredType::Float && !std::isnan(read->f) && !std::isfinite(read->f) &&
      std::isfinite(value.real)) {
    std::abort();  // a finite real never turns into an infinity
  }
  return 0;
}
