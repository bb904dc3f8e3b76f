/*
 * Turns model descriptions into three tables (entity types, attributes, relations) and keeps the
 * finished result per locale for the life of the process. The builder first indexes the models by
 * table name, because a foreign key names a table while the rows carry class names. It then walks
 * the models collecting plain rows, and at the end lays these out as columns and adds the labels.
 * The cached entry point looks up under a lock, builds outside it, stores the result, and then
 * hands two of the tables to the warmer if one is installed. The cache and the warmer have
 * separate mutexes, and neither is held while building or warming.
 */
#include "modules/nlp/base/schema_loader/host_schema.h"

#include <map>
#include <mutex>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/labels.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"

namespace zembrota::schema_loader {
namespace {

using Column = std::vector<Value>;

// "table.column" of a foreign key -> (table, column).
std::pair<std::string, std::string> split_foreign_key(const std::string& target) {
  // The last dot splits, so a schema prefix stays with the table: "sales.orders.id" gives
  // ("sales.orders", "id"). Without a dot the whole text is the table and the column is empty.
  auto dot = target.rfind('.');
  if (dot == std::string::npos) return {target, ""};
  return {target.substr(0, dot), target.substr(dot + 1)};
}

// One relation before its labels are added. add_foreign_key fills it by position, and most fields
// are strings, so reordering them would still compile while putting values in the wrong columns.
struct RelationRow {
  std::string subject;
  std::vector<std::string> subject_columns;
  std::string relation;
  std::string relation_db_name;
  std::string object;
  std::vector<std::string> object_columns;
  std::string cardinality;
};

class HostSchemaBuilder {
 public:
  HostSchemaBuilder(const std::vector<const hostkit::Model*>& models, const std::optional<std::string>& locale)
      : models_(models), catalog_(locale_catalog(locale)) {
    // Filled for all the models before build() starts, so a foreign key can refer to a model that
    // comes later in the list. If two models share a table name, the later one is used.
    for (const hostkit::Model* model : models_)
      if (model->has_table()) table_to_model_[model->table_name] = model;
  }

  DataSchema build() {
    for (std::size_t idx = 0; idx < models_.size(); ++idx) {
      // The number is the position in the given list, and skipped models use theirs up: an entity,
      // a junction and an entity give the numbers 0 and 2. Attribute rows carry the same number as
      // their entity.
      const hostkit::Model& model = *models_[idx];
      if (is_internal_table(model.table_name)) continue;
      if (_is_relation_model(model))
        add_junction(model);
      else
        add_entity(model, static_cast<long long>(idx));
    }
    // Braced initialisers are evaluated from left to right, so the tables are built and logged in
    // this order.
    return {entity_table(), attribute_table(), relation_table()};
  }

 private:
  // The schema name of a referred table: its model's class name, else the
  // table's own name.
  std::string referred_name(const std::string& table) const {
    auto it = table_to_model_.find(table);
    return it != table_to_model_.end() ? it->second->class_name : table;
  }

  // Follows one end's foreign key to the name of the model it refers to. The flag is set and never
  // cleared here, so one variable can gather the answer for both ends. An end without the column
  // or without a foreign key gives an empty name and leaves the flag alone.
  std::string junction_end(const hostkit::Model& model, std::string_view end, bool& hidden) const {
    const hostkit::ColumnDef* column = get_column_by_key_or_name(model.columns, end);
    if (!column || column->foreign_key.empty()) return "";
    const std::string table = split_foreign_key(column->foreign_key).first;
    if (is_internal_table(table)) hidden = true;
    return referred_name(table);
  }

  void add_junction(const hostkit::Model& model) {
    bool hidden = false;
    RelationRow row;
    row.subject = junction_end(model, "eid_from", hidden);
    row.object = junction_end(model, "eid_to", hidden);
    // One internal end is enough to drop the whole row, so that the internal table's name does not
    // appear as the other end. The column lists of a junction row stay empty.
    if (hidden) return;
    row.relation = model.class_name;
    row.relation_db_name = model.table_name;
    row.cardinality = CARDINALITY_MANY_TO_MANY;
    relations_.push_back(std::move(row));
  }

  void add_entity(const hostkit::Model& model, long long idx) {
    // A description of blanks alone becomes empty here, so the class name stands in for it below.
    std::string description = trim(model.description);
    et_.push_back({Value(idx), Value(model.class_name), Value(model.table_name),
                   Value(description.empty() ? model.class_name : description), Value(model.class_name),
                   Value(main_attribute_names(model))});
    for (const auto& column : model.columns)
      if (!is_secret_like_column_name(column.name)) add_attribute(model, column, idx);
    // The same name test as in the loop above: a column left out of the attributes must not come
    // back as the key column of a relation.
    for (const auto& column : model.columns)
      if (!column.foreign_key.empty() && !is_secret_like_column_name(column.name)) add_foreign_key(model, column);
  }

  // The first title-like column among those an ask may see, as a list cell.
  Value main_attribute_names(const hostkit::Model& model) const {
    // Works on a copy without the secret-like columns, so that the choice falls on a visible
    // column instead of picking a hidden one that would have to be dropped afterwards.
    hostkit::Model visible = model;
    std::erase_if(visible.columns, [](const hostkit::ColumnDef& c) { return is_secret_like_column_name(c.name); });
    std::vector<std::string> names;
    for (const auto& name : data_substrate::obtain_model_main_attribute_names(&visible, {})) {
      const hostkit::ColumnDef* column = get_column_by_key_or_name(visible.columns, name);
      // Stores the column's own name when the lookup finds it, which is the spelling add_attribute
      // writes; otherwise the returned name is kept as it is.
      names.push_back(column ? column->name : name);
    }
    return list_cell(names);
  }

  void add_attribute(const hostkit::Model& model, const hostkit::ColumnDef& column, long long idx) {
    const auto default_value = _serialize_default_value(column.default_value);
    std::string type_name = column.type_name.empty() ? kind_type_name(column.kind) : column.type_name;
    // attribute_table reads these fifteen cells by index, so a cell added or moved here needs the
    // same change there. A missing default becomes a null Value.
    attrs_.push_back({Value(model.class_name), Value(column.name), Value(column.name), Value(column.name),
                      Value(column.comment), Value(idx), Value(model.table_name), Value(CARDINALITY_ATTRIBUTE),
                      empty_marker_list(), empty_marker_list(), default_value ? *default_value : Value(),
                      Value(type_name), empty_marker_list(), Value(column.comment),
                      Value(valid_values_cell(_extract_literal_field_valid_values(model, column.name)))});
  }

  void add_foreign_key(const hostkit::Model& model, const hostkit::ColumnDef& column) {
    auto [table, referred_column] = split_foreign_key(column.foreign_key);
    if (is_internal_table(table)) return;
    const std::string referred = referred_name(table);
    // Reached with an empty name by a target such as ".id", which has no table part.
    if (referred.empty()) return;
    // A foreign key to the model's own table (a parent link) is kept: "the
    // manager of an employee" is a relation an ask must be able to follow.
    relations_.push_back({model.class_name, {column.name}, referred, referred, referred, {referred_column},
                          CARDINALITY_MANY_TO_ONE});
    // The same link read from the other end. For Employee.department_id referring to
    // "department.id", with a model Department on that table, the first row goes from Employee
    // [department_id] to Department [id], and this one from Department [id] to Employee
    // [department_id].
    relations_.push_back({referred, {referred_column}, model.class_name, model.class_name, model.class_name,
                          {column.name}, CARDINALITY_ONE_TO_MANY});
  }

  static std::string trim(const std::string& text) {
    const char* blanks = " \t\n\r\f\v";
    auto begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos) return "";
    // For two blanks, "Staff" and a blank, the first kept index is 2 and the last is 6, so the
    // length is 6 - 2 + 1 = 5.
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
  }

  static std::string kind_type_name(hostkit::ColumnKind kind) {
    switch (kind) {
      case hostkit::ColumnKind::Integer: return "Integer";
      case hostkit::ColumnKind::Real: return "Float";
      case hostkit::ColumnKind::Boolean: return "Boolean";
      case hostkit::ColumnKind::Date: return "Date";
      case hostkit::ColumnKind::DateTime: return "DateTime";
      case hostkit::ColumnKind::Text: return "VARCHAR";
    }
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point out a newly added kind; until it has a case, it falls through to this type.
    return "VARCHAR";
  }

  Frame entity_table() const {
    // The size must match the names given to make(), as must the 17 and 13 in the next two
    // methods.
    std::vector<Column> cells(7);
    for (const auto& row : et_) {
      const std::string& name = row[1].as_text();
      cells[0].push_back(row[0]);
      cells[1].push_back(row[1]);
      cells[2].push_back(row[2]);
      cells[3].push_back(row[3]);
      cells[4].push_back(Value(label_for_entity(name, *catalog_)));
      cells[5].push_back(row[3]);
      cells[6].push_back(row[5]);
    }
    Frame table = make(entity_type_columns(), std::move(cells));
    log_schema_table("schema_entity_types", table);
    return table;
  }

  Frame attribute_table() const {
    std::vector<Column> cells(17);
    for (const auto& row : attrs_) {
      // row: entity, attr, attr name, db name, desc, idx, table, cardinality,
      // formula, const, default, type, constraint, desc again, valid values
      for (std::size_t i = 0; i < 14; ++i) cells[i].push_back(row[i]);
      // The labels go in between the copied cells and the valid values, which is why row[14] ends
      // up in column 16 and not 14.
      cells[14].push_back(Value(label_for_entity(row[0].as_text(), *catalog_)));
      cells[15].push_back(Value(label_for_attribute(row[2].as_text(), *catalog_)));
      cells[16].push_back(row[14]);
    }
    Frame table = make(host_attribute_columns(), std::move(cells));
    log_schema_table("schema_entity_attributes", table);
    return table;
  }

  Frame relation_table() const {
    std::vector<Column> cells(13);
    for (const auto& r : relations_) {
      cells[0].push_back(Value(r.subject));
      cells[1].push_back(list_cell(r.subject_columns));
      cells[2].push_back(Value(r.relation));
      cells[3].push_back(Value(r.relation));
      cells[4].push_back(Value(r.relation_db_name));
      cells[5].push_back(Value(r.object));
      cells[6].push_back(Value(r.object));
      cells[7].push_back(list_cell(r.object_columns));
      cells[8].push_back(Value(r.cardinality));
      cells[9].push_back(Value(""));
      cells[10].push_back(Value(label_for_entity(r.subject, *catalog_)));
      // The relation's name goes in unlabelled here, while its two neighbours pass the subject and
      // object through the locale's catalogue.
      cells[11].push_back(Value(r.relation));
      cells[12].push_back(Value(label_for_entity(r.object, *catalog_)));
    }
    Frame table = make(relation_columns(), std::move(cells));
    log_schema_table("schema_relations", table);
    return table;
  }

  static Frame make(const std::vector<std::string>& names, std::vector<Column> cells) {
    std::vector<std::pair<std::string, Column>> columns;
    // Pairs names and cells by position and moves the cells out. There must be at least as many
    // cells as names, since the index is not checked.
    for (std::size_t i = 0; i < names.size(); ++i) columns.emplace_back(names[i], std::move(cells[i]));
    return Frame::from_columns(std::move(columns));
  }

  // A reference, not a copy: the caller's list and the models it points to must outlive the
  // builder.
  const std::vector<const hostkit::Model*>& models_;
  CatalogPtr catalog_;
  std::map<std::string, const hostkit::Model*> table_to_model_;
  std::vector<std::vector<Value>> et_;
  std::vector<std::vector<Value>> attrs_;
  std::vector<RelationRow> relations_;
};

// ---------------------------------------------------------------- in-memory cache

std::mutex& schema_cache_mutex() {
  // A static inside a function is initialised once, on first use, even with several threads, so
  // these four accessors also work when called during another file's static initialisation.
  static std::mutex m;
  return m;
}
std::map<std::string, SchemaPtr>& schema_cache() {
  static std::map<std::string, SchemaPtr> cache;
  return cache;
}
SchemaEmbeddingsWarmer& embeddings_warmer() {
  static SchemaEmbeddingsWarmer warmer;
  return warmer;
}
std::mutex& warmer_mutex() {
  static std::mutex m;
  return m;
}

}  // namespace

std::optional<std::string> sentence_locale(const hostkit::Record* entity) {
  if (!entity) return std::nullopt;
  const Value& value = entity->get("nl_sentence_language");
  if (!value.is_text()) return std::nullopt;
  return value.as_text();
}

DataSchema build_host_model_schema(const std::vector<const hostkit::Model*>& all_models,
                                   const std::optional<std::string>& locale) {
  return HostSchemaBuilder(all_models, locale).build();
}

DataSchema schema_loader_data_model_from_apps_models(const void* /*self*/, const hostkit::Record* entity) {
  return build_host_model_schema(_iter_sqlmodel_models(), sentence_locale(entity));
}

SchemaPtr schema_loader_data_model_in_memory_db(const void* /*self*/, const hostkit::Record* entity,
                                                const void* /*redis_db*/) {
  return schema_loader_data_model_in_memory_db_for_locale(sentence_locale(entity));
}

SchemaPtr schema_loader_data_model_in_memory_db_for_locale(const std::optional<std::string>& locale) {
  // A missing locale, an empty one and "en" share one entry.
  const std::string key = locale && !locale->empty() ? *locale : "en";
  {
    std::lock_guard lock(schema_cache_mutex());
    auto it = schema_cache().find(key);
    if (it != schema_cache().end()) {
      // Copying the shared pointer under the lock keeps the tables alive for the caller, even if
      // the entry is later replaced.
      SchemaPtr schema = it->second;
      hostkit::pn_log(1, "Retrieving the existing schema DataFrames in cache.");
      hostkit::pn_log(1, "Retrieved the existing schema DataFrames in cache.");
      return schema;
    }
  }
  hostkit::pn_log(1, "Creating the schema DataFrames in cache for the first time.");
  // Built without the lock, so lookups of other locales do not wait. Callers that miss at the same
  // moment each build their own, and the last store stays in the cache.
  auto schema = std::make_shared<const DataSchema>(build_host_model_schema(_iter_sqlmodel_models(), locale));
  {
    std::lock_guard lock(schema_cache_mutex());
    schema_cache()[key] = schema;
  }
  hostkit::pn_log(1, "Created the schema DataFrames in cache for the first time.");
  SchemaEmbeddingsWarmer warmer;
  {
    std::lock_guard lock(warmer_mutex());
    // Copied out so the call below runs without the mutex, which is not recursive: a warmer that
    // installs another one would otherwise deadlock. As the schema is already stored, a warmer
    // asking for this locale finds it. An exception from the warmer reaches the caller but leaves
    // the schema cached, and later hits do not warm again.
    warmer = embeddings_warmer();
  }
  if (warmer) warmer(schema->entity_types, schema->entity_attributes);
  return schema;
}

void set_precompute_schema_embeddings(SchemaEmbeddingsWarmer warmer) {
  // Replaces any earlier warmer. Schemas already in the cache are not passed to the new one; it is
  // called from the next build on.
  std::lock_guard lock(warmer_mutex());
  embeddings_warmer() = std::move(warmer);
}

}  // namespace zembrota::schema_loader
