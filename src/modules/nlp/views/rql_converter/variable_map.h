// The RQL variable map: for every variable of one query scope, the entity type
// or attribute of the data schema it stands for. Both converters keep their
// maps in this form.
//
// A map is a value: rows are only appended, each append makes a new map (the
// earlier one stays as it was, so an enclosing query never sees the rows of a
// nested one), and the first row of a variable name is the one that counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zembrota::rql_converter {

inline constexpr std::string_view kEntityType = "entity_type";
inline constexpr std::string_view kEntityAttribute = "entity_attribute";
inline constexpr std::string_view kInnerScope = "inner_scope";
inline constexpr std::string_view kOuterScope = "outer_scope";

// One row; a cell without a value is missing (the row of an inserted entity
// has no subject variable and no context).
struct VariableMapRow {
  std::optional<std::string> subject_variable_name;
  std::optional<std::string> variable_name;
  // An entity type name, or the lower-cased attribute name.
  std::optional<std::string> entity_type_or_attribute_name;
  std::optional<std::string> variable_type;  // "entity_type" or "entity_attribute"
  std::optional<std::string> context;        // "inner_scope" or "outer_scope"

  bool operator==(const VariableMapRow&) const = default;
};

using VariableMap = std::vector<VariableMapRow>;

// A new map: the rows of `map`, then `row`.
VariableMap appended(const VariableMap& map, VariableMapRow row);

// True when a row has that variable name (exact comparison).
bool maps_variable(const VariableMap& map, std::string_view variable_name);

// The cells of a variable's first row, missing cells as empty texts.
struct SchemaElement {
  std::string entity_type_or_attribute_name;
  std::string variable_type;
  std::string subject_variable_name;
  std::string variable_context;
};

// The first row of the variable (exact, case-sensitive); for a token that no
// row names: the token itself and three empty texts.
SchemaElement obtain_schema_element_of_variable_in_map(std::string_view variable_name, const VariableMap& map);

// The start map of a nested query: the enclosing map's rows in order, each
// with the context "outer_scope".
VariableMap outer_scope_copy(const VariableMap& map);

}  // namespace zembrota::rql_converter
