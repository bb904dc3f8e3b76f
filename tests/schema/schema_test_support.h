// Shared fixtures of the schema tests: model registration in the host's
// order, hand-made models, log capture, golden files and fixture databases.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace schematest {

// The host's NL models first, then the demo company's, as the host registers them.
void register_host_and_demo_models();
// True for the class names of those models.
bool is_host_or_demo_model(const std::string& class_name);

// A model built by hand for builder tests (never registered).
struct ColumnSpec {
  std::string name;
  hostkit::ColumnKind kind = hostkit::ColumnKind::Text;
  std::string foreign_key = {};  // "table.column"
  bool primary_key = false;
  std::vector<std::string> values = {};
  std::string label_es = {};
};
hostkit::Model make_model(std::string class_name, std::string table, std::vector<ColumnSpec> columns,
                          std::string description = {});

// Collects the log lines written while it lives (all relevances).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& text) const;
  std::size_t count(const std::string& text) const;

 private:
  std::vector<std::string> lines_;
};

// The three tables as one JSON document (records per table), indented.
std::string schema_json(const zembrota::schema_loader::DataSchema& schema);
// Compares `actual` with tests/schema/golden/<name>. Only for
// scripts/regenerate-golden (ZEMBROTA_WRITE_GOLDEN=1) it writes the file
// instead, and fails.
void expect_golden(const std::string& name, const std::string& actual);

// Column `name` of a table as texts (null as "<null>").
std::vector<std::string> texts(const zembrota::Frame& table, const std::string& name);

// Rows of a table whose `column` is one of `values`, in table order.
zembrota::Frame rows_where(const zembrota::Frame& table, const std::string& column,
                           const std::vector<std::string>& values);

// ---------------------------------------------------------------- databases

enum class Server { Sqlite, Postgres, MariaDB, OdbcSqlite };
std::string server_name(Server server);

// The URL of a test database of that kind: a file in `dir` for SQLite (native
// or through the ODBC driver), the address scripts/test-services wrote for the
// servers. No value, with the reason, when the server does not answer.
std::optional<std::string> server_url(Server server, const std::filesystem::path& dir, std::string& why_absent);

// A table-name prefix no other test process uses at the same time.
std::string unique_prefix(const std::string& stem);

// An integer cell as a driver may hand it back (integer, real or text).
long long int_cell(const hostkit::Value& v);

// Runs statements on the database at `url` and commits.
void run_sql(const std::string& url, const std::vector<std::string>& statements);

}  // namespace schematest

// Skips the current test with a message naming the absent server.
#define SCHEMATEST_REQUIRE_SERVER(url, server, why)                                                           \
  do {                                                                                                        \
    if (!(url))                                                                                               \
      GTEST_SKIP() << "*** " << schematest::server_name(server) << " is not available: " << (why)            \
                   << " (run scripts/test-services start) ***";                                              \
  } while (0)
