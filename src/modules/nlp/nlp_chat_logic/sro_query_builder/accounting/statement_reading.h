// What a composed statement does, read back from its text: the tables it
// reads, the columns it touches and in which clause, its summaries, groups,
// orders, limits, negations, comparisons and literal values.
//
// The reading serves the check that every part of an ask is accounted for in
// the statement answering it, so it reads the statement as it will run, not
// the records it was composed from. It knows the shapes the composer writes
// on every dialect (quoted or backquoted names, LOWER(...) LIKE LOWER(...),
// IN lists, BETWEEN, nested SELECTs, set operations), and reads anything
// else token by token without failing: a construct it does not know adds
// nothing.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zembrota::sro_query_builder::accounting {

enum class Clause { Select, From, Where, GroupBy, Having, OrderBy, Other };

// A column of a table, as the statement names it (names as written, without
// their quotes; the table is "" for a column named without one).
struct ColumnRef {
  std::string table;
  std::string column;
  friend bool operator==(const ColumnRef&, const ColumnRef&) = default;
  friend auto operator<=>(const ColumnRef&, const ColumnRef&) = default;
};

// One place a column is named.
struct ColumnUse {
  ColumnRef column;
  Clause clause = Clause::Other;
  // The summary functions around it, innermost first, lower case ("count",
  // "sum", "avg", "min", "max").
  std::vector<std::string> summaries;
  bool distinct = false;  // COUNT(DISTINCT ...) or SELECT DISTINCT
  int query_depth = 0;    // 0: the outermost query; 1: a nested SELECT ...
  // One side of an equality of two columns (a join condition).
  bool joins = false;
};

// A comparison of a column with values, another column or a nested query.
struct Comparison {
  ColumnRef column;
  std::vector<std::string> summaries;  // around the column (HAVING COUNT(...) > 2)
  // "=", "<>", "<", ">", "<=", ">=", "like", "in", "between", "is".
  std::string op;
  bool negated = false;  // NOT LIKE, NOT IN, <>, !=, IS NOT, NOT (...)
  std::vector<std::string> texts;    // text literals compared, as written (quotes and LIKE wildcards removed)
  std::vector<std::string> numbers;  // number literals compared
  std::optional<ColumnRef> other_column;
  bool with_query = false;  // compared with a nested SELECT
  bool pattern = false;     // LIKE with a wildcard: a value matched as a part
  Clause clause = Clause::Where;
  int query_depth = 0;
};

struct OrderKey {
  std::optional<ColumnRef> column;
  std::vector<std::string> summaries;
  bool descending = false;
  int query_depth = 0;
};

struct StatementReading {
  // Every table read (FROM and JOIN, at any depth), each once, as written.
  std::vector<std::string> tables;
  std::vector<ColumnUse> columns;
  std::vector<Comparison> comparisons;
  std::vector<OrderKey> order;
  // Summary functions anywhere, lower case.
  std::set<std::string> summaries;
  bool distinct = false;
  bool grouped = false;  // a GROUP BY
  bool having = false;
  std::optional<long long> limit;  // LIMIT n, TOP n, FETCH FIRST n ROWS
  // UNION, INTERSECT, EXCEPT (lower case), in order.
  std::vector<std::string> set_operations;
  bool exists = false;      // an EXISTS (...)
  bool negation = false;    // any NOT, <>, != or EXCEPT
  bool disjunction = false; // an OR, or an IN list of several values
  int nested_queries = 0;
  // Every literal anywhere: texts without their quotes, numbers as written.
  std::vector<std::string> texts;
  std::vector<std::string> numbers;

  // True when the column is named outside join conditions.
  bool uses(const ColumnRef& column) const;
  // True when some column of the table is named outside join conditions.
  bool uses_table_columns(const std::string& table) const;
  bool reads_table(const std::string& table) const;
  // The tables an equality of columns joins to `table`.
  std::set<std::string> joined_to(const std::string& table) const;
};

// Reads a composed statement. Never throws: text it cannot read is skipped.
StatementReading read_statement(const std::string& statement);

}  // namespace zembrota::sro_query_builder::accounting
