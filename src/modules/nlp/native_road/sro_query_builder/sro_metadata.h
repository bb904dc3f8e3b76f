// Schema facts for query composition: row lookups by name in the three data
// schema tables, the attribute type and constraint values of an attribute, the
// test whether any sentence schema of a sentence found something, the
// normalisation of main-attribute names and the merge of duplicate attributes.
//
// Lookups compare cells with Python's ==: texts exactly (case-sensitive, no
// trimming) unless a fallback pass says otherwise. Results keep the table's
// row order, columns and row labels. A table without a compared column makes
// the lookup throw std::out_of_range.
#pragma once

#include <string>
#include <vector>

#include "hostkit/value.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

// True when some schema has a subject or object inner list with an element,
// or a non-empty attribute item. Relations, orders and groups do not count.
// Throws compat::TypeError for a schema whose subjects, objects or attributes are null.
bool identify_a_populated_SRO_sentence_schema(const std::vector<SRO_sentence_schema_class>& SRO_sentence_schemas_in_one_sentence);

struct AttributeInfo {
  // ATTRIBUTE_TYPE_NAME of the first matching row cut before its first "("
  // (VARCHAR(255) -> VARCHAR); empty when no row matches or the column is missing.
  std::string attribute_type;
  // CONSTRAINT_VALUE of every matching row, in table order.
  std::vector<Value> constraint_value_array;
};
// Rows whose ENTITY_ATTR_NAME and ENTITY_TYPE_NAME equal the names (exactly).
AttributeInfo get_attribute_info(const Value& schema_attribute_name, const Value& schema_subject_name,
                                 const Frame& schema_entity_attributes);

// Rows whose ENTITY_TYPE_NAME equals the name; when none and the name is
// text, the rows whose lower-cased cell text equals the lower-cased name.
Frame obtain_entity_type_metadata(const Value& entity_type_name, const Frame& schema_entity_types);

// Rows of that entity type and attribute; when none and both names are text,
// the same comparison lower-cased.
Frame obtain_entity_attribute_metadata(const Value& entity_type_name, const Value& schema_attribute_name,
                                       const Frame& schema_entity_attributes);

// Rows of the relation between the subject and the object; an argument "*"
// matches every row for its column. No lower-cased pass.
Frame obtain_relation_metadata(const Value& relation_name, const Frame& schema_relations,
                               const Value& schema_subject_name = Value("*"),
                               const Value& schema_object_name = Value("*"));

// The main-attribute names of an entity type as a flat list of trimmed,
// non-empty names, whatever shape the cell came in: null, a text holding one
// name, the bracketed text of a list ("['a', 'b']"; text that does not read
// as a list stays one name), a list (one level of a one-item list is
// unwrapped). Nothing is de-duplicated or re-cased.
std::vector<std::string> _normalize_attribute_name_list(const PyValue& raw_attribute_names);
std::vector<std::string> _normalize_attribute_name_list(const Value& raw_attribute_names);
// A column selected from a table: its first cell stands for the whole.
std::vector<std::string> _normalize_attribute_name_list(const std::vector<Value>& column_cells);

// One record per (schema_attribute_name, schema_attribute_var_name), in the
// order of first appearance. The first record of a group (in the input list)
// receives the modifiers of the later ones: its modifier list is extended in
// place (every holder of that list sees the words), then it is given a new list
// holding one flat group of all the words. Records without duplicates stay
// untouched. The returned records share their modifier lists with the input's.
std::vector<schema_attribute_class> deduplicate_schema_attributes_and_combine_their_modifiers(
    std::vector<schema_attribute_class>& schema_attribute_list);

}  // namespace zembrota::sro_query_builder
