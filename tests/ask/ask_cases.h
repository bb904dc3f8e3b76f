// The asks of the end-to-end table: each with its locale and a hand-written
// query over the demo company whose rows are the answer expected.
#pragma once

#include <ostream>
#include <vector>

namespace asktest {

struct AskCase {
  const char* ask;
  const char* locale;
  // Rows expected; written to run alike on SQLite and PostgreSQL.
  const char* expected_sql;
  // The order of the rows is part of the answer (order by, top N).
  bool ordered = false;
};

// The asks the native path answers today, on SQLite and on PostgreSQL.
const std::vector<AskCase>& answered_asks();

// Failure messages name the ask.
inline void PrintTo(const AskCase& c, std::ostream* os) { *os << "[" << c.locale << "] " << c.ask; }

}  // namespace asktest
