// Which databases an ask can run against and in which order: the host's own
// database (as the unsaved connector "local_app_db") and the database
// connectors an administrator registered (host table pn_dbconnector).
//
// Connectors are host records of the model DbConnector. Records handed out
// here are plain values, detached from any session; their password is held in
// clear in memory (it is stored encrypted, see connector_secrets.h) and is
// never logged by anything here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/value.h"

namespace zembrota::data_substrate {

// A record of the host model DbConnector.
using DbConnector = hostkit::Record;

// The host name used where a connector or the host engine's URL names none.
inline constexpr std::string_view _DEFAULT_HOST = "127.0.0.1";
// The alias that marks the host's own database.
inline constexpr std::string_view kLocalConnectorAlias = "local_app_db";

// A new, unsaved connector for the host's own database, filled from the host
// engine's URL (eid 0, alias "local_app_db"). Built anew on every call; a
// failure to obtain the host engine reaches the caller.
DbConnector _app_db_connector();

// True for no connector or for one whose alias is exactly "local_app_db".
bool _is_local_connector(const DbConnector* DbConnector_entity);
inline bool _is_local_connector(const std::optional<DbConnector>& c) { return _is_local_connector(c ? &*c : nullptr); }

// The server type word of a URL driver name ("postgresql+psycopg2" ->
// "Postgres", "mssql+pyodbc" -> "Mssql", "cockroachdb" -> "Cockroachdb", "" -> "Sqlite").
std::string server_type_of_driver(std::string_view drivername);

// Every registered connector ordered by database_priority; empty when none or
// when they cannot be read (logged). `entity` (the sentence) is not consulted.
std::vector<DbConnector> pn_get_db_connectors(const hostkit::Record* entity);

struct ObtainConnectorOptions {
  // Relevance level of the log line of a failed lookup.
  int log_level = 2;
};

// The connector a database name designates: "" / null / false / "local_app_db"
// give the own database; otherwise the registered connector (lowest eid) whose
// database_name or database_alias contains the name, case-insensitively (the
// name is a bound LIKE pattern, so % and _ keep their pattern meaning), else
// the own database. The second element is always null.
std::pair<DbConnector, std::nullptr_t> pn_obtain_db_connector(const hostkit::Value& database_name,
                                                              const ObtainConnectorOptions& options = {});

// The registered connector with that eid, or no value (also for 0/null, which
// reads nothing, and on failure, which is logged). The second element is null.
std::pair<std::optional<DbConnector>, std::nullptr_t> pn_obtain_db_connector_by_eid(const hostkit::Value& connector_eid);

// The search order of databases for one sentence: the given connectors first,
// in their order, then every registered connector and the own database sorted
// by priority (the own database's priority is [nlp] pn_database_priority, 0.0
// when absent or not a number); each connector once.
std::vector<DbConnector> pn_get_db_connectors_plus_app_own_db(
    const hostkit::Record* entity, const std::vector<std::optional<DbConnector>>& DbConnector_entities = {});

// Stores a connector (updates the row of its eid, else inserts it, with a new
// eid when it has none), with its
// password encrypted at rest; returns the stored eid. Throws on failure.
long long pn_store_db_connector(const DbConnector& connector);

}  // namespace zembrota::data_substrate
