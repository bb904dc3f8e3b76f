/*
 * Moves cells between host values and SQLite: bind picks the binding call by the value's kind,
 * read picks the accessor by the column's storage type.
 */
#include "modules/nlp/platform/sqlite_cells.h"

#include <sqlite3.h>

#include <cmath>
#include <string>

namespace zembrota::sqlite_cells {

// Positions count from 1 here, as SQLite's parameters do, while the columns of read count from 0.
void bind(sqlite3_stmt* stmt, int position, const hostkit::Value& v) {
  if (v.is_null() || (v.is_real() && std::isnan(v.as_real()))) {
    sqlite3_bind_null(stmt, position);
  } else if (v.is_bool()) {
    sqlite3_bind_int64(stmt, position, v.as_bool() ? 1 : 0);
  } else if (v.is_int()) {
    sqlite3_bind_int64(stmt, position, v.as_int());
  } else if (v.is_real()) {
    sqlite3_bind_double(stmt, position, v.as_real());
  } else {
    const std::string text = v.is_text() ? v.as_text() : v.to_text();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local text is gone before the
    // statement runs.
    sqlite3_bind_text(stmt, position, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
}

hostkit::Value read(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return hostkit::Value(static_cast<long long>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return hostkit::Value(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
      return hostkit::Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
    // Only the size is kept: a blob of 12 bytes reads as the text "<12 bytes>".
    case SQLITE_BLOB: return hostkit::Value("<" + std::to_string(sqlite3_column_bytes(stmt, i)) + " bytes>");
    default: return {};
  }
}

}  // namespace zembrota::sqlite_cells
