// The WHERE part of a composed query: the conditions each schema element of a
// sentence schema adds (entity-type type tests and value conditions, relation
// triples and joins, attribute comparisons), and the attribute-condition
// builder that turns an attribute's modifier words (comparison words, values,
// dates, negations, conjunctions) into conditions.
//
// "RQL" is written as text, as the RQL syntax has it (shown, never executed).
// "SQL" and "ORM SQL" conditions are typed parts of the query (query/), which
// the rendering writes for the dialect of the database being tried, every
// value of an ask through the dialect's literal forms or bound apart.
//
// Values of SQL conditions, by attribute type:
//  - text: a match that ignores case, of the whole text for an equality, of
//    a part after a like-word ("contains": any part, "starts with", "ends
//    with"); "%" and "_" typed by the user match themselves;
//  - number: only plain decimal numbers ("12", "-0.50"), kept normalised;
//  - date: the column itself compared with the starts of days, as a
//    half-open span, so that an index on it can serve ("= 2024-03-05" is
//    from 2024-03-05 before 2024-03-06); a day counted from today ("today",
//    "yesterday", "hace 3 dias") as the database's current date and an
//    offset, so a stored query keeps its meaning; a period ("last year",
//    "since March", "between January and March", "el mes pasado") as a range
//    of days, the comparison word choosing a side ("later than March 2025"
//    is from April 2025 on).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hostkit/value.h"
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/native_road/sro_query_builder/sql_dialect.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/data_substrate/dates.h"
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

// The values that flow from call to call while one sentence schema's WHERE
// part is built; start empty (no text, no conditions, count 0, no keys).
struct WhereClauseAccumulators {
  std::string where_clause;  // RQL: conditions only, never the WHERE keyword
  // SQL: the conditions in the order they were added.
  std::vector<query::Condition> conditions;
  long long where_clause_elements_added_count = 0;
  std::vector<WhereElementKey> where_clause_elements_added;
  // Which of `conditions` are the last attribute's (none yet: none), so that
  // an attribute the ask joins to it by "or" can be written as one
  // alternative of the two.
  std::optional<std::size_t> last_attribute_condition;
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

// The SQL conditions added, as the WHERE part of the query; none when none was.
std::optional<query::Condition> where_condition(WhereClauseAccumulators accumulators);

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
  // A text column that writes days in another fixed form: compared with a
  // period through the ISO day rebuilt from its parts; its type then reads
  // "DATE".
  std::optional<data_substrate::TextDayOrder> days_stored_as_text;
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
  // Whether a text is a whole value the attribute stores ("on hold", "in
  // transit"): compared as written, its outer function words kept. Null:
  // none known.
  std::function<bool(std::string_view text)> stores_whole;
  // Whether the ask writes the text between quotation marks (the 'No' of
  // "the status 'No'"): a value as written, none of its words an operator.
  // Null: none quoted.
  std::function<bool(std::string_view text)> quoted;
  // Whether the parse reads the word as a verb wherever the ask writes it
  // unquoted ("managed" of "the depots managed by Ines"): the clause's verb,
  // no value. Null: none known.
  std::function<bool(std::string_view word)> read_as_a_verb;
  // The words of the several-word values other attributes of the sentence
  // store and are compared with: a part of one is no value of this one.
  std::vector<std::vector<std::string>> values_of_other_attributes;
  // Whether the ask writes the word right before a value a column of the
  // table stores whole ("chemist" of "the chemist Ada Moss"). Null: none
  // known.
  std::function<bool(std::string_view table, std::string_view word)> said_before_a_value_of;
};

struct AttributeCondition {
  // RQL: the text this call wrote, with its own leading separators ("" for none).
  std::string where_clause_expression_condition;
  // SQL: the attribute's lists of values; none when no list wrote one.
  std::optional<query::Condition> condition;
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
// True when an element of the keyword list is a negation term.
bool has_negation_operand_keyword(const std::vector<std::string>& keywords);
// True when an element of the keyword list is a term of equality.
bool has_equals_operand_keyword(const std::vector<std::string>& keywords);
// True when `v_words` is a shorter contiguous run of some list of `candidate_values_words`.
bool is_part_of_a_longer_candidate_value(const std::vector<std::string>& v_words,
                                         const std::vector<std::vector<std::string>>& candidate_values_words);
// The raw words that belong to `values`, in raw order, repetitions kept.
std::vector<std::string> values_in_raw_modifier_order(const std::vector<std::string>& raw_schema_attribute_modifiers_list,
                                                      const std::vector<std::string>& values);

}  // namespace zembrota::sro_query_builder
