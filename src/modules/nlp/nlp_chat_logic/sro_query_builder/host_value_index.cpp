#include "modules/nlp/nlp_chat_logic/sro_query_builder/host_value_index.h"

#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/db_tables.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::sro_query_builder {

namespace {

const std::string kCountsTable(hostkit::kChangeCountsTable);
// The counts table's row that holds the database's token.
constexpr const char* kTokenRow = "";
struct TriggerKind {
  const char* kind;  // in the trigger's name
  const char* event;
};
constexpr TriggerKind kTriggerKinds[] = {{"insert", "INSERT"}, {"update", "UPDATE"}, {"delete", "DELETE"}};
constexpr long long kDefaultScanRows = 100000;

std::string trigger_name(const std::string& table, const char* kind) {
  return kCountsTable + "_" + kind + "_" + table;
}

std::string sql_text_literal(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

struct Settings {
  bool enabled = true;
  long long scan_rows = kDefaultScanRows;
};

Settings read_settings() {
  Settings out;
  try {
    const auto config = data_substrate::pn_obtain_config();
    out.enabled = config->getboolean("nlp", "value_index", true);
    out.scan_rows = config->getint("nlp", "value_index_scan_rows", kDefaultScanRows);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"value search: the value index settings could not be read, the defaults apply:", e.what()});
  }
  return out;
}

// One column read into memory: its distinct texts (as SQLite casts them) in
// the order of the search's scan, each with the first stored value that has
// it, folded as the search folds.
struct LoadedColumn {
  struct Entry {
    std::string folded;
    hostkit::Value value;
  };
  std::int64_t token = 0;
  std::int64_t schema_version = 0;
  std::int64_t changes = 0;
  bool too_large = false;  // more rows than the cap: always queried
  std::vector<Entry> entries;
};

using ColumnKey = std::tuple<std::string, std::string, std::string>;  // database, table, column
using TriggerCensusKey = std::tuple<std::string, std::int64_t, std::int64_t>;  // database, token, schema version

struct Store {
  std::mutex mutex;
  std::map<ColumnKey, std::shared_ptr<const LoadedColumn>> columns;
  // Tables whose triggers this process tried to put in place, by database
  // and the schema version it saw: tried once each (a failure is logged once
  // and the table stays queried until the schema changes).
  std::set<std::tuple<std::string, std::int64_t, std::string>> trigger_attempts;
  std::map<TriggerCensusKey, std::shared_ptr<const std::set<std::string>>> trigger_census;
  std::size_t columns_read = 0;
};

Store& store() {
  static Store* s = new Store();  // outlives every thread's last ask
  return *s;
}

std::string database_key(const hostkit::Session& session) { return session.engine().url().render(); }

std::int64_t random_token() {
  std::random_device device;
  std::uniform_int_distribution<std::int64_t> pick(1, INT64_MAX);
  return pick(device);
}

// The counts table, the table's row and its three triggers, on a connection
// of its own (the ask's is read-only), committed at once. The count moves on,
// so that columns read before triggers went missing are read again.
void put_triggers_in_place(hostkit::Session& asking, std::int64_t schema_version, const std::string& table) {
  const std::string database = database_key(asking);
  {
    std::lock_guard lock(store().mutex);
    if (!store().trigger_attempts.emplace(database, schema_version, table).second) return;
  }
  try {
    hostkit::Session writer(hostkit::db::get_engine());
    if (database_key(writer) != database) return;
    auto& connection = writer.connection();
    const std::string counts = hostkit::db::quote_identifier(kCountsTable, "sqlite");
    connection.execute("CREATE TABLE IF NOT EXISTS " + counts +
                       " (table_name TEXT PRIMARY KEY NOT NULL, changes INTEGER NOT NULL)");
    connection.execute("INSERT OR IGNORE INTO " + counts + " (table_name, changes) VALUES (:name, :token)",
                       {hostkit::db::Param("name", std::string(kTokenRow)),
                        hostkit::db::Param("token", static_cast<long long>(random_token()))});
    connection.execute("INSERT OR IGNORE INTO " + counts + " (table_name, changes) VALUES (:name, 0)",
                       {hostkit::db::Param("name", table)});
    const std::string bump = "UPDATE " + counts + " SET changes = changes + 1 WHERE table_name = " +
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
    hostkit::pn_log(1, {"value search: the change counts of table", table,
                        "could not be put in place; its values are searched by queries:",
                        hostkit::db::scrub_credentials(e.what())});
  }
}

std::shared_ptr<const LoadedColumn> read_column(hostkit::Session& session, const HostValueIndexAsk::Counts& counts,
                                                const hostkit::Model& model, const std::string& attribute_name,
                                                std::int64_t changes, long long scan_rows) {
  auto out = std::make_shared<LoadedColumn>();
  out->token = counts.token;
  out->schema_version = counts.schema_version;
  out->changes = changes;
  const std::string column =
      hostkit::db::quote_identifier(model.table_name, "sqlite") + "." + hostkit::db::quote_identifier(attribute_name, "sqlite");
  // The search's own filter with a pattern that every text matches: the same
  // scan (a covering index when the table has one), the same rows met in the
  // same order, nulls left out.
  const std::string sql = "SELECT " + column + ", CAST(" + column + " AS TEXT) FROM " +
                          hostkit::db::quote_identifier(model.table_name, "sqlite") + " WHERE CAST(" + column +
                          " AS TEXT) LIKE '%' ESCAPE '!'";
  const auto rows = session.connection().execute_at_most(sql, {}, static_cast<std::size_t>(scan_rows) + 1);
  if (static_cast<long long>(rows.rows.size()) > scan_rows) {
    out->too_large = true;
    return out;
  }
  std::unordered_set<std::string> seen;
  for (const auto& row : rows.rows) {
    if (row.size() < 2 || row[1].is_null()) continue;
    const std::string& text = row[1].is_text() ? row[1].as_text() : row[1].to_text();
    if (!seen.insert(text).second) continue;
    out->entries.push_back({ascii_lowered(text), row[0]});
  }
  return out;
}

bool current(const LoadedColumn& column, const HostValueIndexAsk::Counts& counts, std::int64_t changes) {
  return column.token == counts.token && column.schema_version == counts.schema_version && column.changes == changes;
}

// The first value equal to the text, else the first that contains it.
std::optional<hostkit::Value> search(const LoadedColumn& column, const std::string& folded_text) {
  const LoadedColumn::Entry* first_containing = nullptr;
  for (const auto& entry : column.entries) {
    if (entry.folded.size() < folded_text.size()) continue;
    if (entry.folded == folded_text) return entry.value;
    if (!first_containing && entry.folded.find(folded_text) != std::string::npos) first_containing = &entry;
  }
  if (first_containing) return first_containing->value;
  return std::nullopt;
}

// The tables whose three triggers exist, read from the catalogue once per
// database and schema version (triggers come and go only with the schema).
std::shared_ptr<const std::set<std::string>> tables_with_triggers(hostkit::Session& session, std::int64_t token,
                                                                  std::int64_t schema_version) {
  const TriggerCensusKey key{database_key(session), token, schema_version};
  {
    std::lock_guard lock(store().mutex);
    if (auto it = store().trigger_census.find(key); it != store().trigger_census.end()) return it->second;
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
  if (store().trigger_census.size() > 64) store().trigger_census.clear();
  store().trigger_census.insert_or_assign(key, census);
  return census;
}

}  // namespace

std::string ascii_lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

const HostValueIndexAsk::Counts* HostValueIndexAsk::counts(hostkit::Session& session) {
  if (read_) return counts_ ? &*counts_ : nullptr;
  read_ = true;
  if (session.dialect() != "sqlite" || !read_settings().enabled) return nullptr;
  // Statements only (a PRAGMA statement would keep the connection from
  // serving another session).
  Counts out;
  auto& connection = session.connection();
  try {
    const auto state =
        connection.execute("SELECT schema_version, journal_mode FROM pragma_schema_version, pragma_journal_mode");
    // The triggers are written beside the ask's open read: only the
    // write-ahead log lets a writer commit then.
    if (state.rows.empty() || state.rows.front().size() < 2 || !state.rows.front()[0].is_int() ||
        ascii_lowered(state.rows.front()[1].to_text()) != "wal")
      return nullptr;
    out.schema_version = state.rows.front()[0].as_int();
  } catch (const std::exception& e) {
    hostkit::pn_log(2, {"value search: the database's state could not be read; values are searched by queries:",
                        hostkit::db::scrub_credentials(e.what())});
    return nullptr;
  }
  try {
    const auto rows = connection.execute("SELECT table_name, changes FROM " +
                                         hostkit::db::quote_identifier(kCountsTable, "sqlite"));
    for (const auto& row : rows.rows) {
      if (row.size() < 2 || !row[0].is_text() || !row[1].is_int()) continue;
      if (row[0].as_text() == kTokenRow)
        out.token = row[1].as_int();
      else
        out.tables.emplace(row[0].as_text(), row[1].as_int());
    }
    const std::shared_ptr<const std::set<std::string>> watched =
        out.token == 0 ? nullptr : tables_with_triggers(session, out.token, out.schema_version);
    std::erase_if(out.tables, [&](const auto& table) { return !watched || !watched->contains(table.first); });
  } catch (const std::exception& e) {
    // Most often the counts table is not there yet: every table is queried
    // and gets its triggers.
    hostkit::pn_log(2, {"value search: the change counts could not be read; values are searched by queries:",
                        hostkit::db::scrub_credentials(e.what())});
    out.token = 0;
    out.tables.clear();
  }
  counts_ = std::move(out);
  return &*counts_;
}

std::optional<std::optional<hostkit::Value>> find_in_host_value_index(hostkit::Session& session,
                                                                      HostValueIndexAsk& ask,
                                                                      const hostkit::Model& model,
                                                                      const std::string& attribute_name,
                                                                      const std::string& text) {
  const HostValueIndexAsk::Counts* counts = ask.counts(session);
  if (!counts) return std::nullopt;
  const auto table = counts->tables.find(model.table_name);
  if (counts->token == 0 || table == counts->tables.end()) {
    put_triggers_in_place(session, counts->schema_version, model.table_name);
    return std::nullopt;
  }
  const ColumnKey key{database_key(session), model.table_name, attribute_name};
  std::shared_ptr<const LoadedColumn> column;
  {
    std::lock_guard lock(store().mutex);
    if (auto it = store().columns.find(key); it != store().columns.end()) column = it->second;
  }
  if (!column || !current(*column, *counts, table->second)) {
    try {
      column = read_column(session, *counts, model, attribute_name, table->second, read_settings().scan_rows);
    } catch (const std::exception& e) {
      hostkit::pn_log(2, {"value search: column", model.table_name + "." + attribute_name,
                          "could not be read into memory:", hostkit::db::scrub_credentials(e.what())});
      return std::nullopt;
    }
    std::lock_guard lock(store().mutex);
    store().columns.insert_or_assign(key, column);
    ++store().columns_read;
  }
  if (column->too_large) return std::nullopt;
  return search(*column, ascii_lowered(text));
}

namespace testing {

std::size_t host_value_index_columns_read() {
  std::lock_guard lock(store().mutex);
  return store().columns_read;
}

void clear_host_value_index() {
  std::lock_guard lock(store().mutex);
  store().columns.clear();
  store().trigger_attempts.clear();
  store().trigger_census.clear();
  store().columns_read = 0;
}

}  // namespace testing

}  // namespace zembrota::sro_query_builder
