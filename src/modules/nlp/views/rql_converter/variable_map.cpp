/*
 * Looks variables up by walking the rows from the front, so the earliest row decides, and changes
 * maps only by copying them.
 */
#include "modules/nlp/views/rql_converter/variable_map.h"

#include <algorithm>

namespace zembrota::rql_converter {

VariableMap appended(const VariableMap& map, VariableMapRow row) {
  VariableMap out(map);
  out.push_back(std::move(row));
  return out;
}

bool maps_variable(const VariableMap& map, std::string_view variable_name) {
  return std::any_of(map.begin(), map.end(),
                     [&](const VariableMapRow& row) { return row.variable_name && *row.variable_name == variable_name; });
}

SchemaElement obtain_schema_element_of_variable_in_map(std::string_view variable_name, const VariableMap& map) {
  for (const VariableMapRow& row : map) {
    // Rows without a variable name are skipped, never matched, even by an empty name.
    if (!row.variable_name || *row.variable_name != variable_name) continue;
    return {row.entity_type_or_attribute_name.value_or(""), row.variable_type.value_or(""),
            row.subject_variable_name.value_or(""), row.context.value_or("")};
  }
  // An empty variable type tells callers that the name was not mapped.
  return {std::string(variable_name), "", "", ""};
}

VariableMap outer_scope_copy(const VariableMap& map) {
  VariableMap out = map;
  // Only the copy is relabelled; rows already marked outer stay outer at deeper levels.
  for (VariableMapRow& row : out) row.context = std::string(kOuterScope);
  return out;
}

}  // namespace zembrota::rql_converter
