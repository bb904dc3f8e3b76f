/*
 * Turns the fields of a database connector into one SQLAlchemy-style connection URL. The server
 * type is reduced to a dialect name first, because the default port and the shape of the URL both
 * depend on it. Fields that are null, 0 or empty count as not given and are left out or replaced
 * by a default. The remaining values become text, user, password, host and database are
 * percent-encoded, and the parts are joined last.
 */
#include "modules/nlp/platform/data_substrate/db_urls.h"

#include <cctype>
#include <stdexcept>

#include "hostkit/url_text.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::data_substrate {
namespace {

std::string trim_lower(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  std::string out(s.substr(b, e - b));
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// A field's text when it is given (not null, 0 or empty), else the empty text.
std::string given_text(const hostkit::Value& v) { return compat::truthy(v) ? url_field_text(v) : std::string(); }

}  // namespace

// A whole real loses its fraction, so a port held as 5432.0 is written "5432"; 5432.5 fails the
// comparison and goes to py_str.
std::string url_field_text(const hostkit::Value& v) {
  if (v.is_real() && v.as_real() == static_cast<double>(static_cast<long long>(v.as_real())))
    return std::to_string(static_cast<long long>(v.as_real()));
  return compat::py_str(v);
}

// Matches whole words after trimming and lower-casing: " Postgres " becomes "postgresql". Anything
// else comes back in that trimmed, lower-case form, so "mysql+pymysql" keeps its driver part.
std::string _normalise_driver(std::string_view stype) {
  static const std::pair<const char*, const char*> words[] = {
      {"postgres", "postgresql"}, {"postgresql", "postgresql"}, {"mysql", "mysql"},         {"mariadb", "mariadb"},
      {"sqlite", "sqlite"},       {"mssql", "mssql"},           {"oracle", "oracle"},       {"snowflake", "snowflake"},
      {"duckdb", "duckdb"},       {"clickhouse", "clickhouse"}, {"bigquery", "bigquery"}, {"db2", "db2"},
      {"informix", "informix"},
  };
  std::string s = trim_lower(stype);
  for (const auto& [word, dialect] : words)
    if (s == word) return dialect;
  return s;
}

// Throws std::invalid_argument when the server type is given but is not text.
std::string _external_sqlalchemy_url(const DbConnector& c) {
  const hostkit::Value& stype_value = c.get("database_server_type");
  if (compat::truthy(stype_value) && !stype_value.is_text())
    throw std::invalid_argument("database_server_type must be text");
  std::string stype = compat::truthy(stype_value) ? trim(stype_value.as_text()) : std::string();
  std::string dialect = _normalise_driver(stype);

  std::string port = given_text(c.get("database_host_port"));
  if (port.empty()) {
    // The port table is searched by the name before "+": "mysql+pymysql" looks up "mysql". A name
    // without an entry leaves the port empty, and the URL then has no ":" after the host.
    std::string base = dialect.substr(0, dialect.find('+'));
    for (const auto& [name, number] : _DEFAULT_PORTS)
      if (name == base) port = std::to_string(number);
  }
  std::string user = given_text(c.get("database_user_name"));
  std::string password = given_text(c.get("database_password"));
  std::string userinfo;
  // A password without a user is dropped.
  if (!user.empty()) userinfo = hostkit::percent_encode(user) + (password.empty() ? "" : ":" + hostkit::percent_encode(password));
  // Host and database are encoded too (a path keeps its "/" and an IPv6
  // address its ":" and brackets), so that no field can add a user, a port,
  // a path or options of its own to the URL.
  std::string host = hostkit::percent_encode(given_text(c.get("host_name")), ":[]");
  if (host.empty()) host = std::string(_DEFAULT_HOST);
  std::string host_part = host + (port.empty() ? "" : ":" + port);
  std::string database = hostkit::percent_encode(given_text(c.get("database_name")), "/:");

  if (dialect.rfind("sqlite", 0) == 0) return "sqlite:///" + database;
  if (dialect.rfind("duckdb", 0) == 0) return "duckdb:///" + database;
  if (dialect.rfind("bigquery", 0) == 0) {
    // A host field that spells out the default host is treated like an empty one.
    if (host == _DEFAULT_HOST) return "bigquery:///" + database;
    return "bigquery://" + host + "/" + database;
  }
  return dialect + "://" + (userinfo.empty() ? "" : userinfo + "@") + host_part + "/" + database;
}

}  // namespace zembrota::data_substrate
