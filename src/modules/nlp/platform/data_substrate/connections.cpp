#include "modules/nlp/platform/data_substrate/connections.h"

#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/connector_secrets.h"
#include "modules/nlp/platform/data_substrate/db_urls.h"

namespace zembrota::data_substrate {
namespace {

using hostkit::db::Url;

std::string server_type(const DbConnector& c) {
  const hostkit::Value& v = c.get("database_server_type");
  std::string s = compat::truthy(v) ? compat::py_str(v) : std::string();
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  s = s.substr(b, e - b);
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

std::optional<std::string> text_field(const DbConnector& c, const char* name) {
  const hostkit::Value& v = c.get(name);
  if (v.is_null()) return std::nullopt;
  return compat::py_str(v);
}

// int() of the port field, as the drivers take it.
int port_number(const hostkit::Value& v) {
  long long n = 0;
  if (v.is_int()) n = v.as_int();
  else if (v.is_bool()) n = v.as_bool() ? 1 : 0;
  else if (v.is_real()) n = static_cast<long long>(std::trunc(v.as_real()));
  else n = compat::py_int(compat::py_str(v));
  if (n < 0 || n > 65535) throw std::invalid_argument(fmt::format("Port {} is out of range", n));
  return static_cast<int>(n);
}

Url server_url(const DbConnector& c, const char* drivername, int default_port) {
  Url url;
  url.drivername = drivername;
  const hostkit::Value& host = c.get("host_name");
  url.host = compat::truthy(host) ? compat::py_str(host) : std::string(_DEFAULT_HOST);
  const hostkit::Value& port = c.get("database_host_port");
  url.port = compat::truthy(port) ? port_number(port) : default_port;
  url.database = text_field(c, "database_name");
  url.username = text_field(c, "database_user_name");
  url.password = text_field(c, "database_password");
  return url;
}

std::unique_ptr<hostkit::db::Connection> connect_external(const DbConnector& c) {
  const std::string type = server_type(c);
  if (type == "postgres" || type == "postgresql")
    return hostkit::db::Engine(server_url(c, "postgresql", 5432)).connect();
  if (type == "mysql" || type == "mariadb") return hostkit::db::Engine(server_url(c, "mysql", 3306)).connect();
  if (type == "sqlite") {
    Url url;
    url.drivername = "sqlite";
    const hostkit::Value& name = c.get("database_name");
    if (compat::truthy(name)) url.database = compat::py_str(name);
    return hostkit::db::Engine(url).connect();
  }
  return hostkit::db::Engine(Url::parse(_external_sqlalchemy_url(c))).connect();
}

bool try_run(hostkit::db::Connection& connection, const std::string& sql) {
  try {
    connection.execute(sql);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::shared_ptr<hostkit::db::Engine> pn_obtain_db(const DbConnector* c) {
  if (_is_local_connector(c)) return hostkit::db::get_engine();
  return std::make_shared<hostkit::db::Engine>(Url::parse(_external_sqlalchemy_url(*c)));
}

std::unique_ptr<hostkit::db::Connection> pn_connect_to_db(const DbConnector* c, const ConnectOptions& options) {
  if (_is_local_connector(c)) return hostkit::db::get_engine()->connect();
  try {
    return connect_external(*c);
  } catch (const std::exception& e) {
    std::string alias = compat::py_str(c->get("database_alias"));
    std::string password = text_field(*c, "database_password").value_or("");
    hostkit::pn_log(options.log_level, {fmt::format("pn_connect_to_db: failed to connect to external DB '{}':", alias),
                                        scrub_credentials(e.what(), password)});
    throw;
  }
}

std::unique_ptr<hostkit::db::Connection> pn_connect_to_db_via_sqlalchemy(const DbConnector* c) {
  return pn_obtain_db(c)->connect();
}

bool pn_set_statement_timeout(hostkit::db::Connection& connection, long long timeout_ms) {
  if (timeout_ms <= 0) return false;
  const std::string dialect = connection.dialect();
  if (dialect == "postgresql") return try_run(connection, fmt::format("SET statement_timeout = {}", timeout_ms));
  if (dialect == "mysql" || dialect == "mariadb") {
    // MariaDB counts seconds (with fractions), MySQL milliseconds of SELECTs.
    return try_run(connection, fmt::format("SET SESSION max_statement_time = {:.3f}", timeout_ms / 1000.0)) ||
           try_run(connection, fmt::format("SET SESSION max_execution_time = {}", timeout_ms));
  }
  return false;
}

bool pn_enter_read_only(hostkit::db::Connection& connection) {
  const std::string dialect = connection.dialect();
  if (dialect == "postgresql" || dialect == "mysql" || dialect == "mariadb")
    return try_run(connection, "SET TRANSACTION READ ONLY");
  if (dialect == "sqlite") return try_run(connection, "PRAGMA query_only = ON");
  return false;
}

}  // namespace zembrota::data_substrate
