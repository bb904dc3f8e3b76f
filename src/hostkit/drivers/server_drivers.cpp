// The entry of the server drivers' library: the dialect decides the driver;
// every other server type goes through ODBC.
#include "hostkit/drivers/soci_common.h"

extern "C" void hostkit_open_server_database(const hostkit::db::Url& url, bool keep_sessions,
                                             std::unique_ptr<hostkit::db::Connection>& out) {
  namespace drivers = hostkit::db::drivers;
  const std::string dialect = url.dialect();
  if (dialect == "postgresql" || dialect == "postgres") out = drivers::open_postgresql(url, keep_sessions);
  else if (dialect == "mysql" || dialect == "mariadb") out = drivers::open_mysql(url);
  else out = drivers::open_odbc(url);
}

// The entry has the type its caller looks it up as.
static_assert(std::is_same_v<decltype(hostkit_open_server_database), hostkit::db::drivers::ServerDriversEntry>);
