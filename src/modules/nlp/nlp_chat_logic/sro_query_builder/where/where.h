// The WHERE part of a composed query: the conditions each schema element of a
// sentence schema adds (entity-type type tests and value conditions, relation
// triples and joins, attribute comparisons), and the attribute-condition
// builder that turns an attribute's modifier words (comparison words, values,
// dates, negations, conjunctions) into condition text.
//
// "RQL" is written as the RQL syntax has it (shown, never executed). "SQL"
// and "ORM SQL" are written for the dialect of the database being tried
// (ConversionState::sql_dialect): identifiers always quoted by the dialect's
// rule, and every value that comes from an ask written through the dialect's
// literal forms (text, LIKE pattern, number, date, current date), so that no
// value can leave its literal.
//
// Values of SQL conditions, by attribute type:
//  - text: a case-insensitive match, LOWER(column) LIKE LOWER(pattern) with
//    an ESCAPE clause; the whole text for an equality, %text% after a
//    like-word; "%" and "_" typed by the user match themselves;
//  - number: only plain decimal numbers ("12", "-0.50"), written normalised;
//  - date: the column itself compared with the starts of days, as a
//    half-open span, so that an index on it can serve ("= 2024-03-05" is
//    >= 2024-03-05 AND < 2024-03-06); a day counted from today ("today",
//    "yesterday", "hace 3 dias") with the database's current date and an
//    offset, so a stored query keeps its meaning; a period ("last year",
//    "since March", "between January and March", "el mes pasado") as a >= / <
//    range of days, the comparison word choosing a side ("later than March
//    2025" is from April 2025 on).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hostkit/value.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/conversion_state.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/keywords.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/sql_dialect.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

// ---------------------------------------------------------------- accumulators

// What the relation branch records: (relation name, subject variable, object variable).
struct WhereRelationKey {
  std::string relation_name;
  std::string subject_var_name;
  std::string object_var_name;
  friend bool operator==(const WhereRelationKey&, const WhereRelationKey&) = default;
};

// What the attribute branch records (RQL only): the subject name, the
// attribute name and the modifier groups, compared by value.
struct WhereAttributeKey {
  std::string subject_name;
  std::string attribute_name;
  std::string modifiers;  // the groups' repr: equal text <=> equal groups
  friend bool operator==(const WhereAttributeKey&, const WhereAttributeKey&) = default;
};

// One key of `where_clause_elements_added`: an entity type's variable name
// (entity-type branch), a relation key or an attribute key.
using WhereElementKey = std::variant<std::string, WhereRelationKey, WhereAttributeKey>;

// The three values that flow from call to call while one sentence schema's
// WHERE part is built; start empty (text "", count 0, no keys).
struct WhereClauseAccumulators {
  std::string where_clause;  // conditions only, never the WHERE keyword
  long long where_clause_elements_added_count = 0;
  std::vector<WhereElementKey> where_clause_elements_added;
  // Where the last attribute's SQL conditions start in where_clause (npos:
  // none yet), so that an attribute the ask joins to it by "or" can be
  // written as one alternative of the two.
  std::size_t last_attribute_condition_at = std::string::npos;
  // The database tables each SQL join condition links (the two ends, and the
  // link table of a relation that has one), so that the composition can tell
  // whether every table of its FROM clause is joined to the others.
  std::vector<std::vector<std::string>> joined_tables;
};

struct WhereElementOptions {
  // The attribute table of the schema being tried (entity-type and attribute
  // elements); none stands for an empty table.
  const Frame* schema_entity_attributes = nullptr;
  // The moment relative dates are measured from ("last year", "since
  // March"); the current local time when absent. "today", "yesterday" and
  // "tomorrow" are written as the database's current date and do not use it.
  std::optional<hostkit::DateTime> now = std::nullopt;
  // The sentence schema's attribute entries (entity-type elements): a word
  // that an attribute record of the same entity type and attribute already
  // compares gets no second, entity-type condition, so that the attribute's
  // conditions keep the ask's "or" between values. None: no such records.
  const ElementList* schema_attribute_entries = nullptr;
};

// Adds one entry of a sentence schema's element list to the WHERE part.
// `one_schema_element_for_where_clause` is the entry: a list of entity-type,
// relation or attribute records. `element_type` is "entity_type",
// "relation_type" or "attribute_type" (containment tests, in that order).
// Reads the state's schema tables, locale, synonyms table, running subject
// and object lists and SQL dialect. Returns the accumulators updated.
//
// Throws (and writes nothing for the failing relation) when a relation of an
// "SQL"/"ORM SQL" query has no row in the relation table or an end has no row
// in the entity-type table. The attribute records' modifier lists may be
// extended in place (duplicate attributes are merged into their first record).
WhereClauseAccumulators add_schema_element_to_where_clause(ConversionState& state,
                                                           std::string_view executable_command_type,
                                                           WhereClauseAccumulators accumulators,
                                                           const ElementList& one_schema_element_for_where_clause,
                                                           std::string_view element_type,
                                                           const WhereElementOptions& options = {});

// ---------------------------------------------------------------- attribute conditions

// The thirteen inputs of one attribute's condition, plus the target dialect
// and the reference moment. Fill with designated initialisers.
struct AttributeConditionRequest {
  // The entity type owning the attribute (ENTITY_TYPE_NAME); none allowed.
  std::optional<std::string> schema_subject_name;
  // Its query variable (written in "RQL" conditions).
  std::string schema_subject_var_name;
  // The attribute's own name (ENTITY_ATTR_NAME), despite the field's name.
  std::string schema_entity_type_name;
  // ATTRIBUTE_TYPE_NAME ("String", "INTEGER", "DateTime", ...).
  std::string attribute_type;
  // A text column that stores numbers: compared as a number, through a cast
  // (composition/stored_numbers); its type then reads "NUMERIC".
  bool numbers_stored_as_text = false;
  // The modifier lists: a list of groups, each a list of modifier texts.
  ModifierListPtr schema_attribute_modifiers;
  long long where_clause_elements_added_count = 0;
  const Frame* schema_entity_types = nullptr;
  const Frame* schema_entity_attributes = nullptr;
  const ElementList* schema_subjects_so_far_in_sentence = nullptr;
  const ElementList* schema_objects_so_far_in_sentence = nullptr;
  std::string locale = "en";
  SynonymsTable synonyms_df;
  // "RQL", "SQL" or "ORM SQL".
  std::string executable_command_type = "SQL";
  // The database dialect of "SQL"/"ORM SQL" conditions.
  SqlDialect sql_dialect = SqlDialect::Sqlite;
  // Reference moment of relative periods; the current local time when absent.
  std::optional<hostkit::DateTime> now = std::nullopt;
};

struct AttributeCondition {
  // The text this call wrote, with its own leading separators ("" for none).
  std::string where_clause_expression_condition;
  // The count after this call.
  long long where_clause_elements_added_count = 0;
};

// The conditions of one schema attribute, one group of conditions per
// modifier list. Changes none of its inputs. Logs and returns the empty text
// (count unchanged) when the subject or the attribute has no schema row.
AttributeCondition compose_where_clause_attribute_expression_condition(const AttributeConditionRequest& request);

// ---------------------------------------------------------------- word tests

// True when `words` is shorter than `other_words` and occurs in it as a
// contiguous run. An empty `words` gives false.
bool _is_whole_word_part_of_longer_value(const std::vector<std::string>& words,
                                         const std::vector<std::string>& other_words);
// True when an element of the keyword list is "not", "no" or "non".
bool has_negation_operand_keyword(const std::vector<std::string>& keywords);
// True when an element of the keyword list is "equal" or "equals".
bool has_equals_operand_keyword(const std::vector<std::string>& keywords);
// True when `v_words` is a shorter contiguous run of some list of `candidate_values_words`.
bool is_part_of_a_longer_candidate_value(const std::vector<std::string>& v_words,
                                         const std::vector<std::vector<std::string>>& candidate_values_words);
// The raw words that belong to `values`, in raw order, repetitions kept.
std::vector<std::string> values_in_raw_modifier_order(const std::vector<std::string>& raw_schema_attribute_modifiers_list,
                                                      const std::vector<std::string>& values);

}  // namespace zembrota::sro_query_builder
