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

struct Store {
  std::mutex mutex;
  std::map<ColumnKey, std::shared_ptr<const LoadedColumn>> columns;
  // Tables whose triggers this process tried to put in place, by database
  // and the schema version it saw: tried once each (a failure is logged once
  // and the table stays queried until the schema changes).
  std::set<std::tuple<std::string, std::int64_t, std::string>> trigger_attempts;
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
  Counts out;
  try {
    auto& connection = session.connection();
    // The triggers are written beside the ask's open read: only the
    // write-ahead log lets a writer commit then.
    const auto journal = connection.execute("PRAGMA journal_mode");
    if (journal.rows.empty() || journal.rows.front().empty() || ascii_lowered(journal.rows.front().front().to_text()) != "wal")
      return nullptr;
    const auto version = connection.execute("PRAGMA schema_version");
    if (version.rows.empty() || version.rows.front().empty() || !version.rows.front().front().is_int()) return nullptr;
    out.schema_version = version.rows.front().front().as_int();
    const std::string counts = hostkit::db::quote_identifier(kCountsTable, "sqlite");
    const auto rows = connection.execute(
        "SELECT c.table_name, c.changes, (SELECT count(*) FROM sqlite_master m WHERE m.type = 'trigger' AND "
        "m.tbl_name = c.table_name AND m.name IN ('" +
        kCountsTable + "_insert_' || c.table_name, '" + kCountsTable + "_update_' || c.table_name, '" +
        kCountsTable + "_delete_' || c.table_name)) FROM " + counts + " c");
    for (const auto& row : rows.rows) {
      if (row.size() < 3 || !row[0].is_text() || !row[1].is_int()) continue;
      if (row[0].as_text() == kTokenRow)
        out.token = row[1].as_int();
      else if (row[2].number() == 3)
        out.tables.emplace(row[0].as_text(), row[1].as_int());
    }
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
  store().columns_read = 0;
}

}  // namespace testing

}  // namespace zembrota::sro_query_builder
