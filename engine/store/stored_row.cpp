/*
 * Converts between a StoredValue and the two SQLite cells, type code and value, that make up its
 * row. Decoding picks the type by its code, then takes only the storage classes the encoders write
 * for it, plus BLOB for text; a mismatch gives nullopt, not a converted value. No state is kept,
 * so encoders and decoder must change together.
 */
#include "engine/store/stored_row.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <limits>

namespace engine {

std::optional<StoredValue> decodeStoredRow(const StoredCell& type, const StoredCell& value) {
  if (type.sqliteClass != SQLITE_INTEGER) return std::nullopt;
  switch (type.integer) {
    case kStoredTypeInt:
      // Checked while still 64-bit: 2147483648 is rejected here, where the cast below would wrap
      // it to -2147483648.
      if (value.sqliteClass != SQLITE_INTEGER || value.integer < std::numeric_limits<int32_t>::min() ||
          value.integer > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
      }
      return StoredValue{StoredType::Int, static_cast<int32_t>(value.integer)};
    case kStoredTypeFloat:
      if (value.sqliteClass == SQLITE_FLOAT) {
        // A double past the float range would not convert (and no float wrote it).
        if (std::isfinite(value.real) && std::fabs(value.real) > std::numeric_limits<float>::max()) {
          return std::nullopt;
        }
        // Infinities get here too, since the check above rejects only finite values.
        return StoredValue{StoredType::Float, 0, static_cast<float>(value.real)};
      }
      if (value.sqliteClass == SQLITE_INTEGER) {
        // A NaN, kept as its bit pattern (SQLite would turn a NaN REAL into NULL).
        if (value.integer < 0 || value.integer > std::numeric_limits<uint32_t>::max()) return std::nullopt;
        const float f = std::bit_cast<float>(static_cast<uint32_t>(value.integer));
        // Only NaN patterns pass: 1065353216, the bits of 1.0f, is rejected because 1.0f is
        // written as a REAL.
        if (!std::isnan(f)) return std::nullopt;
        return StoredValue{StoredType::Float, 0, f};
      }
      return std::nullopt;
    case kStoredTypeText:
      if (value.sqliteClass != SQLITE_TEXT && value.sqliteClass != SQLITE_BLOB) return std::nullopt;
      return StoredValue{StoredType::Text, 0, 0.0f, value.bytes};
    default: return std::nullopt;
  }
}

StoredCell storedTypeCell(const StoredValue& value) {
  StoredCell c;
  c.sqliteClass = SQLITE_INTEGER;
  switch (value.type) {
    case StoredType::Int: c.integer = kStoredTypeInt; break;
    case StoredType::Float: c.integer = kStoredTypeFloat; break;
    case StoredType::Text: c.integer = kStoredTypeText; break;
  }
  return c;
}

StoredCell storedValueCell(const StoredValue& value) {
  StoredCell c;
  switch (value.type) {
    case StoredType::Int:
      c.sqliteClass = SQLITE_INTEGER;
      c.integer = value.i;
      break;
    case StoredType::Float:
      if (std::isnan(value.f)) {
        c.sqliteClass = SQLITE_INTEGER;
        // Widening from uint32_t keeps a NaN with its sign bit set non-negative, as decoding
        // requires: 0xFFC00000 becomes 4290772992.
        c.integer = static_cast<int64_t>(std::bit_cast<uint32_t>(value.f));
      } else {
        c.sqliteClass = SQLITE_FLOAT;
        // A double holds any float exactly, so decoding gets the same number back.
        c.real = static_cast<double>(value.f);
      }
      break;
    case StoredType::Text:
      c.sqliteClass = SQLITE_TEXT;
      c.bytes = value.s;
      break;
  }
  return c;
}

}  // namespace engine
