/*
 * Fixes the column lists of the three schema tables, builds empty tables from them, and reads and
 * writes the list-valued cells they hold. The column lists are function-local statics, built on
 * first use and handed out by reference, so the empty tables and other callers work from the same
 * names in the same order. The remaining functions share one table of a schema, gather the
 * database tables a schema names, and log a table's first rows.
 */
#include "modules/nlp/base/schema_loader/schema_tables.h"

#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/shared_frames.h"

namespace zembrota::schema_loader {

std::shared_ptr<const Frame> shared_table(const SchemaPtr& schema, const Frame DataSchema::*table) {
  if (!schema) return nullptr;
  // The pointer aims at one member but shares ownership of the whole schema, so holding a single
  // table keeps all of the schema alive and copies no rows.
  std::shared_ptr<const Frame> shared(schema, &((*schema).*table));
  publish_shared_frame(shared);
  return shared;
}

const std::vector<std::string>& entity_type_columns() {
  static const std::vector<std::string> names = {
      col::ENTITY_TYPE,          col::ENTITY_TYPE_NAME,         col::ENTITY_TYPE_DB_NAME,
      col::ENTITY_TYPE_DESC,     col::ENTITY_TYPE_NAME_LOCALE,  col::ENTITY_TYPE_DESC_LOCALE,
      col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES};
  return names;
}

namespace {

// The valid values column stays last in both shapes: a reflected table has its two key flags just
// before it, which makes 19 columns against 17.
std::vector<std::string> attribute_columns(bool reflected) {
  std::vector<std::string> names = {
      col::ENTITY_TYPE_NAME,        col::ENTITY_ATTR,          col::ENTITY_ATTR_NAME,
      col::ENTITY_ATTR_DB_NAME,     col::ENTITY_ATTR_DESC,     col::ATTR_TYPE_ENTITY_TYPE,
      col::ATTR_TYPE_ENTITY_TYPE_NAME, col::CARDINALITY,       col::FORMULA,
      col::CONST,                   col::ENTITY_ATTR_DEFAULT_VALUE, col::ATTRIBUTE_TYPE_NAME,
      col::CONSTRAINT_VALUE,        col::ENTITY_ATTR_DESC_LOCALE, col::ENTITY_TYPE_NAME_LOCALE,
      col::ENTITY_ATTR_NAME_LOCALE};
  if (reflected) {
    names.push_back(col::ENTITY_ATTR_IS_PK);
    names.push_back(col::ENTITY_ATTR_IS_FK);
  }
  names.push_back(col::ENTITY_ATTR_VALID_VALUES);
  return names;
}

// The result has its columns but no rows, so code that looks a column up by name finds it in an
// empty schema too.
Frame empty_table(const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::vector<Value>>> columns;
  columns.reserve(names.size());
  for (const auto& name : names) columns.emplace_back(name, std::vector<Value>{});
  return Frame::from_columns(std::move(columns));
}

}  // namespace

const std::vector<std::string>& host_attribute_columns() {
  static const std::vector<std::string> names = attribute_columns(false);
  return names;
}

const std::vector<std::string>& reflected_attribute_columns() {
  static const std::vector<std::string> names = attribute_columns(true);
  return names;
}

const std::vector<std::string>& relation_columns() {
  static const std::vector<std::string> names = {
      col::SUBJECT_ENTITY_TYPE_NAME, col::SUBJECT_ENTITY_TYPE_COLUMNS, col::ENTITY_RELATION,
      col::ENTITY_RELATION_NAME,     col::ENTITY_RELATION_DB_NAME,     col::OBJECT_ENTITY_TYPE,
      col::OBJECT_ENTITY_TYPE_NAME,  col::OBJECT_ENTITY_TYPE_COLUMNS,  col::CARDINALITY,
      col::COMPOSITE,                col::SUBJECT_ENTITY_TYPE_NAME_LOCALE, col::ENTITY_RELATION_NAME_LOCALE,
      col::OBJECT_ENTITY_TYPE_NAME_LOCALE};
  return names;
}

Frame empty_entity_types() { return empty_table(entity_type_columns()); }
Frame empty_attributes(bool reflected) {
  return empty_table(reflected ? reflected_attribute_columns() : host_attribute_columns());
}
Frame empty_relations() { return empty_table(relation_columns()); }

DataSchema empty_schema(bool reflected) {
  // The order here must follow the members of DataSchema: all three are frames, so a swap would
  // still compile.
  return {empty_entity_types(), empty_attributes(reflected), empty_relations()};
}

// Names come out with entity tables first, then link tables. Nothing removes repeats, so a table
// named by several rows appears several times.
std::vector<std::string> answering_table_names(const DataSchema& schema) {
  std::vector<std::string> names;
  const auto add = [&](const Value& cell) {
    if (cell.is_text() && !cell.as_text().empty() && !is_internal_table(cell.as_text())) names.push_back(cell.as_text());
  };
  if (schema.entity_types.has_column(col::ENTITY_TYPE_DB_NAME))
    for (const Value& cell : schema.entity_types.column(col::ENTITY_TYPE_DB_NAME)) add(cell);
  // Only a many-to-many relation names a table (its link table); the others
  // name the key column that joins.
  const Frame& relations = schema.relations;
  // Both columns are needed, since the cardinality of a row decides whether its database name is a
  // table.
  if (relations.has_column(col::ENTITY_RELATION_DB_NAME) && relations.has_column(col::CARDINALITY))
    for (std::size_t r = 0; r < relations.rows(); ++r)
      if (relations.at(r, col::CARDINALITY) == Value(CARDINALITY_MANY_TO_MANY)) add(relations.at(r, col::ENTITY_RELATION_DB_NAME));
  return names;
}

// The list is stored as the text of a JSON array, so one cell can hold several names;
// list_cell_items turns such text back into items.
Value list_cell(const std::vector<std::string>& items) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& item : items) array.push_back(item);
  return Value(compat::json_dumps(array));
}

// The text is built once and each call wraps it in a new Value.
Value empty_marker_list() {
  static const std::string text = list_cell({""}).as_text();
  return Value(text);
}

// Accepts several cell shapes: null or empty text gives no items, a value that is not text gives
// one item, bracketed text is parsed as a list, and other text is a single name, so "orders" gives
// one item, "orders".
std::vector<std::string> list_cell_items(const Value& cell) {
  if (cell.is_null()) return {};
  if (!cell.is_text()) return {compat::py_str(cell)};
  const std::string& text = cell.as_text();
  // This return must come before the bracket test, because front and back are undefined on an
  // empty string.
  if (text.empty()) return {};
  if (text.front() == '[' && text.back() == ']') {
    try {
      compat::PyValue parsed = compat::literal_eval(text);
      std::vector<std::string> items;
      // String items are taken as they are, without quotes; items of other kinds are turned into
      // text, so the result holds strings only.
      for (const auto& item : parsed.items()) items.push_back(item.kind() == compat::PyValue::Kind::Str ? item.as_str() : compat::py_str(item));
      return items;
    } catch (const std::exception&) {
      // Not a list after all: the bracketed text is one name.
    }
  }
  return {text};
}

void log_schema_table(std::string_view title, const Frame& table) {
  if (!hostkit::pn_log_enabled(2)) return;  // drawing the table costs more than the lines
  hostkit::pn_log(2, "");
  hostkit::pn_log(2, std::string(title) + ":");
  // At most ten rows are written, however long the table is.
  hostkit::pn_log(2, table.head(10).to_markdown());
  hostkit::pn_log(2, "");
}

}  // namespace zembrota::schema_loader
