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

// The asks the native path answers today, on SQLite and on PostgreSQL: the
// themed lists below, one after the other.
const std::vector<AskCase>& answered_asks();

// Counts, one-attribute aggregates, plain lists, one-step joins.
std::vector<AskCase> basic_asks();
// Filters on stored text values ("customers from Madrid").
std::vector<AskCase> text_filter_asks();
// Filters on dates and periods ("orders placed in 2024").
std::vector<AskCase> date_filter_asks();
// Grouping, ordering, top N and joins over two steps.
std::vector<AskCase> grouping_asks();

// Failure messages name the ask.
inline void PrintTo(const AskCase& c, std::ostream* os) { *os << "[" << c.locale << "] " << c.ask; }

}  // namespace asktest
