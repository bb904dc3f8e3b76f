#include "modules/nlp/platform/data_substrate/table_changes.h"

#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <tuple>

#include "hostkit/db.h"
#include "hostkit/db_tables.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/ascii_case.h"

namespace zembrota::data_substrate {

namespace {

const std::string kCountsTable(hostkit::kChangeCountsTable);
// The counts table's row that holds the database's token.
constexpr const char* kTokenRow = "";
struct TriggerKind {
  const char* kind;  // in the trigger's name
  const char* event;
};
constexpr TriggerKind kTriggerKinds[] = {{"insert", "INSERT"}, {"update", "UPDATE"}, {"delete", "DELETE"}};

std::string trigger_name(const std::string& table, const char* kind) { return kCountsTable + "_" + kind + "_" + table; }

std::string sql_text_literal(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::int64_t random_token() {
  std::random_device device;
  std::uniform_int_distribution<std::int64_t> pick(1, INT64_MAX);
  return pick(device);
}

using CensusKey = std::tuple<std::string, std::int64_t, std::int64_t>;  // database, token, schema version

struct Store {
  std::mutex mutex;
  // Tables whose triggers this process tried to put in place, by database
  // and the schema version it saw.
  std::set<std::tuple<std::string, std::int64_t, std::string>> attempts;
  // The tables whose three triggers exist, read from the catalogue once per
  // database and schema version (triggers come and go only with the schema).
  std::map<CensusKey, std::shared_ptr<const std::set<std::string>>> census;
};

Store& store() {
  static Store* s = new Store();  // outlives every thread's last reader
  return *s;
}

std::shared_ptr<const std::set<std::string>> tables_with_triggers(hostkit::Session& session, std::int64_t token,
                                                                  std::int64_t schema_version) {
  const CensusKey key{database_key(session), token, schema_version};
  {
    std::lock_guard lock(store().mutex);
    if (auto it = store().census.find(key); it != store().census.end()) return it->second;
  }
  std::map<std::string, int> found;
  const auto rows = session.connection().execute(
      "SELECT tbl_name, name FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, :length) = :prefix",
      {hostkit::db::Param("length", static_cast<long long>(kCountsTable.size() + 1)),
       hostkit::db::Param("prefix", kCountsTable + "_")});
  for (const auto& row : rows.rows) {
    if (row.size() < 2 || !row[0].is_text() || !row[1].is_text()) continue;
    for (const auto& [kind, event] : kTriggerKinds)
      if (row[1].as_text() == trigger_name(row[0].as_text(), kind)) ++found[row[0].as_text()];
  }
  auto census = std::make_shared<std::set<std::string>>();
  for (const auto& [table, count] : found)
    if (count == static_cast<int>(std::size(kTriggerKinds))) census->insert(table);
  std::lock_guard lock(store().mutex);
  if (store().census.size() > 64) store().census.clear();
  store().census.insert_or_assign(key, census);
  return census;
}

}  // namespace

std::optional<std::int64_t> TableChangeCounts::of(const std::string& table) const {
  if (token == 0) return std::nullopt;
  const auto it = tables.find(table);
  if (it == tables.end()) return std::nullopt;
  return it->second;
}

std::string database_key(const hostkit::Session& session) { return session.engine().url().render(); }

std::optional<TableChangeCounts> read_table_change_counts(hostkit::Session& session) {
  if (session.dialect() != "sqlite") return std::nullopt;
  TableChangeCounts out;
  auto& connection = session.connection();
  try {
    const auto state =
        connection.execute("SELECT schema_version, journal_mode FROM pragma_schema_version, pragma_journal_mode");
    if (state.rows.empty() || state.rows.front().size() < 2 || !state.rows.front()[0].is_int() ||
        ascii_lower(state.rows.front()[1].to_text()) != "wal")
      return std::nullopt;
    out.schema_version = state.rows.front()[0].as_int();
  } catch (const std::exception& e) {
    hostkit::pn_log(2, {"change counts: the database's state could not be read:", hostkit::db::scrub_credentials(e.what())});
    return std::nullopt;
  }
  try {
    const auto rows =
        connection.execute("SELECT table_name, changes FROM " + hostkit::db::quote_identifier(kCountsTable, "sqlite"));
    for (const auto& row : rows.rows) {
      if (row.size() < 2 || !row[0].is_text() || !row[1].is_int()) continue;
      if (row[0].as_text() == kTokenRow)
        out.token = row[1].as_int();
      else
        out.tables.emplace(row[0].as_text(), row[1].as_int());
    }
    const std::shared_ptr<const std::set<std::string>> counted =
        out.token == 0 ? nullptr : tables_with_triggers(session, out.token, out.schema_version);
    std::erase_if(out.tables, [&](const auto& table) { return !counted || !counted->contains(table.first); });
  } catch (const std::exception& e) {
    // Most often the counts table is not there yet: no table is counted.
    hostkit::pn_log(2, {"change counts: not read:", hostkit::db::scrub_credentials(e.what())});
    out.token = 0;
    out.tables.clear();
  }
  return out;
}

void count_changes_of(hostkit::Session& asking, const TableChangeCounts& counts, const std::string& table,
                      const char* reader) {
  const std::string database = database_key(asking);
  {
    std::lock_guard lock(store().mutex);
    if (!store().attempts.emplace(database, counts.schema_version, table).second) return;
  }
  try {
    hostkit::Session writer(hostkit::db::get_engine());
    if (database_key(writer) != database) return;
    auto& connection = writer.connection();
    const std::string table_of_counts = hostkit::db::quote_identifier(kCountsTable, "sqlite");
    connection.execute("CREATE TABLE IF NOT EXISTS " + table_of_counts +
                       " (table_name TEXT PRIMARY KEY NOT NULL, changes INTEGER NOT NULL)");
    connection.execute("INSERT OR IGNORE INTO " + table_of_counts + " (table_name, changes) VALUES (:name, :token)",
                       {hostkit::db::Param("name", std::string(kTokenRow)),
                        hostkit::db::Param("token", static_cast<long long>(random_token()))});
    connection.execute("INSERT OR IGNORE INTO " + table_of_counts + " (table_name, changes) VALUES (:name, 0)",
                       {hostkit::db::Param("name", table)});
    // The count moves on now too: what was read while the triggers were
    // missing is read again.
    const std::string bump = "UPDATE " + table_of_counts + " SET changes = changes + 1 WHERE table_name = " +
                             sql_text_literal(table) + "; ";
    const std::string on_table = hostkit::db::quote_identifier(table, "sqlite");
    for (const auto& [kind, event] : kTriggerKinds)
      connection.execute("CREATE TRIGGER IF NOT EXISTS " +
                         hostkit::db::quote_identifier(trigger_name(table, kind), "sqlite") + " AFTER " + event +
                         " ON " + on_table + " BEGIN " + bump + "END");
    connection.execute(bump);
    writer.commit();
    writer.close();
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {reader, ": the change counts of table", table, "could not be put in place; it is read anew each time:",
                        hostkit::db::scrub_credentials(e.what())});
  }
}

namespace testing {
void forget_table_change_attempts() {
  std::lock_guard lock(store().mutex);
  store().attempts.clear();
  store().census.clear();
}
}  // namespace testing

}  // namespace zembrota::data_substrate
