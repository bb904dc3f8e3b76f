#include "modules/nlp/base/schema_loader/reflection.h"

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/base/schema_loader/value_index_cache.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/catalog.h"
#include "modules/nlp/base/schema_loader/labels.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/base/schema_loader/overrides.h"
#include "modules/nlp/base/schema_loader/person_names.h"
#include "modules/nlp/base/schema_loader/reflection_keys.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/db_urls.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::schema_loader {
namespace {

using detail::DatabaseCatalog;
using detail::CatalogForeignKey;
using detail::CatalogTable;
using Column = std::vector<Value>;

std::string stripped(const std::string& name) { return name.rfind("cw_", 0) == 0 ? name.substr(3) : name; }

// A column declared as text, or declared with no type (SQLite's loose
// columns mostly hold text).
bool holds_text(const std::string& declared_type) {
  return declared_type.empty() || declared_type.find("CHAR") != std::string::npos ||
         declared_type.find("TEXT") != std::string::npos || declared_type.find("CLOB") != std::string::npos;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

struct RelationRow {
  std::string subject;
  std::vector<std::string> subject_columns;
  std::string relation_db_name;
  std::string object;
  std::vector<std::string> object_columns;
  std::string cardinality;
};

class ReflectedSchemaBuilder {
 public:
  ReflectedSchemaBuilder(const DatabaseCatalog& catalog, const ReflectOptions& options)
      : catalog_(catalog), options_(options), labels_(locale_catalog(options.locale)) {
    std::vector<std::vector<std::string>> table_words;
    for (const auto& table : catalog_.tables)
      if (!hidden_table(table.name)) table_words.push_back(written_parts(stripped(table.name)));
    table_prefix_ = shared_leading_word(table_words);
  }

  DataSchema build() {
    for (const auto& table : catalog_.tables) {
      if (hidden_table(table.name)) continue;
      std::vector<std::string> names;
      for (const auto& c : table.columns) names.push_back(c.name);
      if (contains(names, "eid_from") && contains(names, "eid_to"))
        add_junction(table);
      else
        add_entity(table);
    }
    return {entity_table(), attribute_table(), relation_table()};
  }

 private:
  // The host's catalogue label of a name, else the name as a person reads it
  // in the locale ("OrderLine" -> "Order Line", "Línea de pedido").
  // Each table's label is asked for once per relation row it is in: read once.
  const std::string& entity_label(const std::string& name) {
    auto it = entity_labels_.find(name);
    if (it != entity_labels_.end()) return it->second;
    std::string label = label_for_entity(name, *labels_);
    if (label == name && !name.empty()) label = reflected_label(read_name(name, table_prefix_), name, options_.locale);
    return entity_labels_.emplace(name, std::move(label)).first->second;
  }
  // Column names repeat across tables ("id", "name"): each is read once per
  // prefix its table sets aside.
  const std::string& attribute_label(const std::string& name, const std::string& column_prefix) {
    auto key = std::make_pair(name, column_prefix);
    auto it = attribute_labels_.find(key);
    if (it != attribute_labels_.end()) return it->second;
    std::string label = label_for_attribute(name, *labels_);
    if (label == name && !name.empty()) label = reflected_label(read_name(name, column_prefix), name, options_.locale);
    return attribute_labels_.emplace(std::move(key), std::move(label)).first->second;
  }

  bool hidden_table(const std::string& name) const { return options_.host_database && is_internal_table(name); }
  bool hidden_column(const std::string& name) const {
    return options_.host_database && is_secret_like_column_name(name);
  }

  // Foreign keys in the order of their first column in the table, then by name.
  std::vector<const CatalogForeignKey*> ordered_keys(const CatalogTable& table) const {
    std::vector<const CatalogForeignKey*> keys;
    for (const auto& key : table.foreign_keys) keys.push_back(&key);
    auto place = [&](const CatalogForeignKey* key) {
      if (key->constrained_columns.empty()) return table.columns.size();
      for (std::size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == key->constrained_columns.front()) return i;
      return table.columns.size();
    };
    std::stable_sort(keys.begin(), keys.end(), [&](auto* a, auto* b) {
      return std::make_pair(place(a), a->name) < std::make_pair(place(b), b->name);
    });
    return keys;
  }

  void add_junction(const CatalogTable& table) {
    auto end = [&](const char* column) -> std::string {
      for (const auto* key : ordered_keys(table))
        if (contains(key->constrained_columns, column)) return key->referred_table;
      return "";
    };
    const std::string from = end("eid_from"), to = end("eid_to");
    if (hidden_table(from) || hidden_table(to)) return;
    relations_.push_back({stripped(from), {}, table.name, stripped(to), {}, CARDINALITY_MANY_TO_MANY});
    relation_names_.push_back(table.name);
  }

  // "HostName" of a table of tastings names its host, not the tasting: where
  // the table has a column that is its title ("Title"), that one says what
  // each record is called. A person's given name (with a family name beside
  // it) keeps the person's name, and a title beside it is a job's.
  template <typename Candidate>
  std::optional<std::string> title_beside_another_things_name(const CatalogTable& table, const std::string& chosen,
                                                               const Candidate& candidate) const {
    const std::vector<std::string> words = name_words(stripped(chosen));
    if (words.size() < 2 || !names_its_records(chosen)) return std::nullopt;
    const std::vector<std::string> table_words = name_words(own_name(table.name));
    const std::vector<std::string> leading(words.begin(), words.end() - 1);
    for (const std::string& word : leading)
      for (const std::string& own : table_words)
        if (same_word(word, own)) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& column : table.columns) names.push_back(column.name);
    if (family_name_beside(chosen, names)) return std::nullopt;
    for (const auto& column : table.columns)
      if (candidate(column) && name_words(stripped(column.name)) == std::vector<std::string>{"title"}) return column.name;
    return std::nullopt;
  }

  // A column named a title or a label ("Title", "LotTitle", "booth_label"):
  // what each record is called, where no name says it.
  static bool is_a_title(const std::string& column_name) {
    const std::vector<std::string> words = name_words(stripped(column_name));
    return !words.empty() && (words.back() == "title" || words.back() == "label");
  }

  // A word of a column's name and one of its table's, singular or plural.
  static bool same_word(const std::string& a, const std::string& b) {
    const auto singular = [](std::string w) {
      if (w.size() > 3 && w.back() == 's') w.pop_back();
      return w;
    };
    return singular(a) == singular(b);
  }

  // The title the names' suffixes chose, or a column that says better
  // what each record is called: a name abbreviated ("supplier_nm") before any
  // other column but a name; and where the suffixes fell back on a type or
  // The table's name with the word every table's name starts with set aside
  // ("tbl_player" beside tbl_coach and tbl_match: "player"): what the
  // records are, which the names of their own columns repeat.
  std::string own_name(const std::string& table_name) const {
    const std::string name = stripped(table_name);
    if (table_prefix_.empty()) return name;
    std::vector<std::string> words = written_parts(name);
    if (words.size() < 2 || words.front() != table_prefix_) return name;
    std::string rest;
    for (std::size_t i = 1; i < words.size(); ++i) rest += (i > 1 ? "_" : "") + words[i];
    return rest;
  }

  // One noun of its own that ends in "name" ("byname"), no part of a
  // person's name ("surname", "forename").
  static bool is_a_byname(const std::string& column) {
    const std::vector<std::string> words = read_name(stripped(column)).words;
    return words.size() == 1 && is_a_noun_of_its_own_ending_in(lexicon::folded(words.front()), "name");
  }

  // a status, which many records share, a title column, else the column
  // written first after the keys where it is a text that does not classify (a
  // flight's number, a listing's address): what a record is written down by.
  std::vector<std::string> better_title(const CatalogTable& table, const std::set<std::string>& key_columns,
                                        std::vector<std::string> main) const {
    if (main.size() != 1) return main;
    const auto candidate = [&](const detail::CatalogColumn& column) {
      return !hidden_column(column.name) && !key_columns.count(column.name);
    };
    const std::string chosen = main.front();
    if (const auto title = title_beside_another_things_name(table, chosen, candidate)) return {*title};
    // A byname ("Byname") is one more name a record goes by, said of it as
    // a noun of its own, not the one it is written down by: the first text
    // that does not sort the records into kinds is.
    if (is_a_byname(chosen))
      for (const auto& column : table.columns)
        if (candidate(column) && column.name != chosen && holds_text(column.type) &&
            !classifies_its_records(column.name))
          return {column.name};
    // The doer's name of a viewing says who viewed, not which viewing: the
    // record is written down by its first other column, as one without a
    // name is.
    if (names_the_doer_of_its_records(chosen, own_name(table.name)))
      for (const auto& column : table.columns)
        if (candidate(column) && column.name != chosen) return {column.name};
    if (!names_its_records(chosen)) {
      // A name written short with no other word ("nm") is each record's
      // own, before the name of another thing the records point to
      // ("setter_nm" in a table of routes).
      for (const auto& column : table.columns)
        if (candidate(column) && holds_text(column.type) &&
            read_name(stripped(column.name)).words == std::vector<std::string>{"name"})
          return {column.name};
      for (const auto& column : table.columns)
        if (candidate(column) && names_its_records(column.name)) return {column.name};
      // A description written short ("descr", "desc") says what each record
      // is, before a column that sorts the records into kinds ("material");
      // a column named as its table ("Aircraft") already says what each is.
      const bool named_as_its_table = column_named_as_its_table(stripped(chosen), own_name(table.name));
      const auto a_short_description = [&](const detail::CatalogColumn& column) {
        const std::vector<std::string> words = read_name(stripped(column.name)).words;
        const std::vector<std::string> table_words = name_words(own_name(table.name));
        if (words.empty() || words.back() != "description") return false;
        return words.size() == 1 ||
               (words.size() == 2 && table_words.size() == 1 && same_word(words.front(), table_words.front()));
      };
      for (const auto& column : table.columns)
        if (!named_as_its_table && candidate(column) && column.name != chosen && holds_text(column.type) &&
            a_short_description(column))
          return {column.name};
      // A column the names' order fell back on ("weeks", "talk_date" or
      // "has_parking" written before "course_title") is a measure, a moment
      // or a mark of each record, not what it is called; a title beside it is.
      const std::vector<std::string> chosen_words = name_words(stripped(chosen));
      const bool a_description = !chosen_words.empty() && chosen_words.back() == "description";
      if (!named_as_its_table && !a_description && !classifies_its_records(chosen))
        for (const auto& column : table.columns)
          if (candidate(column) && holds_text(column.type) && is_a_title(column.name)) return {column.name};
    }
    if (!classifies_its_records(chosen)) return main;
    for (const auto& column : table.columns)
      if (candidate(column) && holds_text(column.type) && is_a_title(column.name)) return {column.name};
    const auto first = std::find_if(table.columns.begin(), table.columns.end(), candidate);
    if (first == table.columns.end() || !holds_text(first->type) || classifies_its_records(first->name)) return main;
    return {first->name};
  }

  void add_entity(const CatalogTable& table) {
    const long long number = static_cast<long long>(et_names_.size());
    std::set<std::string> key_columns;
    for (const auto& key : table.foreign_keys)
      key_columns.insert(key.constrained_columns.begin(), key.constrained_columns.end());
    const std::set<std::string> fk_columns = key_columns;
    const std::vector<std::string> pk = table.primary_key.value_or(std::vector<std::string>{});
    key_columns.insert(pk.begin(), pk.end());

    std::vector<std::vector<std::string>> column_words;
    for (const auto& column : table.columns)
      if (!hidden_column(column.name)) column_words.push_back(written_parts(stripped(column.name)));
    const std::string column_prefix = shared_leading_word(column_words);
    const std::string table_label = entity_label(stripped(table.name));

    std::vector<std::string> visible_columns;
    for (const auto& column : table.columns) {
      if (hidden_column(column.name)) continue;
      visible_columns.push_back(column.name);
      const std::string name = stripped(column.name);
      const std::string description = column.comment.value_or("");
      attrs_[0].push_back(Value(stripped(table.name)));
      attrs_[1].push_back(Value(column.name));
      attrs_[2].push_back(Value(name));
      attrs_[3].push_back(Value(column.name));
      attrs_[4].push_back(Value(description));
      attrs_[5].push_back(Value(number));
      attrs_[6].push_back(Value(table.name));
      attrs_[7].push_back(Value(CARDINALITY_ATTRIBUTE));
      attrs_[8].push_back(empty_marker_list());
      attrs_[9].push_back(empty_marker_list());
      attrs_[10].push_back(column.default_value ? Value(*column.default_value) : Value());
      attrs_[11].push_back(Value(column.type));
      attrs_[12].push_back(empty_marker_list());
      attrs_[13].push_back(Value(description));
      attrs_[14].push_back(Value(table_label));
      attrs_[15].push_back(Value(attribute_label(
          name, column_prefix.empty() ? table_word_of_column(name, own_name(table.name)) : column_prefix)));
      attrs_[16].push_back(Value(contains(pk, column.name)));
      attrs_[17].push_back(Value(fk_columns.count(column.name) > 0));
      attrs_[18].push_back(Value(valid_values_cell(_extract_enum_column_valid_values(column.type))));
    }

    auto main = better_title(table, key_columns,
                             data_substrate::obtain_table_main_attribute_names(own_name(table.name), visible_columns,
                                                                               {}, key_columns));
    // A person titled by a given name is called by the family name beside
    // it, and one titled by a family name by the given name before it.
    if (main.size() == 1) {
      if (auto family = family_name_beside(main.front(), visible_columns); family && !key_columns.count(*family))
        main.push_back(std::move(*family));
      else if (auto given = given_name_beside(main.front(), visible_columns); given && !key_columns.count(*given))
        main.insert(main.begin(), std::move(*given));
    }
    const std::string description = table.comment.value_or("");
    et_[0].push_back(Value(number));
    et_[1].push_back(Value(stripped(table.name)));
    et_[2].push_back(Value(table.name));
    et_[3].push_back(Value(description));
    et_[4].push_back(Value(table_label));
    et_[5].push_back(Value(description));
    et_[6].push_back(list_cell(main));
    et_names_.push_back(table.name);

    for (const auto* key : ordered_keys(table)) {
      const std::string& referred = key->referred_table;
      if (referred.empty() || hidden_table(referred)) continue;
      // A key to the table itself (a parent link) is kept as a relation.
      relations_.push_back({stripped(table.name), key->constrained_columns, referred, stripped(referred),
                            key->referred_columns, CARDINALITY_MANY_TO_ONE});
      relation_names_.push_back(referred);
      relations_.push_back({stripped(referred), key->referred_columns, table.name, stripped(table.name),
                            key->constrained_columns, CARDINALITY_ONE_TO_MANY});
      relation_names_.push_back(table.name);
    }
  }

  Frame entity_table() {
    Frame table = make(entity_type_columns(), std::move(et_));
    log_schema_table("db_schema_entity_types", table);
    return table;
  }

  Frame attribute_table() {
    Frame table = make(reflected_attribute_columns(), std::move(attrs_));
    log_schema_table("db_schema_entity_attributes", table);
    return table;
  }

  Frame relation_table() {
    std::vector<Column> cells(13);
    for (std::size_t i = 0; i < relations_.size(); ++i) {
      const RelationRow& r = relations_[i];
      const std::string& reflected_name = relation_names_[i];
      cells[0].push_back(Value(r.subject));
      cells[1].push_back(list_cell(r.subject_columns));
      cells[2].push_back(Value(reflected_name));
      cells[3].push_back(Value(stripped(reflected_name)));
      cells[4].push_back(Value(reflected_name));
      cells[5].push_back(Value(r.object));
      cells[6].push_back(Value(r.object));
      cells[7].push_back(list_cell(r.object_columns));
      cells[8].push_back(Value(r.cardinality));
      cells[9].push_back(Value(""));
      cells[10].push_back(Value(entity_label(r.subject)));
      cells[11].push_back(Value(stripped(reflected_name)));
      cells[12].push_back(Value(entity_label(r.object)));
    }
    Frame table = make(relation_columns(), std::move(cells));
    log_schema_table("db_schema_relations", table);
    return table;
  }

  static Frame make(const std::vector<std::string>& names, std::vector<Column> cells) {
    std::vector<std::pair<std::string, Column>> columns;
    for (std::size_t i = 0; i < names.size(); ++i) columns.emplace_back(names[i], std::move(cells[i]));
    return Frame::from_columns(std::move(columns));
  }

  const DatabaseCatalog& catalog_;
  const ReflectOptions& options_;
  CatalogPtr labels_;
  std::string table_prefix_;
  std::unordered_map<std::string, std::string> entity_labels_;
  std::map<std::pair<std::string, std::string>, std::string> attribute_labels_;
  std::vector<Column> et_ = std::vector<Column>(7);
  std::vector<std::string> et_names_;
  std::vector<Column> attrs_ = std::vector<Column>(19);
  std::vector<RelationRow> relations_;
  std::vector<std::string> relation_names_;  // the relation's name as reflected, per relation row
};

std::optional<std::string> text_field(const hostkit::Record& record, std::string_view field) {
  const Value& v = record.get(field);
  if (v.is_null()) return std::nullopt;
  return v.is_text() ? v.as_text() : v.to_text();
}

// A message scrubbed of the connector's password and of anything
// credential-shaped.
std::string without_password(std::string message, const hostkit::Record& connector) {
  return hostkit::db::scrub_credentials(std::move(message), text_field(connector, "database_password").value_or(""));
}

}  // namespace

std::string connector_alias(const hostkit::Record& DbConnector_entity) {
  if (auto alias = text_field(DbConnector_entity, "database_alias"); alias && !alias->empty()) return *alias;
  if (auto name = text_field(DbConnector_entity, "database_name"); name && !name->empty()) return *name;
  return "unknown";
}

DataSchema reflect_database(const hostkit::db::Engine& engine, const ReflectOptions& options) {
  return reflect_catalog(detail::read_catalog(engine), options);
}

DataSchema reflect_catalog(const detail::DatabaseCatalog& catalog, const ReflectOptions& options) {
  // The host's own tables declare every reference; another database may
  // leave some to its column names.
  if (options.host_database) return ReflectedSchemaBuilder(catalog, options).build();
  return ReflectedSchemaBuilder(detail::with_keys_named_after_their_tables(detail::with_inferred_foreign_keys(
                                    detail::without_contradicted_keys(catalog))),
                                options)
      .build();
}

DataSchema apply_connector_overrides(DataSchema schema, const std::string& alias,
                                     const std::optional<std::string>& locale) {
  const auto overrides = load_connector_schema_overrides(alias);
  if (!overrides || overrides_are_empty(*overrides)) return schema;
  if (auto problem = overrides_format_problem(*overrides)) {
    const auto path = connector_schema_overrides_path(alias);
    hostkit::pn_log(1, {fmt::format("schema_loader_data_model_from_db: the schema overrides file \"{}\" of connector "
                                    "\"{}\" is not applied:",
                                    path ? path->string() : std::string(), alias),
                        *problem});
    return schema;
  }
  return merge_connector_schema_overrides(std::move(schema), *overrides, alias, locale);
}

DataSchema schema_loader_data_model_from_engine(const hostkit::db::Engine& engine, const std::string& alias,
                                                const ReflectOptions& options) {
  DataSchema schema;
  // A connector that reaches the host's own database (the same file, or the
  // same server and database) shows it as the host does: without the NL
  // system's tables and without secret-like columns.
  ReflectOptions effective = options;
  effective.host_database = options.host_database || data_substrate::url_reaches_host_database(engine.url());
  try {
    schema = reflect_database(engine, effective);
  } catch (const std::exception& e) {
    // The error goes on to answers and logs: it names the connector and what
    // failed, never the URL or the password.
    const std::string why = hostkit::db::scrub_credentials(e.what(), engine.url().password.value_or(""));
    hostkit::pn_log(1, {fmt::format("schema_loader_data_model_from_db: failed to introspect database \"{}\":", alias),
                        why});
    throw hostkit::db::DatabaseError(fmt::format("could not read the schema of the database \"{}\": {}", alias, why));
  }
  return apply_connector_overrides(std::move(schema), alias, options.locale);
}

DataSchema schema_loader_data_model_from_db(const hostkit::Record& DbConnector_entity,
                                            const std::optional<std::string>& locale) {
  const std::string alias = connector_alias(DbConnector_entity);
  const bool local = text_field(DbConnector_entity, "database_alias") == std::optional<std::string>(LOCAL_APP_DB_ALIAS);
  std::shared_ptr<hostkit::db::Engine> engine;
  if (local) {
    engine = hostkit::db::get_engine();
  } else {
    try {
      engine = data_substrate::pn_obtain_db(&DbConnector_entity);
    } catch (const std::exception& e) {
      const std::string why = without_password(e.what(), DbConnector_entity);
      hostkit::pn_log(1, {fmt::format("schema_loader_data_model_from_db: failed to create engine for \"{}\":", alias),
                          why});
      throw std::invalid_argument(fmt::format("the database \"{}\" has no usable address: {}", alias, why));
    }
  }
  DataSchema schema = schema_loader_data_model_from_engine(*engine, alias, {.locale = locale, .host_database = local});
  // The stored values asks name are read with the schema and refreshed with it
  // (from the disk while the schema and the data are as they were).
  if (!local) {
    const ValueIndexCaps caps = ValueIndexCaps::from_config();
    const std::string index_locale = locale && !locale->empty() ? *locale : "en";
    std::shared_ptr<const ValueIndex> index = value_index_through_disk_cache(*engine, index_locale, schema, caps, [&] {
      return build_value_index(*engine, schema, caps);
    });
    if (index) mark_types_stored_as_text(schema, *index);
    publish_value_index(DbConnector_entity, std::move(index));
  }
  return schema;
}

}  // namespace zembrota::schema_loader
