/*
 * Builds database connections and engines from a connector's fields or its URL, and reads of the
 * host's own database go through one shared connection while a ReadConnectionScope is open. The
 * connector path turns fields into a Url, applies the SQLite file mode to it and connects through
 * an engine. The read path hangs on a thread-local pointer to the outermost scope: the first read
 * opens the connection and makes it read-only, and callers get handles whose closing ends just the
 * transaction. ScopedRecordTitles keeps its titles in that same scope. Both caches compare the
 * current host engine with the one they were filled from and start again when it differs.
 */
#include "modules/nlp/platform/data_substrate/connections.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/connector_secrets.h"
#include "modules/nlp/platform/data_substrate/db_urls.h"

namespace zembrota::data_substrate {
namespace {

using hostkit::db::Url;

// Normalises the type so that " PostgreSQL " becomes "postgresql". A null or empty field gives an
// empty string, which matches no branch of connect_external and so takes the URL route.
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

// Keeps a null field apart from an empty one: null leaves the URL part unset, while an empty
// string is passed on as a value.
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
  // Checked while still a long long, because the narrowing cast below could turn a huge value into
  // a plausible port. 65535 passes, 65536 and -1 throw.
  if (n < 0 || n > 65535) throw std::invalid_argument(fmt::format("Port {} is out of range", n));
  return static_cast<int>(n);
}

// Host and port fall back to defaults when null, empty or otherwise falsy; the database, user and
// password have no fallback and stay unset when null.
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

// The rfind with position 0 is a prefix test on the dialect. An unset or empty name and ":memory:"
// mean there is no file, so neither the read-only mode nor the existence check applies to them.
bool is_sqlite_file(const Url& url) {
  return url.dialect().rfind("sqlite", 0) == 0 && url.database && !url.database->empty() && *url.database != ":memory:";
}

// A connector's SQLite file is the user's: never created (a missing file is
// an error, not a new empty database), and read without writing to it or
// beside it unless the caller writes.
Url with_sqlite_file_mode(Url url, bool for_writing) {
  if (!is_sqlite_file(url)) return url;
  if (!for_writing) {
    // Assigns the whole query, so "mode=ro" replaces whatever parameters the URL carried.
    url.query = {{"mode", "ro"}};
  } else if (!std::filesystem::is_regular_file(*url.database)) {
    throw hostkit::db::DatabaseError("unable to open database file: no SQLite file at '" + *url.database +
                                     "' (a connector's database is never created)");
  }
  return url;
}

// A connector's engine. A database server that could not be reached is left
// alone for its back-off (hostkit/connect_breaker.h), so that an ask, and
// every ask after it, does not wait for it again; a SQLite file fails or
// opens at once and needs no such memory.
hostkit::db::Engine connector_engine(Url url) {
  if (url.dialect() == "sqlite") return hostkit::db::Engine(std::move(url));
  return hostkit::db::Engine::guarded(std::move(url));
}

// The named server types are built straight from the connector's fields; another type, or an empty
// one, goes through the connector's URL. The for_writing flag affects SQLite files alone, server
// connections ignore it.
std::unique_ptr<hostkit::db::Connection> connect_external(const DbConnector& c, bool for_writing) {
  const std::string type = server_type(c);
  if (type == "postgres" || type == "postgresql") return connector_engine(server_url(c, "postgresql", 5432)).connect();
  if (type == "mysql" || type == "mariadb") return connector_engine(server_url(c, "mysql", 3306)).connect();
  if (type == "sqlite") {
    Url url;
    url.drivername = "sqlite";
    const hostkit::Value& name = c.get("database_name");
    // Without a name the database stays unset, so with_sqlite_file_mode returns the URL untouched
    // and the in-memory database remains writable.
    if (compat::truthy(name)) url.database = compat::py_str(name);
    return connector_engine(with_sqlite_file_mode(url, for_writing)).connect();
  }
  // The file mode is applied here too, since the URL of a connector with another type may still
  // turn out to name an SQLite file.
  return connector_engine(with_sqlite_file_mode(Url::parse(_external_sqlalchemy_url(c)), for_writing)).connect();
}

// Reduces the spellings of a server kind to one name, so that two URLs can be compared by family
// before host and port.
std::string server_family(const Url& url) {
  const std::string dialect = url.dialect();
  if (dialect == "postgres" || dialect == "postgresql") return "postgresql";
  if (dialect == "mysql" || dialect == "mariadb") return "mysql";
  // An SQLite file reached through its ODBC driver is still that file.
  std::string driver = url.drivername;
  // A driver given as a query parameter is joined to the driver name: "odbc" with driver "SQLite3"
  // becomes "odbc+sqlite3" after lowering and is classed as sqlite. With no driver at all the text
  // stays "odbc", which is classed as sqlite as well.
  for (const auto& [key, value] : url.query)
    if (key == "driver") driver += "+" + value;
  for (auto& ch : driver) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (dialect == "odbc" && (driver.find("sqlite") != std::string::npos || driver == "odbc")) return "sqlite";
  return dialect;
}

// Gives the local spellings one key, so "LOCALHOST", "::1" and an unset host compare equal. Other
// names are compared as text without a lookup: a machine's own network name is not recognised as
// local.
std::string host_key(const Url& url) {
  std::string host = url.host.value_or("localhost");
  for (auto& ch : host) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (host.empty() || host == "localhost" || host == "127.0.0.1" || host == "::1" || host == std::string(_DEFAULT_HOST))
    return "local";
  return host;
}

// The port, or the usual one of the server family when none is written.
int port_key(const Url& url, std::string_view family) {
  // A written port wins. Families without a usual port give 0, so two such URLs that both omit it
  // still match.
  if (url.port) return *url.port;
  return family == "postgresql" ? 5432 : family == "mysql" ? 3306 : 0;
}

// Statements run on the scope's connection; closing ends their transaction
// only. Holding the connection keeps a handle that outlives its scope safe: it
// then finds the connection closed.
class ScopedReadHandle final : public hostkit::db::Connection {
 public:
  explicit ScopedReadHandle(std::shared_ptr<hostkit::db::Connection> shared) : shared_(std::move(shared)) {}
  ~ScopedReadHandle() override { close(); }

  std::string dialect() const override { return target().dialect(); }
  hostkit::db::Result execute(std::string_view sql, const hostkit::db::Params& params) override {
    return target().execute(sql, params);
  }
  hostkit::db::Result execute_at_most(std::string_view sql, const hostkit::db::Params& params, std::size_t max_rows) override {
    return target().execute_at_most(sql, params, max_rows);
  }
  void commit() override { target().commit(); }
  void rollback() override { target().rollback(); }
  void enter_read_only() override { target().enter_read_only(); }
  void set_statement_timeout(long long ms) override { target().set_statement_timeout(ms); }
  // May be called repeatedly: the first call drops the pointer and later ones return at once.
  // Errors of the rollback are swallowed because the destructor also comes through here and must
  // not throw.
  void close() override {
    if (!shared_) return;
    try {
      if (!shared_->closed()) shared_->rollback();
    } catch (const std::exception&) {
    }
    shared_.reset();
  }
  bool closed() const override { return !shared_ || shared_->closed(); }
  std::optional<bool> in_transaction() const override {
    if (!shared_) return false;
    return shared_->in_transaction();
  }

 private:
  // The statement calls go through this check, so a handle that was closed, or whose scope has
  // ended, throws instead of using a dead connection.
  hostkit::db::Connection& target() const {
    if (closed()) throw hostkit::db::DatabaseError("Cannot operate on a closed database.");
    return *shared_;
  }
  std::shared_ptr<hostkit::db::Connection> shared_;
};

// Set by the outermost scope on the thread and cleared by its destructor, so a scope must be
// destroyed on the thread that created it.
thread_local ReadConnectionScope* t_read_scope = nullptr;

// When both files exist the file system decides, which sees through links. When one is missing the
// resolved paths are compared instead. In-memory and unnamed databases never count as the same
// file, even with equal names.
bool same_file(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty() || a == ":memory:" || b == ":memory:") return false;
  std::error_code error;
  if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error))
    return std::filesystem::equivalent(a, b, error);
  return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

}  // namespace

bool url_reaches_host_database(const Url& url) {
  std::shared_ptr<hostkit::db::Engine> host;
  try {
    host = hostkit::db::get_engine();
  } catch (const std::exception&) {
    return false;
  }
  const Url& own = host->url();
  const std::string family = server_family(url);
  if (family != server_family(own)) return false;
  if (family == "sqlite") return same_file(url.database.value_or(""), own.database.value_or(""));
  return host_key(url) == host_key(own) && port_key(url, family) == port_key(own, family) &&
         url.database.value_or("") == own.database.value_or("");
}

std::shared_ptr<hostkit::db::Engine> pn_obtain_db(const DbConnector* c) {
  // Must come before the dereference of c below: a null connector stands for the own database and
  // is handled here.
  if (_is_local_connector(c)) return hostkit::db::get_engine();
  return std::make_shared<hostkit::db::Engine>(connector_engine(with_sqlite_file_mode(Url::parse(_external_sqlalchemy_url(*c)), false)));
}

std::unique_ptr<hostkit::db::Connection> pn_connect_to_db(const DbConnector* c, const ConnectOptions& options) {
  if (_is_local_connector(c)) return hostkit::db::get_engine()->connect();
  try {
    return connect_external(*c, options.for_writing);
  } catch (const std::exception& e) {
    std::string alias = compat::py_str(c->get("database_alias"));
    // The password is handed to the scrubber so that it can be removed from the driver's error
    // text before logging. The bare throw below keeps the original exception and its type.
    std::string password = text_field(*c, "database_password").value_or("");
    hostkit::pn_log(options.log_level, {fmt::format("pn_connect_to_db: failed to connect to external DB '{}':", alias),
                                        scrub_credentials(e.what(), password)});
    throw;
  }
}

std::unique_ptr<hostkit::db::Connection> pn_connect_to_db_via_sqlalchemy(const DbConnector* c) {
  return pn_obtain_db(c)->connect();
}

// False also covers a zero or negative time-out, in which case the connection is not touched.
bool pn_set_statement_timeout(hostkit::db::Connection& connection, long long timeout_ms) {
  if (timeout_ms <= 0) return false;
  try {
    connection.set_statement_timeout(timeout_ms);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool pn_enter_read_only(hostkit::db::Connection& connection) {
  try {
    connection.enter_read_only();
    return true;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"pn_enter_read_only: the connection could not be made read-only:", scrub_credentials(e.what())});
    return false;
  }
}

ReadConnectionScope::ReadConnectionScope() {
  // A nested scope leaves serving_ false, so its destructor returns early and the outer scope
  // keeps both its pointer and its connection.
  if (t_read_scope) return;
  t_read_scope = this;
  serving_ = true;
}

ReadConnectionScope::~ReadConnectionScope() {
  if (!serving_) return;
  t_read_scope = nullptr;
  // Closes explicitly, because handles still alive share ownership and would otherwise keep the
  // connection open past the scope.
  if (connection_) connection_->close();
}

std::unique_ptr<hostkit::db::Connection> pn_scoped_read_connection() {
  ReadConnectionScope* scope = t_read_scope;
  // Once set, unavailable_ holds for the rest of the scope, so a failed opening is not tried again
  // at each read. A failing get_engine() below does not set it.
  if (!scope || scope->unavailable_) return nullptr;
  std::shared_ptr<hostkit::db::Engine> engine;
  try {
    engine = hostkit::db::get_engine();
  } catch (const std::exception&) {
    return nullptr;
  }
  // A host database configured anew is served by a connection of its own.
  if (scope->connection_ && (scope->connection_->closed() || scope->engine_ != engine)) {
    scope->connection_->close();
    scope->connection_.reset();
  }
  if (!scope->connection_) {
    std::unique_ptr<hostkit::db::Connection> opened;
    try {
      opened = engine->connect();
    } catch (const std::exception&) {
      // The reads' own connections meet (and log) the same failure.
      scope->unavailable_ = true;
      return nullptr;
    }
    // The connection is stored in the scope after this succeeds, so no handle is ever given out on
    // one that did not enter read-only mode.
    if (!pn_enter_read_only(*opened)) {
      scope->unavailable_ = true;
      return nullptr;
    }
    scope->connection_ = std::move(opened);
    scope->engine_ = std::move(engine);
  }
  // Handles of one scope share a single transaction: closing one rolls back what another has open
  // on the same connection.
  return std::make_unique<ScopedReadHandle>(scope->connection_);
}

ScopedRecordTitles::ScopedRecordTitles() {
  ReadConnectionScope* scope = t_read_scope;
  if (!scope) return;
  std::shared_ptr<hostkit::db::Engine> engine;
  try {
    engine = hostkit::db::get_engine();
  } catch (const std::exception&) {
    return;
  }
  // Titles of a host database configured anew are read anew.
  if (scope->titles_engine_ != engine) {
    // titles_engine_ starts out null, so the first use in a scope also passes here, with nothing
    // to clear.
    scope->titles_.clear();
    scope->titles_engine_ = std::move(engine);
  }
  scope_ = scope;
}

ReadConnectionScope::ScopedTitles* ScopedRecordTitles::of(const std::string& class_name) const {
  if (!scope_) return nullptr;
  auto it = scope_->titles_.find(class_name);
  // Map entries do not move when others are added, so the returned pointer stays valid until the
  // titles are cleared for a new engine or the scope ends.
  if (it == scope_->titles_.end()) it = scope_->titles_.emplace(class_name, ReadConnectionScope::ScopedTitles{}).first;
  return &it->second;
}

std::unique_ptr<hostkit::Session> pn_read_session() {
  // Called outside any try, so a missing host engine reaches the caller, whereas a scope that
  // cannot serve just leads to a session on its own connection.
  auto engine = hostkit::db::get_engine();
  if (auto shared = pn_scoped_read_connection()) return std::make_unique<hostkit::Session>(engine, std::move(shared));
  return std::make_unique<hostkit::Session>(engine);
}

void pn_require_read_only(hostkit::db::Connection& connection) {
  if (!pn_enter_read_only(connection))
    throw hostkit::db::DatabaseError("the read was not run: the database could not be put in read-only mode");
}

}  // namespace zembrota::data_substrate
