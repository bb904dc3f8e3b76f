// Modifier words of an entity type term that name stored values: "customers
// from Madrid", "orders with status Cancelled", "red products".
#pragma once

#include <cstddef>
#include <string_view>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/conversion_state.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/sro_model.h"

namespace zembrota::sro_query_builder {

struct ModifierValueSearch {
  std::string_view SO_entity_type_name;  // the term's resolved entity type
  ModifierListPtr SO_modifiers;          // the term's modifier word groups
  std::string_view SO_element_type;      // "Subject" or "Object"
  std::string_view locale;
  ElementListRef schema_subjects;
  ElementListRef schema_objects;
  ElementListRef schema_relation_elements;
  ElementListRef schema_attribute_elements;
  TableRef schema_relations;
  AttributeTable schema_entity_attributes;
  SynonymsTable synonyms_df;
  const data_substrate::DbConnector* DbConnector_entity = nullptr;
};

// Each content word group of the term's modifiers that is no keyword and names
// no attribute is searched among the stored values, the attributes of the
// sentence's entity types first. A value of the term's own entity type adds an
// attribute record of it; a value of an entity type related to the term's adds
// that entity type with its relation, then the attribute record. The record's
// modifier holds the value, so the WHERE clause compares the attribute with it
// (by equality when the stored value equals it, letter case aside; else as a
// part of the value). A group of several words whose whole text is no stored
// value is searched word by word. Returns the attribute records appended.
std::size_t add_attributes_of_modifier_values(ConversionState& state, const ModifierValueSearch& search);

}  // namespace zembrota::sro_query_builder
