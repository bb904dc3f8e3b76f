// Values in and out of SQLite statements, one rule for every in-memory
// database the module builds (set operations, the table-analysis lake) and
// for rows read back from a SQLite file.
#pragma once

#include "hostkit/value.h"

struct sqlite3_stmt;

namespace zembrota::sqlite_cells {

// Binds `v` at `position`: a missing value (null, NaN) as NULL, a truth
// value as 0 or 1, numbers as they are, anything else as its text (dates in
// ISO form).
void bind(sqlite3_stmt* stmt, int position, const hostkit::Value& v);

// The cell of column `i` of the current row: integers, reals and texts as
// they are, NULL as null, a blob as "<n bytes>".
hostkit::Value read(sqlite3_stmt* stmt, int i);

}  // namespace zembrota::sqlite_cells
