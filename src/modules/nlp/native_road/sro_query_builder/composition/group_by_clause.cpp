#include <algorithm>

#include "hostkit/models.h"
#include "modules/nlp/native_road/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::sro_query_builder {

namespace {

// The columns that stand for an entity type in GROUP BY: its main attributes
// less its host model's key columns (the first key column when none is
// left), or on the host's own database the first key column alone. Empty
// when nothing is known of the table.
std::vector<query::GroupKey> entity_type_group_columns(const ConversionState& state, const Frame& schema_entity_types,
                                                       const std::string& entity_type_name) {
  const std::string table = entity_type_table_name(schema_entity_types, entity_type_name);
  const HostTableKey key = host_table_key_on(state, table, entity_type_name);
  const auto record_column = [&](const std::string& column, bool first) {
    return query::GroupKey{
        .value = query::Expression::column_of(table, column), .record_column = true, .continues_previous = !first};
  };
  if (key.first_column() && data_substrate::_is_local_connector(state.DbConnector_entity_element))
    return {record_column(*key.first_column(), true)};

  // On a connector an entity type groups by its key as well: two customers of
  // one first name are two groups.
  std::vector<std::string> names;
  if (!data_substrate::_is_local_connector(state.DbConnector_entity_element))
    names = reflected_key_columns(schema_table(state.schema_entity_attributes, "attribute"), entity_type_name);
  for (std::string& name : main_attribute_names(schema_entity_types, "ENTITY_TYPE_NAME", entity_type_name))
    if (!key.is_key_column(name) && std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(std::move(name));
  if (names.empty() && key.first_column() && schema_entity_types.has_column("ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES"))
    names.push_back(*key.first_column());

  std::vector<query::GroupKey> columns;
  for (std::size_t i = 0; i < names.size(); ++i) columns.push_back(record_column(names[i], i == 0));
  return columns;
}

}  // namespace

void add_schema_element_to_group_by_clause(const ConversionState& state, std::string_view executable_command_type,
                                           GroupByClauseState& group_by_clause,
                                           const Element& one_schema_element_for_group_by_clause,
                                           const Frame& schema_entity_types) {
  for (const Element& element : entry_items(one_schema_element_for_group_by_clause)) {
    std::optional<KeyedClauseItem> item = keyed_clause_item(element);
    if (!item || group_by_clause.holds(item->key)) continue;
    const schema_entity_type_class* entity_type = item->entity_type;
    const schema_attribute_class* attribute = item->attribute;
    const std::string& var_name = *item->var_name;
    ElementKey& key = item->key;

    if (executable_command_type == "RQL") {
      group_by_clause.text += group_by_clause.next_item_separator() + var_name;
    } else if (is_sql_command_type(executable_command_type)) {
      if (attribute) {
        ++group_by_clause.count;
        group_by_clause.keys.push_back(
            {.value = shown_attribute(state, schema_entity_types,
                                      schema_table(state.schema_entity_attributes, "attribute"), *attribute)});
        // A title grouping per record keeps records of one title apart.
        const std::string& entity_type_name = attribute->schema_attribute_subject_name;
        if (state.groups_of_records.count({entity_type_name, attribute->schema_attribute_name})) {
          const std::string table = entity_type_table_name(schema_entity_types, entity_type_name);
          if (const std::optional<std::string> key = record_key_column(state, table, entity_type_name);
              key && *key != attribute->schema_attribute_name)
            group_by_clause.keys.push_back(
                {.value = query::Expression::column_of(table, *key), .continues_previous = true});
        }
      } else {
        // An entity type of which no column is known adds no item: an empty
        // grouping expression would break the query.
        std::vector<query::GroupKey> columns =
            entity_type_group_columns(state, schema_entity_types, entity_type->schema_entity_type_name);
        if (!columns.empty()) {
          ++group_by_clause.count;
          for (query::GroupKey& column : columns) group_by_clause.keys.push_back(std::move(column));
        }
      }
    } else {
      continue;
    }
    group_by_clause.added.push_back(std::move(key));
  }
}

}  // namespace zembrota::sro_query_builder
