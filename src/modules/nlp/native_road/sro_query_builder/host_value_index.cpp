/*
 * Answers value searches from copies of SQLite columns that all threads of the process share. A
 * search takes the change counts its ask read once, fetches the column from the store, reads it
 * again if its counts differ, and then scans it without holding the lock. Loaded columns are never
 * altered, only replaced, so a thread still searching an old one keeps it alive through its shared
 * pointer. An outer nullopt sends the caller to the database, while an inner one is a real answer:
 * no value matches.
 */
#include "modules/nlp/native_road/sro_query_builder/host_value_index.h"

#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::sro_query_builder {

namespace {

constexpr long long kDefaultScanRows = 100000;

struct Settings {
  bool enabled = true;
  long long scan_rows = kDefaultScanRows;
};

// A setting that cannot be read does not stop the search: a throw leaves the fields not yet
// assigned at their defaults.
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
  // These three numbers record the state the column was read in; current() compares them all.
  std::int64_t token = 0;
  std::int64_t schema_version = 0;
  std::int64_t changes = 0;
  bool too_large = false;  // more rows than the cap: always queried
  std::vector<Entry> entries;
};

using ColumnKey = std::tuple<std::string, std::string, std::string>;  // database, table, column

// The mutex guards both the map and the counter. It is held only to copy or replace a pointer, not
// while a column is read or searched.
struct Store {
  std::mutex mutex;
  std::map<ColumnKey, std::shared_ptr<const LoadedColumn>> columns;
  std::size_t columns_read = 0;
};

Store& store() {
  static Store* s = new Store();  // outlives every thread's last ask
  return *s;
}

std::shared_ptr<const LoadedColumn> read_column(hostkit::Session& session, const data_substrate::TableChangeCounts& counts,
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
  // One row beyond the cap is asked for, to tell a full column from one too large: with a cap of
  // 100000, 100000 rows are loaded and 100001 are not. The cap counts rows, not distinct texts.
  const auto rows = session.connection().execute_at_most(sql, {}, static_cast<std::size_t>(scan_rows) + 1);
  if (static_cast<long long>(rows.rows.size()) > scan_rows) {
    // The column is still stored, without entries, so later searches see the flag and skip the
    // scan until the counts change.
    out->too_large = true;
    return out;
  }
  std::unordered_set<std::string> seen;
  for (const auto& row : rows.rows) {
    if (row.size() < 2 || row[1].is_null()) continue;
    const std::string& text = row[1].is_text() ? row[1].as_text() : row[1].to_text();
    // Texts are compared before folding: "Paris" and "PARIS" both stay, and the earlier one wins a
    // search for "paris". A number 1 and a text "1" share one text, so only the value met first is
    // kept.
    if (!seen.insert(text).second) continue;
    out->entries.push_back({ascii_lower(text), row[0]});
  }
  return out;
}

// Any difference makes the column stale, a lower count as much as a higher one.
bool current(const LoadedColumn& column, const data_substrate::TableChangeCounts& counts, std::int64_t changes) {
  return column.token == counts.token && column.schema_version == counts.schema_version && column.changes == changes;
}

// The first value equal to the text, else the first that contains it.
std::optional<hostkit::Value> search(const LoadedColumn& column, const std::string& folded_text) {
  const LoadedColumn::Entry* first_containing = nullptr;
  for (const auto& entry : column.entries) {
    if (entry.folded.size() < folded_text.size()) continue;
    if (entry.folded == folded_text) return entry.value;
    // The scan goes on after a containing entry, because an equal one further on takes precedence:
    // for "york", a later "york" beats an earlier "new york". An empty text is contained in every
    // entry, so without an empty entry the first one is returned.
    if (!first_containing && entry.folded.find(folded_text) != std::string::npos) first_containing = &entry;
  }
  if (first_containing) return first_containing->value;
  return std::nullopt;
}

}  // namespace

const data_substrate::TableChangeCounts* HostValueIndexAsk::counts(hostkit::Session& session) {
  if (read_) return counts_ ? &*counts_ : nullptr;
  // Set before the attempt, so an ask that got no counts does not try again at its next search.
  read_ = true;
  if (session.dialect() != "sqlite" || !read_settings().enabled) return nullptr;
  counts_ = data_substrate::read_table_change_counts(session);
  // The pointer leads into this object and is valid only while the ask lives.
  return counts_ ? &*counts_ : nullptr;
}

std::optional<std::optional<hostkit::Value>> find_in_host_value_index(hostkit::Session& session,
                                                                      HostValueIndexAsk& ask,
                                                                      const hostkit::Model& model,
                                                                      const std::string& attribute_name,
                                                                      const std::string& text) {
  const data_substrate::TableChangeCounts* counts = ask.counts(session);
  if (!counts) return std::nullopt;
  const std::optional<std::int64_t> changes = counts->of(model.table_name);
  // Counting starts here, but this ask keeps the counts it has already read, so its searches of
  // this table go to the database.
  if (!changes) {
    data_substrate::count_changes_of(session, *counts, model.table_name, "value search");
    return std::nullopt;
  }
  const ColumnKey key{data_substrate::database_key(session), model.table_name, attribute_name};
  std::shared_ptr<const LoadedColumn> column;
  {
    std::lock_guard lock(store().mutex);
    if (auto it = store().columns.find(key); it != store().columns.end()) column = it->second;
  }
  // Two threads may find the same column stale and both read it; each searches its own copy, and
  // the last one stored stays.
  if (!column || !current(*column, *counts, *changes)) {
    try {
      column = read_column(session, *counts, model, attribute_name, *changes, read_settings().scan_rows);
    } catch (const std::exception& e) {
      hostkit::pn_log(2, {"value search: column", model.table_name + "." + attribute_name,
                          "could not be read into memory:", hostkit::db::scrub_credentials(e.what())});
      // Nothing is stored on failure, so the next search of this column tries the read again.
      return std::nullopt;
    }
    std::lock_guard lock(store().mutex);
    store().columns.insert_or_assign(key, column);
    // Columns found too large count here too, failed reads do not.
    ++store().columns_read;
  }
  if (column->too_large) return std::nullopt;
  return search(*column, ascii_lower(text));
}

namespace testing {

std::size_t host_value_index_columns_read() {
  std::lock_guard lock(store().mutex);
  return store().columns_read;
}

// The lock covers the whole reset, so the counter is not seen between the clearing and the
// zeroing.
void clear_host_value_index() {
  std::lock_guard lock(store().mutex);
  store().columns.clear();
  data_substrate::testing::forget_table_change_attempts();
  store().columns_read = 0;
}

}  // namespace testing

}  // namespace zembrota::sro_query_builder
