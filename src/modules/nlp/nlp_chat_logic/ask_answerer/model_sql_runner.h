// Runs SQL that a language model wrote, and nothing else: one SELECT (or
// WITH ... SELECT) statement, on a fresh connection made read-only, under a
// statement time-out, reading rows only until their table would pass the
// size an LLM answer may have. The host's password hashes and connector
// passwords are never read: SQLite refuses them through its authorizer,
// PostgreSQL through the statement's plan (EXPLAIN VERBOSE), and every
// dialect through the statement's own words.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/value.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::ask_answerer {

// The statement is not one read-only query, or reads a secret column.
class ModelSqlRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The statement ran longer than its time-out and was stopped.
class ModelSqlTimedOut : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ModelSqlOptions {
  // None: [nlp] sql_statement_timeout_seconds (0 there: no limit). A
  // statement stopped by it throws ModelSqlTimedOut.
  std::optional<std::chrono::milliseconds> timeout = std::nullopt;
  // Rows are read until their Markdown table would be longer than this.
  std::size_t text_budget = 10000;
};

struct ModelSqlRows {
  std::vector<std::string> columns;
  std::vector<std::vector<hostkit::Value>> rows;
  // More rows were there than were read.
  bool cut = false;
};

// Semicolons and blanks at the end of `sql` are dropped first.
// Throws ModelSqlRefused for anything but one SELECT/WITH statement (a
// data-changing WITH part, SELECT ... INTO, several statements, a comment
// the engine would execute, a secret column named), data_substrate/driver
// errors for what the database refuses.
ModelSqlRows run_model_sql(const data_substrate::DbConnector& connector, std::string_view sql,
                           const ModelSqlOptions& options = {});

// The statement check alone (no database): `dialect` is "sqlite",
// "postgresql", "mysql" or another engine name.
void check_model_sql_statement(std::string_view sql, std::string_view dialect);

// Columns no model may read: (table, column).
const std::vector<std::pair<std::string, std::string>>& secret_columns();

}  // namespace zembrota::ask_answerer
