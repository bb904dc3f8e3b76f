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

#include <cstdint>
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

  // Throws std::invalid_argument naming the problem on a malformed URL; the
  // message never quotes the URL (it may hold a password).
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
  // Runs one statement and fetches at most `max_rows` of its rows (0: none):
  // the reading stops there, the rest is never fetched (SQLite steps no
  // further, PostgreSQL reads a query through a cursor, MySQL and MariaDB
  // have the server stop at the limit, ODBC sets the statement's row
  // maximum). A statement that returns no rows runs as execute() runs it.
  virtual Result execute_at_most(std::string_view sql, const Params& params, std::size_t max_rows) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  // Makes every later statement on this connection read-only in the database
  // itself (PostgreSQL and MySQL read-only transactions, SQLite query_only,
  // the ODBC access mode). Throws DatabaseError when the database refuses or
  // offers no such mode: a caller that needs it then runs nothing.
  virtual void enter_read_only() = 0;
  // Stops any later statement that runs longer than `ms` milliseconds with an
  // error (PostgreSQL statement_timeout, MariaDB max_statement_time / MySQL
  // max_execution_time, a progress handler on SQLite, the ODBC query time-out
  // attribute, in whole seconds). 0 removes the limit. Throws DatabaseError
  // when the database refuses it.
  virtual void set_statement_timeout(long long ms) = 0;
  // Rolls back an open transaction and releases the connection; idempotent.
  virtual void close() = 0;
  virtual bool closed() const = 0;
  // Whether a transaction is open on the connection, when the driver knows
  // (SQLite does); none when it cannot tell.
  virtual std::optional<bool> in_transaction() const { return std::nullopt; }
};

class Engine {
 public:
  explicit Engine(Url url);
  // An engine whose connections go through its server's breaker
  // (connect_breaker.h): a server that could not be reached lately is not
  // tried again until its back-off has passed. For the databases of
  // connectors, which every ask may search: so their PostgreSQL sessions
  // are also kept between connections (a few per server, database and role;
  // one idle for more than a minute is closed at the next connection; each is
  // reset to a new session's state before it is used again), instead of one
  // new session per connection.
  static Engine guarded(Url url);
  const Url& url() const { return url_; }
  std::string dialect() const { return url_.dialect(); }
  // A new driver-level connection. Throws DatabaseError on failure.
  std::unique_ptr<Connection> connect() const;

 private:
  std::unique_ptr<Connection> open() const;
  Url url_;
  bool guarded_ = false;
};

// Adds a driver for a dialect the built-in ones do not serve (or serves it in
// their place): Engine::connect of a URL of that dialect calls `open`. An
// empty function removes it again.
using DriverFactory = std::function<std::unique_ptr<Connection>(const Url&)>;
void register_driver(const std::string& dialect, DriverFactory open);

// The host's own database. Its URL comes from configure_host_database(), else
// the environment variable HADRELLE_DATABASE_URL, else "sqlite:///zembrota.db"
// (the file zembrota.db in the working directory). SQLite files run in WAL mode.
std::shared_ptr<Engine> get_engine();
void configure_host_database(const std::string& url);

// Quotes an identifier for the dialect (`...` on MySQL/MariaDB, "..." on the
// others), doubling embedded quote characters.
std::string quote_identifier(std::string_view name, std::string_view dialect);

// The one credential scrubber: `text` with the password replaced by "***"
// wherever it occurs (as given, percent-encoded as a URL carries it, or
// escaped as a connection string quotes it), and with the password parts of
// URLs ("://user:secret@host"), key/value connection strings ("password=...",
// "PWD=...") masked. Every error text that leaves the data layer passes here.
std::string scrub_credentials(std::string text, std::string_view password = {});

// What a driver sent to its database for one statement: the text as the
// server receives it (placeholders in the driver's own form) and the number of
// values bound beside it. Lets a caller check that values travelled apart
// from the text (tests, audits).
struct SentStatement {
  std::string dialect;
  std::string text;
  std::size_t bound_values = 0;
};
using StatementObserver = std::function<void(const SentStatement&)>;
// Installs (or, given an empty function, removes) the process-wide observer.
void set_statement_observer(StatementObserver observer);
// Called by the drivers just before a statement is sent.
void notify_statement_sent(std::string_view dialect, std::string_view text, std::size_t bound_values);

// How many result rows the drivers have read from their databases on this
// thread (a step of SQLite that gave a row, a row received from a server),
// so that a caller can see where a row limit stopped the reading.
std::uint64_t rows_fetched_on_this_thread();
// Called by the drivers for the rows they read.
void count_rows_fetched(std::size_t rows);

// ---- Stopping what runs when the process stops ---------------------------------

// Interrupts every statement running now, each in its database's own way
// (SQLite's interrupt, PostgreSQL's cancel request, MariaDB/MySQL's KILL
// QUERY from a second connection, ODBC's cancel), and makes every statement
// started later fail at once: the process is stopping (SIGTERM, SIGINT) and a
// statement left running would keep it alive until it ends. Returns how many
// were interrupted. Safe to call from any thread, more than once.
std::size_t interrupt_running_statements();
// Whether interrupt_running_statements() was called (and not undone).
bool statements_interrupted();
// Lets statements run again (a test that stopped them; a server started anew
// in the same process).
void allow_statements_again();

// Held by a driver while one statement runs on a connection: `interrupt`
// stops it from another thread (it is called at most once, never after the
// holder is gone). Throws DatabaseError when statements are interrupted
// already, so a stopping process starts none.
class RunningStatement {
 public:
  explicit RunningStatement(std::function<void()> interrupt);
  ~RunningStatement();
  RunningStatement(const RunningStatement&) = delete;
  RunningStatement& operator=(const RunningStatement&) = delete;
  // Whether this statement was interrupted because the process is stopping.
  bool interrupted() const;

 private:
  std::uint64_t id_;
};
// The message of a statement stopped because the process is stopping.
inline constexpr const char* kStatementStoppedMessage = "The statement was stopped: the server is stopping.";

// Replaces every ":name" parameter reference of `sql` outside quoted literals
// with `rewrite(name)`; "::" (PostgreSQL casts) is left alone. Shared by the
// drivers that need positional or renamed parameters.
std::string rewrite_named_parameters(std::string_view sql, const std::function<std::string(const std::string&)>& rewrite);

}  // namespace hostkit::db
