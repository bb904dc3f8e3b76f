#include "modules/nlp/platform/data_substrate/entity_titles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <unordered_map>

#include <fmt/format.h>

#include "hostkit/log.h"
#include "hostkit/models.h"
#include "hostkit/session.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/basic_sql.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/entity_lookup.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/data_substrate/table_changes.h"

namespace zembrota::data_substrate {
namespace {

// Ids per title query: well under the bound-value limits of every driver.
constexpr std::size_t kIdsPerQuery = 500;

struct EntityColumn {
  std::size_t position;
  const hostkit::Model* model;
};

// The titles of one call, by model and id. A result column holds hundreds
// of ids: the titles are kept as the look-up returns them (in id order), and
// a cell finds its id there, instead of every title being copied into a
// table of its own first.
class TitleCache {
 public:
  explicit TitleCache(hostkit::Session& session) : session_(session) {}

  // Loads the records of every id of `ids` in a few queries rather than one
  // per id. Ids whose query fails are left to `retitle`, which loads them
  // one by one.
  void prefetch(const hostkit::Model& model, const std::vector<std::optional<long long>>& ids) {
    if (model.primary_key().size() != 1) return;
    Fetched& fetched = fetched_[&model];
    const auto loaded = loaded_.find(&model);
    std::set<long long> wanted;
    for (const auto& id : ids)
      if (id && !fetched.count(*id) && (loaded == loaded_.end() || !loaded->second.count(*id)))
        wanted.insert(wanted.end(), *id);
    // An id without a record maps to no title: its cell keeps its value.
    fetched.merge(pn_fetch_record_titles(session_, model, wanted));
  }

  // `cell`, of id `id`, becomes its record's title; a cell without a record
  // keeps its value.
  void retitle(const hostkit::Model& model, long long id, Value& cell) {
    if (const auto fetched = fetched_.find(&model); fetched != fetched_.end())
      if (const auto it = fetched->second.find(id); it != fetched->second.end()) {
        if (it->second) cell = Value(*it->second);
        return;
      }
    auto& loaded = loaded_[&model];
    auto it = loaded.find(id);
    if (it == loaded.end()) {
      std::optional<hostkit::Record> record;
      try {
        record = session_.get(model, id);
      } catch (const std::exception&) {
        record.reset();  // a failed load counts as no record
      }
      it = loaded.emplace(id, record ? Value(hostkit::build_model_str_label(*record)) : cell).first;
    }
    if (!it->second.is_null()) cell = it->second;
  }

 private:
  using Fetched = std::map<long long, std::optional<std::string>>;

  hostkit::Session& session_;
  std::map<const hostkit::Model*, Fetched> fetched_;
  // The ids whose query failed, loaded one by one: a missing record keeps
  // the value of the first cell that asked for it.
  std::map<const hostkit::Model*, std::unordered_map<long long, Value>> loaded_;
};

// Python's int(): reals truncate toward zero, texts may carry a sign and
// blanks, booleans are 0 and 1.
std::optional<long long> plain_integer(const Value& v) {
  try {
    if (v.is_bool()) return v.as_bool() ? 1 : 0;
    if (v.is_int()) return v.as_int();
    if (v.is_real()) {
      if (!std::isfinite(v.as_real())) return std::nullopt;
      return static_cast<long long>(v.as_real());
    }
    if (v.is_text()) return compat::py_int(v.as_text());
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The statement that reads the columns a record's title is made of (not its
// whole record) for a list of ids. On SQLite the ids are one JSON parameter,
// so the text is the same for every list and stays prepared; a list of
// hundreds of bound values made SQLite parse a new statement each time and
// look every parameter name up among all the others.
struct TitleQuery {
  std::string sql;
  std::vector<std::size_t> columns;  // positions in the model, read in this order
  bool json_ids = false;
};

TitleQuery title_query(const hostkit::Model& model, const std::string& dialect) {
  TitleQuery out;
  out.columns = hostkit::model_str_label_columns(model);
  std::string names;
  for (std::size_t i : out.columns)
    names += (names.empty() ? "" : ", ") + hostkit::db::quote_identifier(model.columns[i].name, dialect);
  out.json_ids = dialect == "sqlite";
  const std::string key = hostkit::db::quote_identifier(model.primary_key().front()->name, dialect);
  out.sql = "SELECT " + names + " FROM " + hostkit::db::quote_identifier(model.table_name, dialect) + " WHERE " + key +
            (out.json_ids ? " IN (SELECT value FROM json_each(:ids))" : " IN (:ids)");
  return out;
}

std::vector<hostkit::Record> read_title_columns(hostkit::Session& session, const hostkit::Model& model,
                                                const TitleQuery& query, std::span<const long long> ids) {
  hostkit::db::Params params;
  if (query.json_ids) {
    std::string list = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) list += (i ? "," : "") + std::to_string(ids[i]);
    params.emplace_back("ids", Value(list + "]"));
  } else {
    params.push_back(hostkit::db::list_param("ids", std::vector<Value>(ids.begin(), ids.end())));
  }
  const auto result = session.connection().execute(query.sql, params);
  std::vector<hostkit::Record> records;
  records.reserve(result.rows.size());
  for (const auto& row : result.rows) {
    hostkit::Record record(model);
    for (std::size_t j = 0; j < row.size() && j < query.columns.size(); ++j) record.values()[query.columns[j]] = row[j];
    records.push_back(std::move(record));
  }
  return records;
}

// Titles kept across read scopes, per database and table, while the table's
// change count (table_changes.h) is the one they were read under: the same
// records' titles are asked for by ask after ask ("list the customers" names
// every customer), and a title is read from its record's own columns only.
class KeptTitles {
 public:
  using Titles = std::map<long long, std::optional<std::string>>;

  // The kept titles of `ids` into `found`, and into `in_scope` when one is
  // given; the ids without one into `missing`.
  void find(const std::string& database, const std::string& table, const TableChangeCounts& counts,
            std::int64_t changes, const std::vector<long long>& ids, Titles& found, std::vector<long long>& missing,
            ReadConnectionScope::ScopedTitles* in_scope) {
    std::lock_guard lock(mutex_);
    const Table* kept = current(database, table, counts, changes);
    for (long long id : ids) {
      if (kept)
        if (auto it = kept->titles.find(id); it != kept->titles.end()) {
          found.emplace_hint(found.end(), id, it->second);  // the ids come in order
          if (in_scope) in_scope->insert_or_assign(id, it->second);
          continue;
        }
      missing.push_back(id);
    }
  }

  void keep(const std::string& database, const std::string& table, const TableChangeCounts& counts,
            std::int64_t changes, const Titles& read) {
    std::lock_guard lock(mutex_);
    Table& kept = tables_[{database, table}];
    if (kept.token != counts.token || kept.schema_version != counts.schema_version || kept.changes != changes ||
        kept.titles.size() + read.size() > kMostPerTable)
      kept = Table{counts.token, counts.schema_version, changes, {}};
    for (const auto& [id, title] : read) kept.titles.insert_or_assign(id, title);
  }

 private:
  static constexpr std::size_t kMostPerTable = 200000;
  struct Table {
    std::int64_t token = 0;
    std::int64_t schema_version = 0;
    std::int64_t changes = -1;
    std::unordered_map<long long, std::optional<std::string>> titles;
  };

  const Table* current(const std::string& database, const std::string& table, const TableChangeCounts& counts,
                       std::int64_t changes) const {
    const auto it = tables_.find({database, table});
    if (it == tables_.end()) return nullptr;
    const Table& kept = it->second;
    if (kept.token != counts.token || kept.schema_version != counts.schema_version || kept.changes != changes)
      return nullptr;
    return &kept;
  }

  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Table> tables_;
};

KeptTitles& kept_titles() {
  static KeptTitles* kept = new KeptTitles();  // outlives every thread's last read
  return *kept;
}

}  // namespace

std::map<long long, std::optional<std::string>> pn_fetch_record_titles(hostkit::Session& session,
                                                                       const hostkit::Model& model,
                                                                       const std::set<long long>& ids) {
  std::map<long long, std::optional<std::string>> titles;
  const auto pk = model.primary_key();
  if (pk.empty() || ids.empty()) return titles;
  ReadConnectionScope::ScopedTitles* const in_scope = ScopedRecordTitles().of(model.class_name);
  std::vector<long long> not_in_scope;
  for (long long id : ids) {
    if (in_scope)
      if (const auto it = in_scope->find(id); it != in_scope->end()) {
        titles.emplace_hint(titles.end(), id, it->second);  // the ids come in order
        continue;
      }
    not_in_scope.push_back(id);
  }
  if (not_in_scope.empty()) return titles;
  // Only what the session's database has committed is read here: every
  // caller reads through a read session (pn_read_session).
  const std::optional<TableChangeCounts> counts = read_table_change_counts(session);
  const std::optional<std::int64_t> changes = counts ? counts->of(model.table_name) : std::nullopt;
  const std::string database = counts ? database_key(session) : std::string();
  std::vector<long long> unread;
  if (changes) {
    // Kept in the scope too: the links of the same rows' view ask for these
    // records right after their titles, and find them without reading the
    // change counts again.
    kept_titles().find(database, model.table_name, *counts, *changes, not_in_scope, titles, unread, in_scope);
  } else {
    if (counts) count_changes_of(session, *counts, model.table_name, "record titles");
    unread = std::move(not_in_scope);
  }
  if (unread.empty()) return titles;
  const TitleQuery query = title_query(model, session.dialect());
  for (std::size_t start = 0; start < unread.size(); start += kIdsPerQuery) {
    const std::size_t end = std::min(unread.size(), start + kIdsPerQuery);
    std::vector<hostkit::Record> records;
    try {
      records = read_title_columns(session, model, query, std::span(unread).subspan(start, end - start));
    } catch (const std::exception&) {
      try {
        session.rollback();  // a failed statement may end the transaction
      } catch (const std::exception&) {
      }
      continue;
    }
    std::map<long long, std::optional<std::string>> read;
    for (std::size_t i = start; i < end; ++i) read.emplace(unread[i], std::nullopt);
    for (const auto& record : records)
      if (auto id = _coerce_eid_value(record.pk()); id && read.count(*id)) read[*id] = hostkit::build_model_str_label(record);
    if (changes) kept_titles().keep(database, model.table_name, *counts, *changes, read);
    for (auto& [id, title] : read) {
      if (in_scope) in_scope->insert_or_assign(id, title);
      titles.emplace_hint(titles.end(), id, std::move(title));  // in order, after the kept ones mostly
    }
  }
  return titles;
}

namespace {

// Replaces the ids of every entity-reference column of `df` by titles, in
// place, and notes its model in `entity_type_map`; returns the labels to give
// those columns (none after a failure, which keeps the columns converted so
// far and their labels).
std::map<std::string, std::string> title_entity_columns(Frame& df, EntityTypeMap& entity_type_map) {
  std::map<std::string, std::string> relabel;
  if (df.empty()) return relabel;
  std::vector<EntityColumn> columns;
  const auto& names = df.column_names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto token = _parse_entity_type_from_column(Value(names[i]));
    if (!token) continue;
    if (const hostkit::Model* model = pn_obtain_model_by_name(*token)) columns.push_back({i, model});
  }
  if (columns.empty()) return relabel;
  try {
    const auto session = pn_read_session();
    session->connection();  // a database that cannot be opened fails here, under the guard
    TitleCache titles(*session);
    for (const auto& column : columns) {
      const std::string label = df.column_names()[column.position];
      std::vector<Value> converted = df.column_at(column.position);
      std::vector<std::optional<long long>> ids;
      ids.reserve(converted.size());
      for (const auto& cell : converted) ids.push_back(_coerce_eid_value(cell));
      titles.prefetch(*column.model, ids);
      for (std::size_t row = 0; row < converted.size(); ++row)
        if (ids[row]) titles.retitle(*column.model, *ids[row], converted[row]);
      df.column_at(column.position) = std::move(converted);
      const std::string& class_name = column.model->class_name;
      if (class_name != label) relabel[label] = class_name;
      bool known = false;
      for (const auto& [k, v] : entity_type_map) known = known || k == class_name;
      if (!known) entity_type_map.emplace_back(class_name, class_name);
    }
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("replace_df_values_with_rset_entity_names: could not resolve entity eids: ") + e.what());
    relabel.clear();
  }
  return relabel;
}

}  // namespace

EntityTitlesResult replace_df_values_with_rset_entity_names(Frame* rset_df, const PN_Rset*) {
  EntityTitlesResult result;
  if (!rset_df) return result;
  const auto relabel = title_entity_columns(*rset_df, result.entity_type_map);
  result.table = relabel.empty() ? *rset_df : rset_df->rename(relabel);
  return result;
}

EntityTitlesResult titled_entity_columns(Frame df) {
  EntityTitlesResult result;
  const auto relabel = title_entity_columns(df, result.entity_type_map);
  result.table = relabel.empty() ? std::move(df) : std::move(df).rename(relabel);
  return result;
}

Frame replace_df_values_with_entity_names(const Frame& df, bool) {
  Frame copy = df;
  std::vector<EntityColumn> columns;
  std::vector<const hostkit::Model*> models;  // in order of first appearance
  const auto& names = copy.column_names();
  static constexpr std::string_view kSuffix = "_entity";
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& label = names[i];
    if (label.size() < kSuffix.size() || label.compare(label.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
      continue;
    std::string model_name = label;
    for (auto at = model_name.find(kSuffix); at != std::string::npos; at = model_name.find(kSuffix))
      model_name.erase(at, kSuffix.size());
    if (const hostkit::Model* model = pn_obtain_model_by_name(model_name)) {
      columns.push_back({i, model});
      if (std::find(models.begin(), models.end(), model) == models.end()) models.push_back(model);
    }
  }
  if (columns.empty()) return copy;

  std::map<const hostkit::Model*, std::vector<Value>> ids;
  for (const auto& column : columns) {
    auto& set = ids[column.model];
    for (const auto& cell : copy.column_at(column.position))
      if (auto id = plain_integer(cell); id && std::find(set.begin(), set.end(), Value(*id)) == set.end())
        set.emplace_back(*id);
  }

  std::map<std::pair<const hostkit::Model*, long long>, hostkit::Record> records;
  {
    auto [session, created] = _get_session();
    struct CloseIfOwned {
      hostkit::Session* s;
      bool owned;
      ~CloseIfOwned() {
        if (owned) s->close();
      }
    } guard{session.get(), created};
    for (const hostkit::Model* model : models) {
      const auto& set = ids[model];
      if (set.empty()) continue;
      std::string key = hostkit::get_pk_field_name(*model);
      auto found = session->select(*model, hostkit::db::quote_identifier(key, session->dialect()) + " IN (:ids)",
                                   {hostkit::db::list_param("ids", set)});
      for (auto& record : found) {
        long long id = 0;
        if (auto v = plain_integer(record.get("eid"))) id = *v;
        else if (auto w = plain_integer(record.get("id"))) id = *w;
        records.emplace(std::make_pair(model, id), std::move(record));
      }
    }
  }

  for (const auto& column : columns) {
    for (auto& cell : copy.column_at(column.position)) {
      try {
        auto id = plain_integer(cell);
        if (!id) continue;
        auto it = records.find({column.model, *id});
        if (it == records.end()) continue;
        cell = Value(fmt::format("<a href=\"{}\">{}</a>", compat::html_escape(absolute_url(it->second)),
                                 compat::html_escape(hostkit::build_model_str_label(it->second))));
      } catch (const std::exception&) {
        // A cell that cannot be linked keeps its value.
      }
    }
  }
  return copy;
}

std::vector<std::vector<hostkit::Value>> replace_query_results_with_object_labels(
    const std::optional<std::string>&, const std::optional<std::vector<std::string>>&,
    std::optional<std::vector<std::vector<hostkit::Value>>> sql_rows) {
  return sql_rows ? std::move(*sql_rows) : std::vector<std::vector<hostkit::Value>>{};
}

}  // namespace zembrota::data_substrate
