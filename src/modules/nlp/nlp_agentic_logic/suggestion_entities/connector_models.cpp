/*
 * Turns the three frames of a connector's reflected schema into JSON model definitions. For each
 * table row it scans the whole attribute frame and the whole relation frame for rows bearing that
 * name, so neither needs sorting, and the work grows with tables times rows. The cell helpers tell
 * optional columns, whose absence gives a null, false or empty value, from required ones, whose
 * absence throws. The use of ordered_json keeps keys in the order they are written here.
 */
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/connector_models.h"

#include <cctype>
#include <string_view>

#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/labels.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::suggestion_entities {
namespace {

using nlohmann::ordered_json;

// The first word of a type declaration, upper-cased, without its parameters:
// "timestamp without time zone" -> "TIMESTAMP", "DATETIME(6)" -> "DATETIME".
std::string base_type_word(std::string_view declaration) {
  std::string out;
  for (char c : declaration) {
    // A space ends the word only once something has been collected, so leading spaces are skipped:
    // " numeric(10,2)" gives "NUMERIC".
    if (c == '(' || (c == ' ' && !out.empty())) break;
    if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// The comparison is exact, so names must be listed in upper case to match what base_type_word
// returns.
bool one_of(const std::string& word, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (word == n) return true;
  return false;
}

// A cell that may be absent from the frame: none when the column is missing
// or the cell is empty.
std::optional<std::string> optional_cell(const Frame& frame, std::size_t row, std::string_view column) {
  if (!frame.has_column(column)) return std::nullopt;
  const Value& v = frame.at(row, column);
  if (is_missing(v)) return std::nullopt;
  return v.is_text() ? v.as_text() : compat::py_str(v);
}

// Makes no test for an empty cell, unlike optional_cell: whatever is not text goes through py_str.
std::string text_cell(const Frame& frame, std::size_t row, std::string_view column) {
  const Value& v = frame.at(row, column);  // required: throws when the column is missing
  return v.is_text() ? v.as_text() : compat::py_str(v);
}

bool true_cell(const Frame& frame, std::size_t row, std::string_view column) {
  // The column test comes first because at() throws on a missing column; a frame without the
  // column reads as false.
  return frame.has_column(column) && compat::truthy(frame.at(row, column));
}

std::string joined_columns(const Frame& frame, std::size_t row, std::string_view column) {
  if (!frame.has_column(column)) return "";
  std::string out;
  // The comma goes in front of every name but the first, so a cell listing a and b gives "a,b".
  for (const auto& name : schema_loader::list_cell_items(frame.at(row, column))) out += (out.empty() ? "" : ",") + name;
  return out;
}

// Guards each dereference of a frame pointer. A frame without rows stops here too, so its required
// columns are never looked up and cannot throw.
bool usable(const Frame* frame) { return frame && frame->rows() > 0; }

ordered_json fields_of(const std::string& name, const Frame* attributes) {
  ordered_json fields = ordered_json::array();
  if (!usable(attributes)) return fields;
  const Frame& a = *attributes;
  for (std::size_t i = 0; i < a.rows(); ++i) {
    // Exact, case-sensitive match; the attribute's other columns are read only for rows that pass
    // it.
    if (text_cell(a, i, "ENTITY_TYPE_NAME") != name) continue;
    const std::string key = text_cell(a, i, "ENTITY_ATTR_DB_NAME");
    const auto description =
        _connector_desc(optional_cell(a, i, "ENTITY_ATTR_DESC"), optional_cell(a, i, "ENTITY_ATTR_DESC_LOCALE"));
    // Each inner pair starts with a string, which makes nlohmann::json build an object rather than
    // an array. A missing description is written as null, so all fields carry the same keys.
    fields.push_back({{"key", key},
                      {"label", _connector_display_label(key, optional_cell(a, i, "ENTITY_ATTR_NAME_LOCALE"))},
                      {"type", _map_connector_field_type(a.at(i, "ATTRIBUTE_TYPE_NAME"))},
                      {"isPk", true_cell(a, i, "ENTITY_ATTR_IS_PK")},
                      {"description", description ? ordered_json(*description) : ordered_json(nullptr)}});
  }
  return fields;
}

// Describes the relation from the side of the table being built. If "film_language" links
// film(language_id) to language(id), film gets resource "language", targetKey "language_id" and
// otherKey "id". Seen from language, the entry has resource "film", targetKey "id", otherKey
// "language_id" and the name "film_language_reverse".
ordered_json relation_entry(const Frame& r, std::size_t i, bool forward) {
  const std::string relation = text_cell(r, i, "ENTITY_RELATION_NAME");
  const std::string other = text_cell(r, i, forward ? "OBJECT_ENTITY_TYPE_NAME" : "SUBJECT_ENTITY_TYPE_NAME");
  const std::string own_columns = joined_columns(r, i, forward ? "SUBJECT_ENTITY_TYPE_COLUMNS" : "OBJECT_ENTITY_TYPE_COLUMNS");
  const std::string other_columns = joined_columns(r, i, forward ? "OBJECT_ENTITY_TYPE_COLUMNS" : "SUBJECT_ENTITY_TYPE_COLUMNS");
  // The label comes from the relation's plain name, so both directions read the same; only
  // relationName tells them apart.
  return {{"resource", other},
          {"otherResource", other},
          {"targetKey", own_columns},
          {"otherKey", other_columns},
          {"relationName", forward ? relation : relation + "_reverse"},
          {"label", _connector_display_label(relation, optional_cell(r, i, "ENTITY_RELATION_NAME_LOCALE"))}};
}

ordered_json relations_of(const std::string& name, const Frame* relations) {
  ordered_json out = ordered_json::array();
  if (!usable(relations)) return out;
  const Frame& r = *relations;
  // A separate pass for each direction keeps forward entries ahead of reverse ones, whatever the
  // row order.
  for (std::size_t i = 0; i < r.rows(); ++i)
    if (text_cell(r, i, "SUBJECT_ENTITY_TYPE_NAME") == name) out.push_back(relation_entry(r, i, true));
  // A table's relation to itself is listed once, as a forward entry.
  for (std::size_t i = 0; i < r.rows(); ++i)
    if (text_cell(r, i, "OBJECT_ENTITY_TYPE_NAME") == name && text_cell(r, i, "SUBJECT_ENTITY_TYPE_NAME") != name)
      out.push_back(relation_entry(r, i, false));
  return out;
}

}  // namespace

std::string _map_connector_field_type(const Value& column_type) {
  // Catches a missing type before as_text is called on it.
  if (!column_type.is_text()) return "string";
  const std::string word = base_type_word(column_type.as_text());
  if (one_of(word, {"BOOLEAN", "BOOL"})) return "boolean";
  // Whole words are compared, so "DATETIME" cannot be taken for "DATE" and the order of these
  // tests does not matter between them.
  if (one_of(word, {"DATETIME", "DATETIME2", "SMALLDATETIME", "DATETIMEOFFSET", "TIMESTAMP", "TIMESTAMPTZ"}))
    return "datetime";
  if (word == "DATE") return "date";
  if (one_of(word, {"TIME", "TIMETZ"})) return "time";
  // Receives the original declaration, parameters included, not the shortened word.
  if (schema_loader::_is_numeric_column_type(column_type)) return "number";
  return "string";
}

nlohmann::ordered_json build_connector_model_defs(const Frame* db_schema_entity_types,
                                                  const Frame* db_schema_entity_attributes,
                                                  const Frame* db_schema_relations) {
  ordered_json models = ordered_json::array();
  // Only the entity types frame decides whether there are models; without attributes or relations
  // each model still appears, with empty arrays.
  if (!usable(db_schema_entity_types)) return models;
  const Frame& t = *db_schema_entity_types;
  for (std::size_t i = 0; i < t.rows(); ++i) {
    const std::string name = text_cell(t, i, "ENTITY_TYPE_NAME");
    const auto description =
        _connector_desc(optional_cell(t, i, "ENTITY_TYPE_DESC"), optional_cell(t, i, "ENTITY_TYPE_DESC_LOCALE"));
    models.push_back({{"name", name},
                      {"label", _connector_display_label(name, optional_cell(t, i, "ENTITY_TYPE_NAME_LOCALE"))},
                      {"description", description ? ordered_json(*description) : ordered_json(nullptr)},
                      {"fields", fields_of(name, db_schema_entity_attributes)},
                      {"relations", relations_of(name, db_schema_relations)}});
  }
  return models;
}

}  // namespace zembrota::suggestion_entities
