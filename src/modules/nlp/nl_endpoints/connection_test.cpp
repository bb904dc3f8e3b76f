// The connection test of a registered connector: one connection opened with
// a short connect time-out, the server's version asked, and the outcome (the
// version, or a classified error) answered with status 200 beside the time
// it took. Only the drivers this host carries get an engine; the connector's
// fields become URL components as they are (never URL text), so no field can
// add a driver option; a SQLite file is opened for reading only and never
// created, and a file that is not a database is an error; every error text
// is scrubbed of the connector's credentials.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "hostkit/db.h"
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/connector_secrets.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::nl_endpoints::detail {
namespace {

using json = nlohmann::ordered_json;
using hostkit::http::HttpError;

// Server type -> driver name.
const std::map<std::string, std::string>& driver_table() {
  static const std::map<std::string, std::string> table = {
      {"postgres", "postgresql"},   {"postgresql", "postgresql"},   {"mysql", "mysql+pymysql"},
      {"mariadb", "mysql+pymysql"}, {"sqlite", "sqlite"},           {"mssql", "mssql+pyodbc"},
      {"oracle", "oracle+cx_oracle"}, {"db2", "db2+ibm_db"},        {"informix", "informix"},
      {"snowflake", "snowflake"},   {"duckdb", "duckdb"},           {"clickhouse", "clickhouse"},
      {"bigquery", "bigquery"}};
  return table;
}

bool has_engine(const std::string& driver) {
  return driver == "postgresql" || driver == "mysql+pymysql" || driver == "sqlite" || driver == "mssql+pyodbc";
}

// A failure classified as the error of that class name.
struct TestFailure : std::runtime_error {
  TestFailure(std::string type, const std::string& message) : std::runtime_error(message), error_type(std::move(type)) {}
  std::string error_type;
};

std::string text_or(const hostkit::Value& v, std::string fallback) {
  return compat::truthy(v) ? compat::py_str(v) : std::move(fallback);
}

std::string local_host_name() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

struct Target {
  std::string server_type, driver, host, database;
  hostkit::Value port;
  std::string user, password;
};

Target target_of(const data_substrate::DbConnector& c) {
  Target t;
  t.server_type = compat::py_lower(text_or(c.get("database_server_type"), "postgres"));
  t.user = text_or(c.get("database_user_name"), "");
  t.password = text_or(c.get("database_password"), "");
  t.host = text_or(c.get("host_name"), local_host_name());
  t.port = c.get("database_host_port");
  t.database = text_or(c.get("database_name"), "");
  auto it = driver_table().find(t.server_type);
  t.driver = it == driver_table().end() ? t.server_type : it->second;
  return t;
}

bool port_is_valid(const hostkit::Value& port) {
  return !compat::truthy(port) || (port.is_int() && port.as_int() > 0 && port.as_int() <= 65535);
}

// The URL from its components: nothing in a field is read as URL syntax.
hostkit::db::Url url_of(const Target& t, long long timeout_seconds) {
  hostkit::db::Url url;
  url.drivername = t.driver;
  if (t.driver == "sqlite") {
    if (t.database.empty() || t.database == ":memory:") return url;
    url.database = t.database;
    url.query = {{"mode", "ro"}};
    return url;
  }
  if (!t.user.empty()) {
    url.username = t.user;
    url.password = t.password;
  }
  url.host = t.host;
  if (port_is_valid(t.port) && compat::truthy(t.port)) url.port = static_cast<int>(t.port.as_int());
  if (!t.database.empty()) url.database = t.database;
  url.query = {{"connect_timeout", std::to_string(timeout_seconds)}};
  return url;
}

std::optional<std::string> probe_version(hostkit::db::Connection& connection) {
  try {
    const auto result = connection.execute("SELECT version()");
    if (result.rows.empty() || result.rows.front().empty()) return std::nullopt;
    const hostkit::Value& v = result.rows.front().front();
    if (!compat::truthy(v)) return std::nullopt;
    return compat::py_str(v);
  } catch (const std::exception&) {
    return std::nullopt;  // reachable all the same
  }
}

// Opening a file read-only succeeds for any readable file and SQLite has no
// version(); reading the schema is what tells a database from another file.
void require_sqlite_database(hostkit::db::Connection& connection) {
  try {
    (void)connection.execute("SELECT count(*) FROM sqlite_master");
  } catch (const std::exception& e) {
    throw TestFailure("DatabaseError", e.what());
  }
}

// Opens one connection and asks for the version; throws TestFailure.
std::optional<std::string> attempt(const Target& t, const hostkit::db::Url& url) {
  if (!has_engine(t.driver)) throw TestFailure("NoSuchModuleError", "No database driver is available for '" + t.driver + "'");
  if (!port_is_valid(t.port)) throw TestFailure("ArgumentError", "The port " + compat::py_str(t.port) + " is not a port number");
  if (t.driver == "sqlite" && url.database && !std::filesystem::is_regular_file(*url.database))
    throw TestFailure("OperationalError", "unable to open database file: no SQLite file at '" + *url.database + "'");
  try {
    auto connection = hostkit::db::Engine(url).connect();
    if (t.driver == "sqlite") require_sqlite_database(*connection);
    auto version = probe_version(*connection);
    connection->close();
    return version;
  } catch (const TestFailure&) {
    throw;
  } catch (const hostkit::db::DatabaseError& e) {
    throw TestFailure("OperationalError", e.what());
  } catch (const std::invalid_argument& e) {
    throw TestFailure("ArgumentError", e.what());
  } catch (const std::exception& e) {
    throw TestFailure("RuntimeError", e.what());
  }
}

long long connect_timeout_seconds() {
  try {
    const long long seconds = data_substrate::pn_obtain_config()->getint("nlp", "connection_test_timeout_seconds", 10);
    return seconds > 0 ? seconds : 10;
  } catch (const std::exception&) {
    return 10;
  }
}

}  // namespace

Response test_db_connector_connection(Request&, const Args& args) {
  const long long id = *args.integer("connector_id");
  hostkit::pn_log(1, fmt::format("API: POST /dbconnector/{}/test-connection", id));
  const auto found = data_substrate::pn_obtain_db_connector_by_eid(hostkit::Value(id)).first;
  if (!found) {
    hostkit::pn_log(3, fmt::format("test_db_connector_connection: DbConnector id={} not found", id));
    throw HttpError(404, hostkit::_("DbConnector not found"));
  }
  const auto& c = *found;
  const auto shown = [&](const char* field) { return c.get(field).is_null() ? "None" : compat::py_str(c.get(field)); };
  hostkit::pn_log(1, fmt::format("  DbConnector: alias={}, type={}, host={}, port={}, db={}", shown("database_alias"),
                                 shown("database_server_type"), shown("host_name"), shown("database_host_port"),
                                 shown("database_name")));
  const Target t = target_of(c);
  const auto scrub = [&](const std::string& text) { return data_substrate::scrub_credentials(text, t.password); };
  hostkit::db::Url url;
  try {
    url = url_of(t, connect_timeout_seconds());
  } catch (const std::exception& e) {
    hostkit::pn_log(3, std::string("test_db_connector_connection: URL build error \u2014 ") + scrub(e.what()));
    std::string detail = hostkit::_("Error building connection URL: {error}");
    if (auto at = detail.find("{error}"); at != std::string::npos) detail.replace(at, 7, scrub(e.what()));
    throw HttpError(400, detail);
  }
  hostkit::pn_log(2, fmt::format("  Connection URL: {}://*****@{}:{}/{}", t.driver, t.host, shown("database_host_port"),
                                 t.database));
  json result = {{"status", "pending"}, {"connector_id", id}, {"dialect", t.driver}, {"server_type", t.server_type}};
  const auto started = std::chrono::steady_clock::now();
  try {
    const auto version = attempt(t, url);
    result["status"] = "success";
    result["server_version"] = version ? json(*version) : json(nullptr);
  } catch (const TestFailure& e) {
    const std::string message = scrub(e.what());
    hostkit::pn_log(3, "test_db_connector_connection: " + e.error_type + " \u2014 " + message.substr(0, 200));
    result["status"] = "error";
    result["error_type"] = e.error_type;
    result["error_message"] = message;
  }
  const double elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  result["duration_ms"] = compat::round_half_even(elapsed, 1);
  hostkit::pn_log(1, fmt::format("test_db_connector_connection: result={}, elapsed={}ms", result["status"].get<std::string>(),
                                 compat::float_repr(result["duration_ms"].get<double>())));
  return Response::json(result);
}

}  // namespace zembrota::nl_endpoints::detail
