// Engines and connections for a connector (or the own database, given no
// connector or the "local_app_db" one). Connections belong to the caller, who
// closes them; closing without commit rolls back.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "hostkit/db.h"
#include "hostkit/session.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::data_substrate {

// The host engine for the own database; a new engine on the connector's URL
// otherwise (never cached: two calls give two engines). A connector's SQLite
// file is opened read-only through it: never created, nothing written to
// it or left beside it.
std::shared_ptr<hostkit::db::Engine> pn_obtain_db(const DbConnector* DbConnector_entity);

struct ConnectOptions {
  // Relevance level of the log line of a failed external connection.
  int log_level = 2;
  // The caller writes: a connector's SQLite file is then opened for writing
  // (still never created); otherwise read-only.
  bool for_writing = false;
};

// A driver-level connection. External PostgreSQL, MySQL/MariaDB and SQLite
// connectors connect directly from their fields (default ports 5432 and
// 3306; SQLite without a database name opens a private in-memory database,
// a named file is never created and is opened read-only unless
// `options.for_writing`);
// every other server type goes through an engine on the connector's URL
// (ODBC). A failure to connect to an external database is logged once with
// the connector's alias ("pn_connect_to_db: failed to connect to external DB
// '<alias>':", credentials scrubbed) and raised again.
std::unique_ptr<hostkit::db::Connection> pn_connect_to_db(const DbConnector* DbConnector_entity,
                                                          const ConnectOptions& options = {});

// A connection through an engine: the host engine's for the own database, a
// new engine's on the connector's URL otherwise. Errors reach the caller.
std::unique_ptr<hostkit::db::Connection> pn_connect_to_db_via_sqlalchemy(const DbConnector* DbConnector_entity);

// True when `url` reaches the host's own database: the same SQLite file
// (links and relative paths resolved), or the same server (local names
// taken as one), port and database of the same kind of server.
bool url_reaches_host_database(const hostkit::db::Url& url);

// Sets a statement time-out on the connection in the dialect's own way
// (hostkit::db::Connection::set_statement_timeout). Returns false when the
// database refused it. A zero or negative time-out does nothing.
bool pn_set_statement_timeout(hostkit::db::Connection& connection, long long timeout_ms);

// Makes what follows on the connection read-only in the database itself
// (hostkit::db::Connection::enter_read_only): a command that would change
// data then fails there. Returns false (and logs why) when the database
// offers no such mode or refused it; a caller that reads then runs nothing.
bool pn_enter_read_only(hostkit::db::Connection& connection);
// pn_enter_read_only for a read that must not run otherwise: throws
// hostkit::db::DatabaseError ("the read was not run: ...") when it fails.
void pn_require_read_only(hostkit::db::Connection& connection);

// One read-only connection to the host's own database for the reads of one
// piece of work on this thread (a sentence's query actions: their commands on
// the own database, the record titles of the published tables, the record
// links of their views), instead of a connection per read, each of which
// would read the schema anew. The connection opens on first use and enters
// the database's read-only mode at once (when that fails the scope serves
// nothing and each read opens its own connection, as without a scope); it
// closes when the scope ends. A scope opened inside another leaves the outer
// one serving. Commands that may write, and commands for any other connector,
// keep connections of their own.
class ReadConnectionScope {
 public:
  using ScopedTitles = std::unordered_map<long long, std::optional<std::string>>;

  ReadConnectionScope();
  ~ReadConnectionScope();
  ReadConnectionScope(const ReadConnectionScope&) = delete;
  ReadConnectionScope& operator=(const ReadConnectionScope&) = delete;

 private:
  friend std::unique_ptr<hostkit::db::Connection> pn_scoped_read_connection();
  friend class ScopedRecordTitles;
  bool serving_ = false;
  bool unavailable_ = false;
  std::shared_ptr<hostkit::db::Engine> engine_;
  std::shared_ptr<hostkit::db::Connection> connection_;
  // Record titles read within the scope, per model class name: id -> title,
  // none for an id no record has.
  std::map<std::string, ScopedTitles, std::less<>> titles_;
  std::shared_ptr<hostkit::db::Engine> titles_engine_;  // the database they were read from
};

// The record titles the open scope has read; the titles step of a published
// table and the links step of its results view ask for the same records, and
// within one scope (nothing written in between) each is read once. Inactive
// (finds nothing, keeps nothing) when no scope is open on this thread; what
// it keeps ends with the scope, or when the host database is configured anew.
class ScopedRecordTitles {
 public:
  ScopedRecordTitles();
  bool active() const { return scope_ != nullptr; }
  // The titles kept for the records of a model, by id (none: no record has
  // that id), to look up and to add to; null when no scope is open. A model
  // is looked up once per call rather than once per id.
  ReadConnectionScope::ScopedTitles* of(const std::string& class_name) const;

 private:
  ReadConnectionScope* scope_ = nullptr;
};

// A handle on the read-only connection of this thread's open scope, for reads
// on the host's own database; none when no scope is open or its connection
// cannot be had. Closing the handle ends the transaction its statements
// opened and leaves the shared connection open; after the scope ended, the
// handle counts as closed.
std::unique_ptr<hostkit::db::Connection> pn_scoped_read_connection();

// A session for reading host records: on the open scope's read-only
// connection, else on a new connection of the host engine.
std::unique_ptr<hostkit::Session> pn_read_session();

}  // namespace zembrota::data_substrate
