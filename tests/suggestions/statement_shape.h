// What a composed SELECT statement selects, groups by and limits, read from
// its text, for the tests that judge whether an answer is the one its ask
// wants. Columns are written "table.column", lower case, without quotes; a
// table's alias of the FROM part is read as the table.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace suggestiontest {

struct SelectedItem {
  std::string text;                 // the expression, without its alias
  std::set<std::string> columns;    // the columns it reads
  bool aggregated = false;          // a summary function (SUM, AVG, MAX, MIN, COUNT) is applied
};

struct OrderedItem {
  std::string text;               // the key's expression, without its direction
  std::set<std::string> columns;  // the columns the key reads
  bool descending = false;        // written DESC
};

struct StatementShape {
  std::vector<SelectedItem> selected;
  std::vector<OrderedItem> ordered_by;  // the ORDER BY keys, in their order
  std::set<std::string> grouped_by;
  // A summary function outside the select list (ORDER BY, HAVING, WHERE).
  bool aggregates_outside_selection = false;
  std::optional<long long> row_limit;  // the number after LIMIT; none without one
};

// The shape of `sql`; parts the statement does not have are left empty.
StatementShape read_statement_shape(const std::string& sql);

}  // namespace suggestiontest
