// Helpers shared by the relation sources: blank names, cell texts, the
// relation table's columns and the log forms of lists. Not part of the
// deliverable's interface.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/value.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_value_synonyms.h"
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder::relations_detail {

inline constexpr const char* kSubjectName = "SUBJECT_ENTITY_TYPE_NAME";
inline constexpr const char* kSubjectLabel = "SUBJECT_ENTITY_TYPE_NAME_LOCALE";
inline constexpr const char* kObjectName = "OBJECT_ENTITY_TYPE_NAME";
inline constexpr const char* kObjectLabel = "OBJECT_ENTITY_TYPE_NAME_LOCALE";
inline constexpr const char* kRelationName = "ENTITY_RELATION_NAME";
inline constexpr const char* kRelationLabel = "ENTITY_RELATION_NAME_LOCALE";
inline constexpr const char* kRelationDirection = "RELATION_DIRECTION";

// Empty or a single space: a name that was not determined.
inline bool is_blank(std::string_view name) { return name.empty() || name == " "; }

// Length of a UTF-8 text in characters (code points), as Python's len().
inline std::size_t character_length(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// A cell as text: text as stored, a missing cell as the empty text, anything
// else by its Python text form.
std::string text_of(const hostkit::Value& cell);
// Every cell of a column as text (throws std::out_of_range without the column).
std::vector<std::string> column_texts(const Frame& table, std::string_view column);

// Python's repr of a list of texts and of a list of lists of texts.
std::string texts_repr(const std::vector<std::string>& texts);
std::string paths_repr(const std::vector<std::vector<std::string>>& paths);

// The names of the entity type records of the lists, in order (other items skipped).
std::vector<std::string> entity_type_names(const ElementList& list);

// An entity type record of the kind SO_type asks for ("Subject": subject kind).
EntityTypeRecord make_entity_type_record(std::string_view SO_type, schema_entity_type_class fields);

}  // namespace zembrota::sro_query_builder::relations_detail

namespace zembrota::sro_query_builder::relations_detail {

// What the attribute term recording reads and changes of one term resolution.
struct AttributeTermRecording {
  // Inputs.
  const std::vector<schema_attribute_class>& possible_schema_attributes;
  const std::string& schema_attribute_name;
  std::string_view SO_element_type;
  std::string_view verb_name;
  std::string_view schema_subject_name;
  const TableRef& schema_relations;
  const AttributeTable& schema_entity_attributes;
  const SynonymsTable& synonyms_df;
  std::string_view locale;
  // The sentence's lists, extended in place.
  ElementList& schema_subjects;
  ElementList& schema_objects;
  ElementList& schema_relation_elements;
  ElementList& schema_attribute_elements;
  // Working values of the resolution, written back.
  long long& schema_relation_sequence;
  std::optional<Element>& schema_SO_added;
  std::optional<EntityTypeRecord>& schema_SO_entity_type;
};

// Records every attribute of the list that bears the chosen name: the
// attribute, its owner entity type (as an object record, in the subjects or
// objects), and the relation that joins the owner to the first entity type of
// the sentence that a relation reaches by the verb; when none does, the two
// steps through the one link table that refers to both, or (the sentence's
// only table read for one column alone) that column read again in the owner.
void record_attribute_term(const AttributeTermRecording& r);

}  // namespace zembrota::sro_query_builder::relations_detail
