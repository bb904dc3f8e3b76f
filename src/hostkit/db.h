// The host's database layer: URLs, engines, driver-level connections.
//
// An Engine is a connection factory for one database URL. A Connection runs
// SQL text with named parameters (":name") and behaves like a DB-API driver
// connection: the first statement opens a transaction, commit() makes changes
// permanent, and closing without commit rolls them back.
//
// Dialects: "sqlite" (native SQLite library), "postgresql", "mysql" (also for
// MariaDB) and "odbc" (any other server type through an ODBC driver).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/value.h"

namespace hostkit::db {

// Any failure reported by a database driver.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// dialect[+driver]://[user[:password]@]host[:port]/database[?key=value&...]
// sqlite:///relative.db, sqlite:////absolute.db, sqlite:// (in memory).
struct Url {
  std::string drivername;  // "postgresql+psycopg2", "sqlite", "mssql+pyodbc"
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> host;
  std::optional<int> port;
  std::optional<std::string> database;
  std::vector<std::pair<std::string, std::string>> query;

  // Throws std::invalid_argument naming the problem on a malformed URL.
  static Url parse(std::string_view text);
  // The URL as text; the password is shown as "***" unless asked for.
  std::string render(bool hide_password = true) const;
  // The part of drivername before '+'.
  std::string dialect() const;
};

using Row = std::vector<Value>;

// Named parameters, in order. A parameter whose value is a list is expanded
// by Connection::execute into ":name_1, :name_2, ..." (for IN lists).
struct Param {
  Param() = default;
  Param(std::string n, Value v) : name(std::move(n)), value(std::move(v)) {}
  std::string name;
  Value value;
  std::vector<Value> list;  // used when is_list
  bool is_list = false;
};
using Params = std::vector<Param>;
Param list_param(std::string name, std::vector<Value> values);

// The outcome of one statement, fully fetched.
struct Result {
  bool has_result_set = false;        // false for INSERT/UPDATE/DDL
  std::vector<std::string> columns;   // the cursor description's names
  std::vector<Row> rows;
  long long rowcount = -1;            // rows affected (DML) or fetched; -1 unknown
};

class Connection {
 public:
  virtual ~Connection() = default;
  virtual std::string dialect() const = 0;
  // Runs one statement and fetches all of its rows.
  virtual Result execute(std::string_view sql, const Params& params = {}) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  // Rolls back an open transaction and releases the connection; idempotent.
  virtual void close() = 0;
  virtual bool closed() const = 0;
};

class Engine {
 public:
  explicit Engine(Url url);
  const Url& url() const { return url_; }
  std::string dialect() const { return url_.dialect(); }
  // A new driver-level connection. Throws DatabaseError on failure.
  std::unique_ptr<Connection> connect() const;

 private:
  Url url_;
};

// The host's own database. Its URL comes from configure_host_database(), else
// the environment variable HADRELLE_DATABASE_URL, else "sqlite:///zembrota.db"
// (the file zembrota.db in the working directory). SQLite files run in WAL mode.
std::shared_ptr<Engine> get_engine();
void configure_host_database(const std::string& url);

// Quotes an identifier for the dialect (`...` on MySQL/MariaDB, "..." on the
// others), doubling embedded quote characters.
std::string quote_identifier(std::string_view name, std::string_view dialect);

// Replaces every ":name" parameter reference of `sql` outside quoted literals
// with `rewrite(name)`; "::" (PostgreSQL casts) is left alone. Shared by the
// drivers that need positional or renamed parameters.
std::string rewrite_named_parameters(std::string_view sql, const std::function<std::string(const std::string&)>& rewrite);

}  // namespace hostkit::db
