/*
 * Builds the inputs of the schema tests and puts their results into a form that is easy to
 * compare. Hand-made models and the databases filled by run_sql go in; tables come back as text
 * lists, filtered rows or JSON held against golden files. For a database test, server_url comes
 * first, since it either yields a usable address or gives the reason to skip, and run_sql then
 * fills that database. LogCapture works through the process-wide log hooks of hostkit, so it
 * affects logging only between its construction and destruction.
 */
#include "schema_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "support/test_support.h"

namespace schematest {

void register_host_and_demo_models() {
  hostkit::host_models();
  hostkit::demo::register_demo_models();
}

// The set is written by hand and not read from the registry, so it has to be kept in step with the
// registrations. The match is exact and case-sensitive.
bool is_host_or_demo_model(const std::string& class_name) {
  static const std::set<std::string> names = {
      "User",     "NLChat",   "NLSentence", "NLAnswer", "DbConnector", "has_nl_sentence", "is_interpreted_as",
      "connects_via_db_connection", "nlsentence_is_limited_to", "Country", "City", "Customer", "Category", "Supplier", "Product", "Employee",
      "Order",    "OrderLine", "Invoice",   "Payment",  "Entities"};
  return names.count(class_name) > 0;
}

hostkit::Model make_model(std::string class_name, std::string table, std::vector<ColumnSpec> columns,
                          std::string description) {
  hostkit::Model model;
  model.class_name = std::move(class_name);
  model.table_name = std::move(table);
  model.description = std::move(description);
  for (auto& spec : columns) {
    hostkit::ColumnDef c;
    c.name = spec.name;
    c.kind = spec.kind;
    // A kind other than Integer, Real and Boolean ends up as "VARCHAR", so a spec that gives only
    // a name, such as {"label"}, becomes a text column.
    c.type_name = spec.kind == hostkit::ColumnKind::Integer ? "Integer"
                  : spec.kind == hostkit::ColumnKind::Real  ? "Float"
                  : spec.kind == hostkit::ColumnKind::Boolean ? "Boolean"
                                                               : "VARCHAR";
    c.foreign_key = spec.foreign_key;
    c.primary_key = spec.primary_key;
    c.declared_values = spec.values;
    c.label_es = spec.label_es;
    model.columns.push_back(std::move(c));
  }
  return model;
}

LogCapture::LogCapture() {
  hostkit::set_log_threshold_source([] { return 5; });
  // The sink keeps a pointer to this object, so the capture must stay at its address for as long
  // as it lives.
  hostkit::set_log_sink([this](int, const std::string& line, std::string_view) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
  // Both hooks are reset to empty functions; a sink or threshold set before the capture is not put
  // back.
  hostkit::set_log_sink({});
  hostkit::set_log_threshold_source({});
}

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every line.
std::size_t LogCapture::count(const std::string& text) const {
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
    return line.find(text) != std::string::npos;
  }));
}

std::string schema_json(const zembrota::schema_loader::DataSchema& schema) {
  // The ordered variant keeps the keys in the order they are assigned, so the golden text stays
  // stable; a plain json object would sort them.
  nlohmann::ordered_json doc;
  doc["entity_types"] = schema.entity_types.to_records();
  doc["entity_attributes"] = schema.entity_attributes.to_records();
  doc["relations"] = schema.relations.to_records();
  return doc.dump(1) + "\n";
}

void expect_golden(const std::string& name, const std::string& actual) {
  // CTest names the source tree in ZEMBROTA_HOME; __FILE__ may be relative to the
  // build folder when a compiler cache rewrites paths.
  const char* home = std::getenv("ZEMBROTA_HOME");
  const auto folder = home && *home ? std::filesystem::path(home) / "tests" / "schema"
                                    : std::filesystem::path(__FILE__).parent_path();
  testsupport::expect_golden_file(folder / "golden" / name, actual);
}

std::vector<std::string> texts(const zembrota::Frame& table, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& v : table.column(name)) out.push_back(v.is_null() ? "<null>" : v.to_text());
  return out;
}

zembrota::Frame rows_where(const zembrota::Frame& table, const std::string& column,
                           const std::vector<std::string>& values) {
  // Only text cells can match: an integer 5 is not found by the value "5", and a null row is
  // dropped.
  return table.filter([&](const zembrota::RowRef& row) {
    const auto& v = row[column];
    return v.is_text() && std::find(values.begin(), values.end(), v.as_text()) != values.end();
  });
}

std::string server_name(Server server) {
  switch (server) {
    case Server::Sqlite: return "SQLite";
    case Server::Postgres: return "PostgreSQL";
    case Server::MariaDB: return "MariaDB";
    case Server::OdbcSqlite: return "SQLite through ODBC";
  }
  return "?";
}

namespace {

// A non-empty environment variable wins over the file. In services.env the first line starting
// with the key and "=" counts, and the rest of that line is returned as it stands, quotes
// included. A file that cannot be opened simply yields no lines, hence no value.
std::optional<std::string> services_setting(const std::string& key) {
  if (const char* v = std::getenv(key.c_str()); v && *v) return std::string(v);
  const char* dir = std::getenv("ZEMBROTA_TEST_SERVICES_DIR");
  std::ifstream in(std::filesystem::path(dir && *dir ? dir : "/tmp/zembrota-test-services") / "services.env");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> server_url(Server server, const std::filesystem::path& dir, std::string& why_absent) {
  std::optional<std::string> url;
  switch (server) {
    // Native SQLite returns at once without a trial connection; the other kinds go on to the probe
    // below.
    case Server::Sqlite: return "sqlite:///" + (dir / "fixture.db").string();
    case Server::OdbcSqlite: url = "odbc:///" + (dir / "odbc_fixture.db").string() + "?driver=SQLite3"; break;
    case Server::Postgres: url = services_setting("ZEMBROTA_TEST_POSTGRES_URL"); break;
    case Server::MariaDB: url = services_setting("ZEMBROTA_TEST_MARIADB_URL"); break;
  }
  if (!url) {
    why_absent = "no address configured";
    return std::nullopt;
  }
  try {
    auto parsed = hostkit::db::Url::parse(*url);
    // The timeout goes only into the parsed copy used for the probe; the caller gets the URL
    // without it.
    parsed.query.emplace_back("connect_timeout", "3");
    hostkit::db::Engine(parsed).connect()->close();
  } catch (const std::exception& e) {
    why_absent = e.what();
    return std::nullopt;
  }
  return url;
}

// The process id separates concurrent runs on one machine, but two calls with the same stem in one
// process give the same prefix.
std::string unique_prefix(const std::string& stem) { return stem + std::to_string(::getpid()); }

// A real loses its fraction (2.9 gives 2), text without a leading number makes stoll throw, and
// null gives -1, which looks the same as a stored -1.
long long int_cell(const hostkit::Value& v) {
  if (v.is_int()) return v.as_int();
  if (v.is_real()) return static_cast<long long>(v.as_real());
  if (v.is_text()) return std::stoll(v.as_text());
  return -1;
}

// The statements share one connection and run in the given order, so a referenced table should
// come first. A statement that throws ends the run before the commit.
void run_sql(const std::string& url, const std::vector<std::string>& statements) {
  hostkit::db::Engine engine(hostkit::db::Url::parse(url));
  auto connection = engine.connect();
  for (const auto& statement : statements) connection->execute(statement);
  connection->commit();
  connection->close();
}

}  // namespace schematest
