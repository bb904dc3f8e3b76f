/*
 * Splits an entity's fields into categorical and numeric ones, either from a host model's columns
 * or from the rows of a reflected attribute table. Both paths first drop keys and credential-like
 * names. The model path then decides by the column's kind, the table path by the declared type,
 * reduced to a bare name and looked up in a fixed list. What is not recognised as numeric counts
 * as categorical, so no field lands on both sides.
 */
#include "modules/nlp/base/schema_loader/classification.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::schema_loader {
namespace {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, which bytes above 127 are where char is signed;
  // hence the cast to unsigned char.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The type's name without its parameters, upper-cased: "NUMERIC(10, 2)" ->
// "NUMERIC", "int(11) unsigned" -> "INT", "double precision" -> "DOUBLE PRECISION".
std::string base_type_name(std::string_view declaration) {
  // Without a parenthesis find gives npos, and substr then takes the whole text.
  std::string_view head = declaration.substr(0, declaration.find('('));
  std::string out;
  for (char c : head) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  // Must come before the cut at the first blank is relied on: any text starting with DOUBLE is
  // reduced to the spelling the numeric list holds.
  if (out.rfind("DOUBLE", 0) == 0) return "DOUBLE";
  // Drops qualifiers: "INT UNSIGNED" becomes "INT", "TIMESTAMP WITH TIME ZONE" becomes
  // "TIMESTAMP".
  if (auto blank = out.find(' '); blank != std::string::npos) out.resize(blank);
  return out;
}

bool truth(const Value& v) { return v.is_bool() ? v.as_bool() : v.number() != 0; }

}  // namespace

bool _is_sensitive_field_name(std::string_view name) {
  const std::string lowered = ascii_lower(name);
  return std::any_of(_SENSITIVE_FIELD_NAME_SUBSTRINGS.begin(), _SENSITIVE_FIELD_NAME_SUBSTRINGS.end(),
                     [&](const char* part) { return lowered.find(part) != std::string::npos; });
}

bool _is_numeric_column_type(std::string_view column_type) {
  static const char* const numeric[] = {
      "INTEGER", "INT",      "BIGINT",  "SMALLINT", "TINYINT",      "MEDIUMINT", "INT2",    "INT4",
      "INT8",    "SERIAL",   "BIGSERIAL", "SMALLSERIAL", "BIGINTEGER", "SMALLINTEGER", "NUMERIC", "DECIMAL",
      "DEC",     "NUMBER",   "REAL",    "FLOAT",    "FLOAT4",       "FLOAT8",    "DOUBLE"};
  const std::string base = base_type_name(column_type);
  // Compares whole names, so "INTERVAL" and "POINT" do not pass for INT.
  return std::any_of(std::begin(numeric), std::end(numeric), [&](const char* n) { return base == n; });
}

bool _is_numeric_column_type(const Value& column_type) {
  return column_type.is_text() && _is_numeric_column_type(std::string_view(column_type.as_text()));
}

// The pointers lead into model_cls.columns, so they hold only while the model lives and that
// vector is not changed.
std::pair<std::vector<const hostkit::ColumnDef*>, std::vector<const hostkit::ColumnDef*>>
classify_columns_as_numeric_or_categorical(const hostkit::Model& model_cls) {
  std::vector<const hostkit::ColumnDef*> categorical, numeric;
  for (const auto& column : model_cls.columns) {
    if (column.primary_key || !column.foreign_key.empty() || _is_sensitive_field_name(column.name)) continue;
    bool is_number = column.kind == hostkit::ColumnKind::Integer || column.kind == hostkit::ColumnKind::Real;
    (is_number ? numeric : categorical).push_back(&column);
  }
  return {categorical, numeric};
}

std::pair<Frame, Frame> classify_db_columns_as_numeric_or_categorical(std::string_view entity_type_name,
                                                                      const Frame* db_schema_entity_attributes) {
  if (!db_schema_entity_attributes || db_schema_entity_attributes->rows() == 0) {
    Frame none = db_schema_entity_attributes ? db_schema_entity_attributes->head(0) : Frame();
    return {none, none};
  }
  const Frame& table = *db_schema_entity_attributes;
  const auto& names = table.column(col::ENTITY_TYPE_NAME);
  const auto& is_pk = table.column(col::ENTITY_ATTR_IS_PK);
  const auto& is_fk = table.column(col::ENTITY_ATTR_IS_FK);
  const auto& db_names = table.column(col::ENTITY_ATTR_DB_NAME);
  // One mark per row on each side, and at most one of the two is set. For id (primary key), price
  // NUMERIC(10, 2), title TEXT and api_token TEXT, numeric keeps price and categorical keeps
  // title.
  std::vector<bool> categorical(table.rows(), false), numeric(table.rows(), false);
  for (std::size_t i = 0; i < table.rows(); ++i) {
    // The name test runs for every row, as the selection is made over the whole table.
    const bool sensitive = _is_sensitive_field_name(db_names[i].is_text() ? db_names[i].as_text() : std::string());
    const bool selected = names[i].is_text() && names[i].as_text() == entity_type_name && !truth(is_pk[i]) &&
                          !truth(is_fk[i]) && !sensitive;
    // The type column is read only for rows that get past this point.
    if (!selected) continue;
    (_is_numeric_column_type(table.at(i, col::ATTRIBUTE_TYPE_NAME)) ? numeric : categorical)[i] = true;
  }
  return {table.filter(categorical), table.filter(numeric)};
}

}  // namespace zembrota::schema_loader
