#include "hostkit/db_tables.h"

#include "hostkit/session.h"

namespace hostkit {

std::vector<std::string> table_names(Session& session) {
  const std::string dialect = session.dialect();
  // A MariaDB database is what the other servers call a schema.
  const std::string sql =
      dialect == "sqlite" ? "SELECT name FROM sqlite_master WHERE type = 'table'"
      : dialect == "mysql" || dialect == "mariadb"
          ? "SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE()"
          : "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()";
  std::vector<std::string> names;
  for (const auto& row : session.execute(sql).rows) names.push_back(row.front().to_text());
  return names;
}

}  // namespace hostkit
