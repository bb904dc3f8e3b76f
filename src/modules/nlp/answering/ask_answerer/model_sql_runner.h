// Runs SQL that a language model wrote, and nothing else: one SELECT (or
// WITH ... SELECT) statement over the tables of the schema the asks are
// matched against there, calling only what composed queries call (the rule
// a stored statement is run again under), on a fresh connection made
// read-only, under a statement time-out, reading rows only until their table
// would pass the size an LLM answer may have. So the host's own tables
// (users, sign-ins, chats, answers, connectors) are never read; as a second
// guard their password hashes and connector passwords are refused by
// SQLite's authorizer, PostgreSQL's statement plan (EXPLAIN VERBOSE), and
// every dialect's reading of the statement's own words.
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
// `readable_tables` are the tables the statement may name (the answering
// tables of the connector's schema, schema_loader::answering_table_names).
// Throws ModelSqlRefused for anything but one SELECT/WITH statement over
// them (another table, a function no composed query calls, a data-changing
// WITH part, SELECT ... INTO, several statements, a comment the engine
// would execute, a secret column named), data_substrate/driver errors for
// what the database refuses.
ModelSqlRows run_model_sql(const data_substrate::DbConnector& connector, std::string_view sql,
                           const std::vector<std::string>& readable_tables, const ModelSqlOptions& options = {});

// The statement check alone (no database): `dialect` is "sqlite",
// "postgresql", "mysql" or another engine name.
void check_model_sql_statement(std::string_view sql, std::string_view dialect);

// Columns no model may read: (table, column).
const std::vector<std::pair<std::string, std::string>>& secret_columns();

}  // namespace zembrota::ask_answerer
