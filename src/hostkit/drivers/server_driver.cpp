// Server databases (PostgreSQL, MySQL/MariaDB, ODBC) through SOCI.
#include <fmt/format.h>

#include "hostkit/drivers/drivers.h"

namespace hostkit::db::drivers {

std::unique_ptr<Connection> open_server(const Url& url) {
  throw DatabaseError(fmt::format("No driver for database dialect '{}'", url.dialect()));
}

}  // namespace hostkit::db::drivers
