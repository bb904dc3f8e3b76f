#include "hostkit/db_tables.h"

#include <algorithm>
#include <cctype>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/models.h"
#include "hostkit/session.h"

namespace hostkit {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool has_single_integer_key(const Model& m) {
  const auto key = m.primary_key();
  return key.size() == 1 && key.front()->kind == ColumnKind::Integer;
}

// The table was made without AUTOINCREMENT and holds exactly the model's
// columns (a table holding more would lose them in a rebuild).
bool reuses_ids(Session& session, const Model& m) {
  const auto made = session.execute("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = :t",
                                    {{"t", Value(m.table_name)}});
  if (made.rows.empty() || !made.rows.front().front().is_text()) return false;
  if (lower(made.rows.front().front().as_text()).find("autoincrement") != std::string::npos) return false;
  std::vector<std::string> present, declared;
  for (const auto& row : session.execute("SELECT name FROM pragma_table_info(:t)", {{"t", Value(m.table_name)}}).rows)
    present.push_back(row.front().to_text());
  for (const auto& c : m.columns) declared.push_back(c.name);
  std::sort(present.begin(), present.end());
  std::sort(declared.begin(), declared.end());
  if (present == declared) return true;
  pn_log(1, {"The table", m.table_name, "gives the id of a deleted record again; its columns are not its model's, so it",
             "is kept as it is."});
  return false;
}

void rebuild(Session& session, const Model& m) {
  const std::string table = db::quote_identifier(m.table_name, "sqlite");
  const std::string rebuilt_name = m.table_name + "__unique_ids";
  const std::string rebuilt = db::quote_identifier(rebuilt_name, "sqlite");
  std::string columns;
  for (const auto& c : m.columns) columns += (columns.empty() ? "" : ", ") + db::quote_identifier(c.name, "sqlite");
  session.execute(create_table_statement(m, "sqlite", rebuilt_name));
  session.execute("INSERT INTO " + rebuilt + " (" + columns + ") SELECT " + columns + " FROM " + table);
  session.execute("DROP TABLE " + table);
  session.execute("ALTER TABLE " + rebuilt + " RENAME TO " + table);
}

}  // namespace

std::vector<std::string> table_names(Session& session) {
  const std::string dialect = session.dialect();
  // A MariaDB database is what the other servers call a schema.
  const std::string sql =
      dialect == "sqlite" ? "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
      : dialect == "mysql" || dialect == "mariadb"
          ? "SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE()"
          : "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()";
  std::vector<std::string> names;
  for (const auto& row : session.execute(sql).rows) names.push_back(row.front().to_text());
  return names;
}

std::vector<std::string> rebuild_tables_reusing_ids(Session& session, const std::function<bool(const Model&)>& include) {
  std::vector<std::string> rebuilt;
  if (session.dialect() != "sqlite") return rebuilt;
  std::vector<const Model*> to_rebuild;
  for (const Model* m : all_models())
    if (m->has_table() && (!include || include(*m)) && has_single_integer_key(*m) && reuses_ids(session, *m))
      to_rebuild.push_back(m);
  if (to_rebuild.empty()) return rebuilt;
  // Dropping a table that others refer to is refused while foreign keys
  // are enforced; they are switched off outside the transaction (SQLite
  // ignores the switch inside one). The rows are copied as they are, so no
  // reference changes.
  session.commit();
  session.execute("PRAGMA foreign_keys = OFF");
  try {
    for (const Model* m : to_rebuild) {
      rebuild(session, *m);
      rebuilt.push_back(m->table_name);
    }
    session.commit();
  } catch (const std::exception& e) {
    // The database keeps working as it was; only the ids stay as before.
    session.rollback();
    rebuilt.clear();
    pn_log(1, {"The tables that give the id of a deleted record again could not be rebuilt:", e.what()}, "YELLOW");
  }
  session.execute("PRAGMA foreign_keys = ON");
  for (const auto& name : rebuilt) pn_log(1, {"The table", name, "no longer gives the id of a deleted record again."});
  return rebuilt;
}

}  // namespace hostkit
