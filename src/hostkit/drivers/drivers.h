// Driver-level connections behind hostkit::db::Engine (internal to hostkit).
#pragma once

#include <memory>

#include "hostkit/db.h"

namespace hostkit::db::drivers {

// SQLite through its own C library: exact value types per cell. The URL's
// database is the file path (created when absent); none means in memory.
std::unique_ptr<Connection> open_sqlite(const Url& url);
// PostgreSQL, MySQL/MariaDB and ODBC through SOCI. With `keep_sessions`,
// a PostgreSQL session closed in a clean state is kept for the next
// connection to the same server, database and role (soci_postgresql.cpp).
std::unique_ptr<Connection> open_server(const Url& url, bool keep_sessions = false);

// Expands list parameters into ":name_1, :name_2, ..." and returns the flat
// parameter list that matches the rewritten text.
std::pair<std::string, Params> expand_list_params(std::string_view sql, const Params& params);

}  // namespace hostkit::db::drivers
