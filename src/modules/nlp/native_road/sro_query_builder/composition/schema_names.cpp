/*
 * Turns the entity type, attribute and relation names of a query into table and column names, and
 * works out which columns key a table. The three single-name lookups end in one helper that throws
 * std::out_of_range when no name is found, while an unknown key comes back as an empty result that
 * the caller must test. Key lookups weigh two sources, the host's model and the key flags in the
 * schema, and the connector held in the conversion state decides which comes first. Column
 * expressions are built in layers: the plain column, then its period when grouped by one, then a
 * numeric reading of stored text.
 */
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/composition/stored_numbers.h"

#include "modules/nlp/native_road/sro_query_builder/period_grouping.h"

#include <algorithm>
#include <stdexcept>

#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/sql_dialect.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"

namespace zembrota::sro_query_builder {

namespace {

// The first row's cell of a lookup result, which must hold a name.
std::string first_name_of(const Frame& rows, std::string_view column, const std::string& what) {
  // This test must come before the cell is read, since row 0 does not exist in an empty result.
  // When several rows match, the first one decides.
  if (rows.rows() == 0) throw std::out_of_range(what + " is not in the data schema");
  const Value& cell = rows.at(0, column);
  // A row that was found but has a missing name cell also throws, so no missing value is turned
  // into text and used as a table or column name.
  if (is_missing(cell)) throw std::out_of_range(what + " has no " + std::string(column) + " in the data schema");
  return detail::cell_text(cell);
}

}  // namespace

const Frame& schema_table(const TableRef& table, std::string_view what) {
  if (!table) throw std::invalid_argument("no " + std::string(what) + " table for the candidate database");
  return *table;
}

std::string entity_type_table_name(const Frame& schema_entity_types, const std::string& entity_type_name) {
  return first_name_of(obtain_entity_type_metadata(Value(entity_type_name), schema_entity_types),
                       "ENTITY_TYPE_DB_NAME", "entity type '" + entity_type_name + "'");
}

std::string attribute_column_name(const Frame& schema_entity_attributes, const std::string& entity_type_name,
                                  const std::string& attribute_name) {
  return first_name_of(
      obtain_entity_attribute_metadata(Value(entity_type_name), Value(attribute_name), schema_entity_attributes),
      "ENTITY_ATTR_DB_NAME", "attribute '" + entity_type_name + "." + attribute_name + "'");
}

std::string relation_table_name(const Frame& schema_relations, const std::string& relation_name,
                                const std::string& subject_name, const std::string& object_name) {
  return first_name_of(
      obtain_relation_metadata(Value(relation_name), schema_relations, Value(subject_name), Value(object_name)),
      "ENTITY_RELATION_DB_NAME",
      "relation '" + relation_name + "' from '" + subject_name + "' to '" + object_name + "'");
}

std::vector<std::string> main_attribute_names(const Frame& schema_entity_types, std::string_view match_column,
                                              const std::string& match_value) {
  if (!schema_entity_types.has_column("ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES")) return {};
  // Only the names column is tested for above; `match_column` has to be a column of the table.
  const auto& keys = schema_entity_types.column(match_column);
  const auto& cells = schema_entity_types.column("ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES");
  std::vector<Value> selected;
  const Value wanted(match_value);
  for (std::size_t row = 0; row < keys.size(); ++row)
    if (keys[row] == wanted) selected.push_back(cells[row]);
  // Cells of all matching rows are gathered in table order and normalised together, so duplicate
  // rows add to the list instead of the first one winning.
  return _normalize_attribute_name_list(selected);
}

bool HostTableKey::is_key_column(std::string_view name) const {
  return std::find(primary_key_columns.begin(), primary_key_columns.end(), name) != primary_key_columns.end();
}

// A model class `Order` gives `order__eid`; with no host model the class name is empty and the
// result is just `__eid`, so check for a model first.
std::string HostTableKey::id_alias() const { return detail::lower(model_class_name) + "__eid"; }

HostTableKey host_table_key(const std::string& table_name) {
  HostTableKey key;
  try {
    const hostkit::Model* model = data_substrate::pn_obtain_model_by_name(table_name);
    if (!model) return key;
    key.model_class_name = model->class_name;
    // The order of the model's key is kept, because `first_column` and `entity_type_key_column`
    // take the front one.
    for (const hostkit::ColumnDef* column : model->primary_key()) key.primary_key_columns.push_back(column->name);
  } catch (const std::exception&) {
    // A model that cannot be looked up or inspected counts as no model.
    return HostTableKey{};
  }
  return key;
}

namespace {

// Both names are compared exactly, case included. Without an attribute table, or without either of
// its two name columns, the answer is false, which makes `host_table_key_on` drop a key it cannot
// confirm.
bool is_column_of(const ConversionState& state, const std::string& entity_type_name, const std::string& column) {
  if (!state.schema_entity_attributes) return false;
  const Frame& attributes = *state.schema_entity_attributes;
  if (!attributes.has_column("ENTITY_TYPE_NAME") || !attributes.has_column("ENTITY_ATTR_DB_NAME")) return false;
  const auto& owners = attributes.column("ENTITY_TYPE_NAME");
  const auto& names = attributes.column("ENTITY_ATTR_DB_NAME");
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    if (owners[i].is_text() && owners[i].as_text() == entity_type_name && names[i].to_text() == column) return true;
  return false;
}

}  // namespace

HostTableKey host_table_key_on(const ConversionState& state, const std::string& table_name,
                               const std::string& entity_type_name) {
  HostTableKey key = host_table_key(table_name);
  // On the host's own database the model describes the table itself, so its key needs no check
  // against the schema.
  if (data_substrate::_is_local_connector(state.DbConnector_entity_element)) return key;
  for (const std::string& column : key.primary_key_columns)
    if (!is_column_of(state, entity_type_name, column)) return HostTableKey{};
  // One unconfirmed column discards the whole key: for a key of `a` and `b` where the schema has
  // only `a`, the result is empty, not `a`. A model without key columns passes the loop and keeps
  // its class name.
  return key;
}

namespace {

// The key columns of an entity type's table on the database asked: the host
// model's on the host's own database, the schema's elsewhere, the host
// model's when the schema flags none; empty when neither is known.
std::vector<std::string> entity_type_key_columns(const ConversionState& state, const std::string& table_name,
                                                 const std::string& entity_type_name) {
  const bool on_host = data_substrate::_is_local_connector(state.DbConnector_entity_element);
  HostTableKey host = host_table_key_on(state, table_name, entity_type_name);
  // A host model without key columns falls through to the schema's flags. The explicit move is
  // needed because a member of a local object is otherwise copied on return.
  if (on_host && host.first_column()) return std::move(host.primary_key_columns);
  if (state.schema_entity_attributes)
    if (auto reflected = reflected_key_columns(*state.schema_entity_attributes, entity_type_name); !reflected.empty())
      return reflected;
  // Reached when the schema flags no key; off the host these columns were already confirmed by
  // `host_table_key_on`, and the list may be empty.
  return std::move(host.primary_key_columns);
}

}  // namespace

std::optional<std::string> entity_type_key_column(const ConversionState& state, const std::string& table_name,
                                                  const std::string& entity_type_name) {
  const auto columns = entity_type_key_columns(state, table_name, entity_type_name);
  if (columns.empty()) return std::nullopt;
  // For a key of `a` and `b` this gives `a`, which alone may repeat across records; use
  // `record_key_column` where the value must identify one record.
  return columns.front();
}

std::optional<std::string> record_key_column(const ConversionState& state, const std::string& table_name,
                                             const std::string& entity_type_name) {
  const auto columns = entity_type_key_columns(state, table_name, entity_type_name);
  // Covers both the unknown key (size 0) and the composite key (size 2 or more).
  if (columns.size() != 1) return std::nullopt;
  return columns.front();
}

std::vector<std::string> reflected_key_columns(const Frame& schema_entity_attributes,
                                               const std::string& entity_type_name) {
  std::vector<std::string> out;
  if (!schema_entity_attributes.has_column("ENTITY_ATTR_IS_PK")) return out;
  const auto& owners = schema_entity_attributes.column("ENTITY_TYPE_NAME");
  const auto& keys = schema_entity_attributes.column("ENTITY_ATTR_IS_PK");
  const auto& names = schema_entity_attributes.column("ENTITY_ATTR_DB_NAME");
  // A flag counts only when it is a boolean true; a missing cell or a number such as 1 is not
  // taken as a key.
  for (std::size_t i = 0; i < schema_entity_attributes.rows(); ++i)
    if (owners[i].is_text() && owners[i].as_text() == entity_type_name && keys[i].is_bool() && keys[i].as_bool())
      out.push_back(names[i].to_text());
  return out;
}

query::Expression attribute_column(const Frame& schema_entity_types, const Frame& schema_entity_attributes,
                                   const schema_attribute_class& attribute) {
  const std::string& owner = attribute.schema_attribute_subject_name;
  std::string table = entity_type_table_name(schema_entity_types, owner);
  return query::Expression::column_of(
      std::move(table), attribute_column_name(schema_entity_attributes, owner, attribute.schema_attribute_name));
}

query::Expression shown_attribute(const ConversionState& state, const Frame& schema_entity_types,
                                  const Frame& schema_entity_attributes, const schema_attribute_class& attribute) {
  query::Expression column = attribute_column(schema_entity_types, schema_entity_attributes, attribute);
  const auto period = grouping_period_of(state, attribute);
  // The column is moved only in the branch that wraps it, so the other branch still returns it
  // whole.
  return period ? query::Expression::period_of(*period, std::move(column)) : column;
}

query::Expression measured_attribute(const ConversionState& state, const Frame& schema_entity_types,
                                     const Frame& schema_entity_attributes, const schema_attribute_class& attribute) {
  query::Expression shown = shown_attribute(state, schema_entity_types, schema_entity_attributes, attribute);
  // A column shown as a period no longer yields its stored text, so the numeric reading is skipped
  // even when the attribute stores numbers as text.
  if (grouping_period_of(state, attribute) ||
      !stores_numbers_as_text(state, attribute.schema_attribute_subject_name, attribute.schema_attribute_name))
    return shown;
  return query::Expression::number_of_text(std::move(shown));
}

}  // namespace zembrota::sro_query_builder
