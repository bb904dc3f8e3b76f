/*
 * Turns flagged attributes, whose values name records of an entity type, into extra synonym rows
 * and CONSTRAINT_VALUE entries for one candidate database.
 * augment_synonyms_with_attribute_value_synonyms finds the flag rows, resolves each one's values
 * from the schema or, failing that, from a cached DISTINCT query, and only then builds the two
 * output tables. Two layers of process-wide state carry over between calls: query results, which
 * expire by a clock, and finished tables, which are reused while their input table is alive. Each
 * has its own mutex, and neither queries nor table building run under one. Input tables are shared
 * with other asks, so changes go into copies.
 */
#include "modules/nlp/native_road/sro_query_builder/attribute_value_synonyms.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <variant>

#include <nlohmann/json.hpp>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/native_road/sro_query_builder/table_memo.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/db_urls.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"

namespace zembrota::sro_query_builder {

namespace {

using Json = nlohmann::ordered_json;
using data_substrate::DbConnector;

constexpr const char* kFlagKeywordType = "entity_type_from_attribute_values";
// Used when the configured text cannot be read as an integer. An option that is not set takes the
// "100" passed to the config getter in max_distinct_count, so the two defaults have to be changed
// together.
constexpr long long kDefaultMaxDistinctCount = 100;
constexpr const char* kLogPrefix = "augment_synonyms_with_attribute_value_synonyms:";

// ---------------------------------------------------------------- the distinct-values cache

using ConnectorKey = std::variant<long long, std::string>;
using CacheKey = std::tuple<ConnectorKey, std::string, std::string>;

// One query outcome, stored before the cap is applied. An empty `raw` records a query that failed
// or found nothing, which is remembered just as long as a successful one.
struct CacheEntry {
  double expires_at = 0;
  std::optional<std::vector<Value>> raw;
};

// Guards g_cache. monotonic_seconds takes g_clock_mutex while this one is held, so the order is
// cache first, clock second; taking them the other way round could deadlock.
std::mutex g_cache_mutex;
std::map<CacheKey, CacheEntry> g_cache;  // the process-wide _attribute_value_synonym_cache
std::mutex g_clock_mutex;
std::function<double()> g_clock;

// Seconds on a clock that does not jump with the system time, so an entry's lifetime is not
// changed by clock adjustments.
double monotonic_seconds() {
  {
    std::lock_guard lock(g_clock_mutex);
    // The replacement clock runs with g_clock_mutex held, and often g_cache_mutex too, so it must
    // not call back into the cache functions or set another clock.
    if (g_clock) return g_clock();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The connector's eid when set and not zero, else its alias when not empty,
// else "local_app_db" (so no connector and the own-database connector share).
ConnectorKey connector_key(const DbConnector* connector) {
  if (connector) {
    const Value& eid = connector->get("eid");
    // The number and text alternatives of the key stay distinct, so eid 5 and a connector with the
    // alias "5" do not share entries.
    if (eid.is_int() && eid.as_int() != 0) return static_cast<long long>(eid.as_int());
    const Value& alias = connector->get("database_alias");
    if (alias.is_text() && !alias.as_text().empty()) return alias.as_text();
  }
  return std::string(data_substrate::kLocalConnectorAlias);
}

// ---------------------------------------------------------------- configuration

bool feature_enabled() {
  try {
    return data_substrate::pn_obtain_config()->getboolean("nlp", "enable_attribute_value_entity_synonyms", true);
  } catch (const std::exception&) {
    return true;
  }
}

long long max_distinct_count() {
  try {
    const std::string text = data_substrate::pn_obtain_config()->get(
        "nlp", "attribute_value_entity_synonyms_max_distinct_count", "100");
    // The cap is read anew for every augmentation. Zero or a negative number refuses every
    // non-empty query result, while values declared in the schema are not subject to it.
    return compat::py_int(text);
  } catch (const std::exception&) {
    return kDefaultMaxDistinctCount;
  }
}

// ---------------------------------------------------------------- values

Value value_of_json(const Json& item) {
  if (item.is_string()) return Value(item.get<std::string>());
  if (item.is_boolean()) return Value(item.get<bool>());
  // Integers are tested before is_number, which is true for them as well: 5 stays an integer and
  // 5.0 becomes a real.
  if (item.is_number_integer()) return Value(static_cast<long long>(item.get<std::int64_t>()));
  if (item.is_number()) return Value(item.get<double>());
  if (item.is_null()) return Value();
  // Only arrays and objects get this far; a nested item is kept as its own JSON text.
  return Value(compat::json_dumps(item));
}

// A value in the JSON written to CONSTRAINT_VALUE. Dates and date-times have
// no JSON form; they are written as their text.
Json json_of_value(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Bool: return v.as_bool();
    case Value::Kind::Int: return v.as_int();
    case Value::Kind::Real: return v.as_real();
    case Value::Kind::Text: return v.as_text();
    default: return compat::py_str(v);
  }
}

// Keeps the values' order and kinds: the text "Open" and the integer 3 give an object whose
// "values" is ["Open", 3], with the number unquoted. The result is also compared as text when a
// finished table is looked up for reuse, so it has to come out the same for the same values.
std::string constraint_value_json(const std::vector<Value>& values) {
  Json array = Json::array();
  for (const Value& v : values) array.push_back(json_of_value(v));
  Json document = Json::object();
  document["values"] = std::move(array);
  return compat::json_dumps(document);
}

// The declared values: a JSON array text, else none.
std::optional<std::vector<Value>> declared_values(const std::string& text) {
  if (text.empty()) return std::nullopt;
  Json parsed;
  try {
    parsed = compat::json_loads(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // Valid JSON that is not an array, such as a lone string or an object, counts as no declaration.
  // An empty array gives an empty list, which the caller treats the same way and queries instead.
  if (!parsed.is_array()) return std::nullopt;
  std::vector<Value> out;
  for (const Json& item : parsed) out.push_back(value_of_json(item));
  return out;
}

// Reads the single column that both queries select. The callers check that a column exists first;
// a column holding nothing but nulls gives an empty list rather than none.
std::vector<Value> present_values(const Frame& df) {
  std::vector<Value> out;
  for (const Value& v : df.column_at(0))
    if (!is_missing(v)) out.push_back(v);
  return out;
}

// Positions of the attribute rows of the flagged entity type (by normal form)
// and attribute (exactly).
std::vector<std::size_t> flagged_attribute_rows(const Frame& attributes, const std::string& entity_type,
                                                const std::string& attribute) {
  const std::string wanted = _normalize_entity_type_name_for_matching(entity_type);
  const auto& types = attributes.column("ENTITY_TYPE_NAME");
  const auto& names = attributes.column("ENTITY_ATTR_NAME");
  std::vector<std::size_t> out;
  // The exact attribute name is compared first, so entity type names are normalised only for rows
  // that already carry that attribute. The positions come out ascending, and callers take the
  // first as the attribute's defining row.
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    if (names[i].is_text() && names[i].as_text() == attribute &&
        _normalize_entity_type_name_for_matching(detail::cell_text(types[i])) == wanted)
      out.push_back(i);
  return out;
}

// ---------------------------------------------------------------- the two queries

std::optional<std::vector<Value>> distinct_from_host(const std::string& entity_type_name,
                                                     const std::string& field_name, hostkit::Session* session) {
  const hostkit::Model* model = data_substrate::pn_obtain_model_by_name(entity_type_name);
  // An entity type without a model, or a field the model lacks, ends here without a query.
  if (!model || !model->column(field_name)) return std::nullopt;
  hostkit::sql::Entity entity(*model);
  hostkit::sql::Select select({*entity.column(field_name)});
  select.select_from(entity).distinct();
  // The read joins the caller's session when there is one and leaves committing to the caller.
  auto result = data_substrate::pn_execute_orm(
      select, {.log_level = 2, .use_db_query_if_available = false, .session = session, .commit_session = false});
  if (!result.success || result.df().rows() == 0 || result.df().cols() == 0) return std::nullopt;
  return present_values(result.df());
}

std::string connector_dialect(const DbConnector& connector) {
  std::string driver = data_substrate::_normalise_driver(detail::cell_text(connector.get("database_server_type")));
  // Keeps the part before "+", so "a+b" gives "a". Without a "+", find returns npos and substr
  // keeps the whole name.
  return driver.substr(0, driver.find('+'));
}

std::optional<std::vector<Value>> distinct_from_connector(const std::string& entity_type_name,
                                                          const std::string& field_name,
                                                          const Frame& schema_entity_attributes,
                                                          const DbConnector& connector) {
  const auto rows = flagged_attribute_rows(schema_entity_attributes, entity_type_name, field_name);
  if (rows.empty()) return std::nullopt;
  // The physical table and column names come from the schema row, not from the entity type and
  // field names, which only locate that row. If either is missing or empty there is nothing to
  // select from and no query is sent.
  const Value& table = schema_entity_attributes.at(rows.front(), "ATTR_TYPE_ENTITY_TYPE_NAME");
  const Value& column = schema_entity_attributes.at(rows.front(), "ENTITY_ATTR_DB_NAME");
  if (is_missing(table) || is_missing(column)) return std::nullopt;
  const std::string table_name = detail::cell_text(table), column_name = detail::cell_text(column);
  if (table_name.empty() || column_name.empty()) return std::nullopt;
  const std::string dialect = connector_dialect(connector);
  // Identifiers cannot be bound as statement parameters, so both names are quoted by the rules of
  // the connector's dialect.
  const std::string sql = "SELECT DISTINCT " + hostkit::db::quote_identifier(column_name, dialect) + " FROM " +
                          hostkit::db::quote_identifier(table_name, dialect);
  auto result = data_substrate::pn_execute_sql(
      sql, {.log_level = 2, .use_db_query_if_available = false, .DbConnector_entity = &connector});
  if (!result.success || result.df().rows() == 0 || result.df().cols() == 0) return std::nullopt;
  return present_values(result.df());
}

// ---------------------------------------------------------------- building the tables

struct InjectedRow {
  std::string term, synonym, source_attribute;
  // DerivedTables compares whole lists of these, so the same rows in a different order count as
  // different additions and make a new table.
  friend bool operator==(const InjectedRow&, const InjectedRow&) = default;
};

// The values written into CONSTRAINT_VALUE, by (entity type, attribute), in recording order.
using ResolvedConstraints = std::vector<std::pair<std::pair<std::string, std::string>, std::string>>;

// The tables made from one input table and what was added to it. Every ask
// augments the same shared synonyms and attribute tables with (nearly always)
// the same values; handing back the table made last time for the same input
// object and the same additions keeps the table's identity, so the lookups
// built once per table object (keyword vocabulary, synonyms index) are not
// rebuilt for every ask. The input is held weakly: an input that is gone (a
// reloaded synonyms file, a reloaded schema) drops its tables; other additions
// (values changed in the database) make a new table.
template <class Additions>
class DerivedTables {
 public:
  // Returns the stored table for this input object and equal additions, or calls `build` and
  // stores its result. `build` is called before this returns, if at all, so it may capture the
  // caller's locals by reference. It must make a new table: the output is held strongly, and
  // returning the input itself would keep that input from ever expiring.
  std::shared_ptr<const Frame> get(const std::shared_ptr<const Frame>& input, const Additions& additions,
                                   const std::function<std::shared_ptr<const Frame>()>& build) {
    {
      std::lock_guard lock(mutex_);
      // Dropping dead inputs first means that an address compared below belongs to a table still
      // alive, not to a new one placed where an old one was.
      std::erase_if(entries_, [](const Entry& e) { return e.input.expired(); });
      for (const Entry& e : entries_)
        if (e.address == input.get() && e.additions == additions) return e.output;
    }
    // Built without the lock, so that other lookups need not wait for a large copy. Two threads
    // that miss at the same moment may each build and store a table; later calls then get the one
    // stored first.
    std::shared_ptr<const Frame> output = build();
    std::lock_guard lock(mutex_);
    // Kept for each candidate database's additions; the oldest goes first.
    if (entries_.size() >= kCapacity) entries_.erase(entries_.begin());
    // New entries go to the end and a hit does not move its entry, so the front is the oldest by
    // creation, not by last use.
    entries_.push_back({input, input.get(), additions, output});
    return output;
  }

  std::size_t size() {
    std::lock_guard lock(mutex_);
    // Entries are otherwise dropped only in get, so the dead ones are removed here to count just
    // the tables whose input still exists.
    std::erase_if(entries_, [](const Entry& e) { return e.input.expired(); });
    return entries_.size();
  }

  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  static constexpr std::size_t kCapacity = 16;
  struct Entry {
    std::weak_ptr<const Frame> input;
    // The plain address allows comparison without locking the weak pointer. It is never
    // dereferenced.
    const Frame* address;
    Additions additions;
    std::shared_ptr<const Frame> output;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

// One instance for the whole process, made on first use. Synonyms and attribute tables have
// separate stores because their additions differ in type, and each store has its own capacity.
DerivedTables<std::vector<InjectedRow>>& augmented_synonyms() {
  static DerivedTables<std::vector<InjectedRow>> tables;
  return tables;
}

// The synonyms table's rows that flag an attribute whose values name its
// records, found once per table: the table holds a row for every name of the
// schema, and every ask looks for them.
std::shared_ptr<const std::vector<std::size_t>> flagged_rows(const SynonymsTable& synonyms) {
  static detail::TableMemo<std::vector<std::size_t>> memo;
  return memo.get(synonyms, kFlagKeywordType, [](const Frame& table) {
    const auto& types = table.column("keyword_type");
    // Positions, not index labels, in ascending order; the augmentation reads cells by them and
    // adds its rows in the same order.
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < table.rows(); ++i)
      if (types[i].is_text() && types[i].as_text() == kFlagKeywordType) rows.push_back(i);
    return rows;
  });
}

DerivedTables<ResolvedConstraints>& constrained_attributes() {
  static DerivedTables<ResolvedConstraints> tables;
  return tables;
}

SynonymsTable synonyms_with_injected_rows(const Frame& input, const std::vector<InjectedRow>& injected) {
  // A copy, because the input is the shared table that other asks are reading.
  Frame out = input;
  // Added before the column names are read below, so injected rows can fill it. Rows already in
  // the table get a null there, which tells them apart from injected ones.
  if (!out.has_column("source_attribute")) out.set_column("source_attribute", std::vector<Value>(out.rows()));
  const auto& names = out.column_names();
  for (const auto& row : injected) {
    // Cells start out null, so any column besides the four named below stays null in an injected
    // row.
    std::vector<Value> cells(names.size());
    for (std::size_t c = 0; c < names.size(); ++c) {
      if (names[c] == "term") cells[c] = row.term;
      else if (names[c] == "synonym") cells[c] = row.synonym;
      else if (names[c] == "keyword_type") cells[c] = "entity_type";
      else if (names[c] == "source_attribute") cells[c] = row.source_attribute;
    }
    out.append_row(std::move(cells));
  }
  // Relabels all rows from 0, replacing the input's labels: three input rows and two injected ones
  // end up labelled 0 to 4.
  std::vector<Value> labels;
  labels.reserve(out.rows());
  for (std::size_t i = 0; i < out.rows(); ++i) labels.emplace_back(static_cast<long long>(i));
  out.set_index(std::move(labels));
  return std::make_shared<const Frame>(std::move(out));
}

AttributeTable attributes_with_constraints(const Frame& attributes, const ResolvedConstraints& constraints) {
  Frame copy = attributes;
  auto& constraint = copy.column("CONSTRAINT_VALUE");
  const auto& types_col = copy.column("ENTITY_TYPE_NAME");
  const auto& names_col = copy.column("ENTITY_ATTR_NAME");
  // Both names are compared exactly, since the pair holds the spelling read from this same table.
  // Every row of the pair gets the text, replacing what its CONSTRAINT_VALUE held before.
  for (const auto& [pair, json] : constraints)
    for (std::size_t i = 0; i < copy.rows(); ++i)
      if (types_col[i] == Value(pair.first) && names_col[i] == Value(pair.second)) constraint[i] = json;
  return std::make_shared<const Frame>(std::move(copy));
}

}  // namespace

// ---------------------------------------------------------------- the three operations

std::optional<std::vector<Value>> _apply_max_distinct_count_cap(const std::string& entity_type_name,
                                                                const std::string& field_name,
                                                                std::optional<std::vector<Value>> values,
                                                                long long max_distinct_count) {
  // The cap itself is still allowed: with a cap of 100, 100 values pass and 101 are refused. The
  // list is dropped whole, not cut short, since a partial list would pass for the full set of
  // valid values.
  if (values && !values->empty() && static_cast<long long>(values->size()) > max_distinct_count) {
    hostkit::pn_log(1, {std::string(kLogPrefix) + " skipping", entity_type_name, field_name, "-- DISTINCT returned",
                        std::to_string(values->size()), "values, over the configured cap of",
                        std::to_string(max_distinct_count)});
    return std::nullopt;
  }
  return values;
}

std::optional<std::vector<Value>> _obtain_attribute_valid_values_via_distinct(
    const std::string& entity_type_name, const std::string& field_name, const Frame& schema_entity_attributes,
    const DbConnector* DbConnector_entity, hostkit::Session* session, long long max_distinct_count) {
  // The cap is not part of the key, because entries hold uncapped values and the cap is applied on
  // each return. If 150 values are cached, a cap of 100 gives none, and raising it to 200 gives
  // all 150 without a new query.
  const CacheKey key{connector_key(DbConnector_entity), entity_type_name, field_name};
  {
    std::lock_guard lock(g_cache_mutex);
    // Expiry is strict: with a lifetime of 60 seconds, an entry stored at 1000 serves until just
    // before 1060 and is queried again at 1060.
    if (auto it = g_cache.find(key); it != g_cache.end() && it->second.expires_at > monotonic_seconds())
      return _apply_max_distinct_count_cap(entity_type_name, field_name, it->second.raw, max_distinct_count);
  }
  // The query runs with no lock held, so a slow database does not block lookups of other
  // attributes. Threads that miss together may each query, and the last to finish sets the entry.
  std::optional<std::vector<Value>> raw;
  try {
    if (data_substrate::_is_local_connector(DbConnector_entity))
      raw = distinct_from_host(entity_type_name, field_name, session);
    else
      raw = distinct_from_connector(entity_type_name, field_name, schema_entity_attributes, *DbConnector_entity);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {std::string(kLogPrefix) + " DISTINCT fallback failed for:", entity_type_name, field_name,
                        e.what()});
    // A failure goes on to be cached as none, so an unreachable database is not tried again on
    // each ask until the entry expires.
    raw = std::nullopt;
  }
  {
    std::lock_guard lock(g_cache_mutex);
    // The lifetime starts when the query has finished, so a slow query does not shorten it. A copy
    // is stored, as `raw` is moved into the cap check afterwards.
    g_cache[key] = {monotonic_seconds() + _ATTRIBUTE_VALUE_SYNONYM_CACHE_TTL_SECONDS, raw};
  }
  return _apply_max_distinct_count_cap(entity_type_name, field_name, std::move(raw), max_distinct_count);
}

AugmentedTables augment_synonyms_with_attribute_value_synonyms(const SynonymsTable& synonyms_df,
                                                               const Frame* /*schema_entity_types*/,
                                                               const AttributeTable& schema_entity_attributes,
                                                               std::string_view /*locale*/,
                                                               const DbConnector* DbConnector_entity,
                                                               hostkit::Session* session) {
  // Shares the input pointers. The early returns hand these back, so callers keep the same table
  // objects and whatever is built once per object stays valid.
  AugmentedTables unchanged{synonyms_df, schema_entity_attributes};
  if (!feature_enabled() || !synonyms_df || synonyms_df->rows() == 0) return unchanged;
  const std::shared_ptr<const std::vector<std::size_t>> flagged = flagged_rows(synonyms_df);
  const std::vector<std::size_t>& flag_rows = *flagged;
  if (flag_rows.empty()) return unchanged;

  const long long cap = max_distinct_count();
  std::vector<InjectedRow> injected;
  std::vector<std::pair<std::pair<std::string, std::string>, std::vector<Value>>> resolved;  // in recording order
  // Stands in for a null attribute table. It has no columns, which is why the row count is checked
  // before flagged_attribute_rows reads any; each flag is then logged as not found.
  const Frame empty_attributes;
  const Frame& attributes = schema_entity_attributes ? *schema_entity_attributes : empty_attributes;
  for (std::size_t flag : flag_rows) {
    const std::string term = detail::cell_text(synonyms_df->at(flag, "term"));
    const std::string attribute = detail::cell_text(synonyms_df->at(flag, "synonym"));
    const auto rows = attributes.rows() > 0 ? flagged_attribute_rows(attributes, term, attribute)
                                            : std::vector<std::size_t>{};
    if (rows.empty()) {
      hostkit::pn_log(1, {std::string(kLogPrefix) + " flagged attribute not found in schema:", term, attribute});
      continue;
    }
    // The flag row's term matched by normal form and may be spelled differently, so the schema's
    // own spelling is used from here on, in the cache key, the constraint and the injected rows.
    const std::string entity_type = detail::cell_text(attributes.at(rows.front(), "ENTITY_TYPE_NAME"));
    std::optional<std::vector<Value>> values;
    // The declaration column is optional. Values declared there win, and the database is asked
    // only when the declaration is absent, unreadable or empty.
    if (attributes.has_column("ENTITY_ATTR_VALID_VALUES")) {
      const Value& cell = attributes.at(rows.front(), "ENTITY_ATTR_VALID_VALUES");
      if (!is_missing(cell)) values = declared_values(detail::cell_text(cell));
    }
    if (!values || values->empty())
      values = _obtain_attribute_valid_values_via_distinct(entity_type, attribute, attributes, DbConnector_entity,
                                                           session, cap);
    // Without values this flag adds neither rows nor a constraint; the remaining flags are still
    // handled.
    if (!values || values->empty()) continue;
    const std::pair<std::string, std::string> pair{entity_type, attribute};
    // Two flag rows can lead to the same pair, for instance when their terms differ only in
    // spelling. The pair then keeps its first position and takes the later values, so it has one
    // constraint.
    auto it = std::find_if(resolved.begin(), resolved.end(), [&](const auto& r) { return r.first == pair; });
    if (it != resolved.end())
      it->second = *values;
    else
      resolved.emplace_back(pair, *values);
    // The entity type becomes the term and the value its synonym: for a type Product flagged on
    // its attribute title, the value "Widget" gives the row Product, Widget, title.
    for (const Value& v : *values) injected.push_back({entity_type, detail::cell_text(v), attribute});
  }

  AugmentedTables out = unchanged;
  if (!resolved.empty()) {
    ResolvedConstraints constraints;
    // The constraints are made into text before the lookup because that text is the key for reuse:
    // changed values give a different key and so a new attribute table.
    for (const auto& [pair, values] : resolved) constraints.emplace_back(pair, constraint_value_json(values));
    auto build = [&] { return attributes_with_constraints(attributes, constraints); };
    out.schema_entity_attributes = schema_entity_attributes
                                       ? constrained_attributes().get(schema_entity_attributes, constraints, build)
                                       : build();
  }
  if (!injected.empty())
    out.synonyms_df = augmented_synonyms().get(synonyms_df, injected,
                                               [&] { return synonyms_with_injected_rows(*synonyms_df, injected); });
  return out;
}

namespace testing {

// Counts stored entries of every sort, including expired ones and those recording a failed query;
// an expired entry stays until the same key is queried again or the cache is cleared.
std::size_t attribute_value_synonym_cache_size() {
  std::lock_guard lock(g_cache_mutex);
  return g_cache.size();
}

// Leaves the clock as it is set, and the memo of flagged row positions too, which depends only on
// the synonyms table.
void clear_attribute_value_synonym_cache() {
  {
    std::lock_guard lock(g_cache_mutex);
    g_cache.clear();
  }
  augmented_synonyms().clear();
  constrained_attributes().clear();
}

std::size_t augmented_table_count() { return augmented_synonyms().size() + constrained_attributes().size(); }

// Entries already cached keep expiry times in the former clock's seconds, so clear the cache as
// well when the two clocks do not run on the same scale.
void set_attribute_value_cache_clock(std::function<double()> clock) {
  std::lock_guard lock(g_clock_mutex);
  g_clock = std::move(clock);
}

}  // namespace testing

}  // namespace zembrota::sro_query_builder
