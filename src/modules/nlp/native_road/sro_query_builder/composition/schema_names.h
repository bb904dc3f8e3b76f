// The database names of the tables and columns the query names, found in
// the candidate's schema tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

// The candidate's schema table; throws std::invalid_argument when the driver
// has set none.
const Frame& schema_table(const TableRef& table, std::string_view what);

// The table of an entity type: ENTITY_TYPE_DB_NAME of the first row that
// obtain_entity_type_metadata finds (exact name, then ignoring case). Throws
// std::out_of_range when the schema holds no such entity type.
std::string entity_type_table_name(const Frame& schema_entity_types, const std::string& entity_type_name);

// The column of an attribute: ENTITY_ATTR_DB_NAME of the first row found.
// Throws std::out_of_range when the schema holds no such attribute.
std::string attribute_column_name(const Frame& schema_entity_attributes, const std::string& entity_type_name,
                                  const std::string& attribute_name);

// The own table of a relation between the two entity types (exact names).
// Throws std::out_of_range when there is no such relation.
std::string relation_table_name(const Frame& schema_relations, const std::string& relation_name,
                                const std::string& subject_name, const std::string& object_name);

// The main attribute names (title columns) of the rows whose `match_column`
// equals `match_value` exactly; empty when the table has no
// ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES column or no such row.
std::vector<std::string> main_attribute_names(const Frame& schema_entity_types, std::string_view match_column,
                                              const std::string& match_value);

// The host model that maps a table (class or table name equal ignoring
// case) and its primary-key column names in order. Any failure of the lookup
// counts as no model.
struct HostTableKey {
  std::string model_class_name;  // empty: no host model
  std::vector<std::string> primary_key_columns;

  const std::string* first_column() const { return primary_key_columns.empty() ? nullptr : &primary_key_columns[0]; }
  bool is_key_column(std::string_view name) const;
  // The id alias of a select item: the class name in lower case + "__eid".
  std::string id_alias() const;
};
HostTableKey host_table_key(const std::string& table_name);
// The same on the host's own database; on another database only when the
// entity type has the model's key columns there (its table may share a host
// model's name but not its key), none otherwise.
HostTableKey host_table_key_on(const ConversionState& state, const std::string& table_name,
                               const std::string& entity_type_name);
// The key column of an entity type's table on the database asked: the host
// model's first key column on the host's own database, the schema's first key
// column elsewhere; none when neither is known.
std::optional<std::string> entity_type_key_column(const ConversionState& state, const std::string& table_name,
                                                  const std::string& entity_type_name);

// The one column whose values tell an entity type's records apart, found as
// entity_type_key_column finds it; none when the key has several columns or
// is not known.
std::optional<std::string> record_key_column(const ConversionState& state, const std::string& table_name,
                                             const std::string& entity_type_name);

// The primary-key columns (database names, in table order) of an entity type
// of a reflected schema; empty for the host's models, whose tables carry no
// key flags.
std::vector<std::string> reflected_key_columns(const Frame& schema_entity_attributes,
                                               const std::string& entity_type_name);

// The attribute's column, of its owning entity type's table.
query::Expression attribute_column(const Frame& schema_entity_types, const Frame& schema_entity_attributes,
                                   const schema_attribute_class& attribute);
// The same, as the select list, GROUP BY and ORDER BY show it: the period
// the column's value falls in when the attribute is grouped by a period
// ("per month"), the column otherwise.
query::Expression shown_attribute(const ConversionState& state, const Frame& schema_entity_types,
                                  const Frame& schema_entity_attributes, const schema_attribute_class& attribute);
// The same as a number is ordered, summed or compared: a text column that
// stores numbers read as a number (composition/stored_numbers).
query::Expression measured_attribute(const ConversionState& state, const Frame& schema_entity_types,
                                     const Frame& schema_entity_attributes, const schema_attribute_class& attribute);

}  // namespace zembrota::sro_query_builder
