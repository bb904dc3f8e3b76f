// Modifier words of an entity type term that name stored values: "customers
// from Madrid", "orders with status Cancelled", "red products".
#pragma once

#include <cstddef>
#include <string_view>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"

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

// Each content word group of the term's modifiers is searched among the stored
// values, the attributes of the sentence's entity types first: its value words
// (content words that are no keyword and name no attribute) run by run between
// the conjunctions ("Madrid or Barcelona", "New York y Madrid"), a run of
// several words whole first and, when that is no stored value, word by word.
// A value of the term's own entity type adds an attribute record of it; a
// value of an entity type related to the term's adds that entity type with
// its relation, then the attribute record. All values of one attribute join
// one record, so the WHERE clause compares the attribute with any of them (by
// equality when the stored value equals the words, letter case aside; else as
// a part of the value). Records of different attributes hold together, unless
// an or-word of the ask stands between their values: the later record's
// first modifier list then starts with that word. Returns the records appended.
std::size_t add_attributes_of_modifier_values(ConversionState& state, const ModifierValueSearch& search);

// The whole stored values that runs of the sentence's words name on a
// connector with a value index ("Night Shift Supervisor", "Gone With The Wind",
// "PDF documents"), or, on the host's own database, runs of a few words that
// a text column of the sentence's records stores whole ("paid"), longest runs
// first, however the reader split them (a value two columns store names
// neither):
// each one no condition of the sentence holds yet adds an attribute record
// compared with the value as stored, its entity type joined to the
// sentence's as for a modifier value (SO_entity_type_name: the sentence's
// first entity type). Runs of keywords, function words, numbers or schema
// names are not values. Returns the attribute records appended.
std::size_t add_attributes_of_sentence_values(ConversionState& state, const ModifierValueSearch& search,
                                              std::string_view sentence_text);

// The negations a phrase of the ask gave to conditions on stored values are
// taken back where another condition of the ask is on the same column: the
// condition reads as written without them, and their words stay unread.
void keep_phrase_negations_of_single_conditions(ConversionState& state, const ElementList& schema_attribute_elements);

// True when the word names an entity type or a part of an attribute name of
// the attribute table ("status" of order_status, "segment"), in the singular
// or plural: such a word names the schema, it is no value.
bool names_schema_element(const std::string& word, const Frame& attributes);

// The word without a final plural "s" / "es" of English and Spanish: the
// form names_schema_element compares ("invoices" -> "invoic", a prefix of
// the name it matches).
std::string without_plural_ending(const std::string& word);

}  // namespace zembrota::sro_query_builder
