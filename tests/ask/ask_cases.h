// The asks of the end-to-end table: each with its locale and a hand-written
// query over the demo company whose rows are the answer expected.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "hostkit/value.h"

namespace asktest {

struct AskCase {
  const char* ask;
  const char* locale;
  // Rows expected; written to run alike on SQLite, PostgreSQL and MariaDB
  // (MONTH_OF(column), QUARTER_OF(column) and YEAR_OF(column) are written out
  // in each server's own date functions).
  const char* expected_sql;
  // The order of the rows is part of the answer (order by, top N).
  bool ordered = false;
};

// The day every ask of the table is answered on, inside the demo data (orders
// from 2022 to December 2026): "last year" is 2024 whenever the test runs.
hostkit::DateTime demo_today();

// The asks the native path answers today, on SQLite, PostgreSQL and MariaDB:
// the themed lists below, one after the other. Each filtered ask's expected
// rows are some rows of its tables, never none and never all of them.
const std::vector<AskCase>& answered_asks();

// Asks whose expected answer is no row at all: the emptiness is the point
// (a period before the demo data), so an empty answer counts as agreeing.
std::vector<AskCase> asks_answered_with_no_rows();

// Asks with a word that names nothing in the database: the reading without
// it lists the word as unused, is no confident answer and does not count as
// answered (the next method gets its turn). `expected_sql` is unused.
struct UnusedWordsCase {
  AskCase ask;
  std::vector<std::string> unused_words;
};
std::vector<UnusedWordsCase> asks_with_unused_words();

// Counts, one-attribute aggregates, plain lists, one-step joins.
std::vector<AskCase> basic_asks();
// Filters on stored text values ("customers from Madrid").
std::vector<AskCase> text_filter_asks();
// Filters on dates and periods ("orders placed in 2024").
std::vector<AskCase> date_filter_asks();
// Grouping, ordering, top N and joins over two steps.
std::vector<AskCase> grouping_asks();
// Superlatives, top N by an aggregate, periods, split or hidden conditions.
std::vector<AskCase> business_asks();

// Failure messages name the ask.
inline void PrintTo(const AskCase& c, std::ostream* os) { *os << "[" << c.locale << "] " << c.ask; }

}  // namespace asktest
