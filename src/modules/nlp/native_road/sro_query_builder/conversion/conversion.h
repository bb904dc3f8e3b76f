// The query driver of the native answering path and the conversion of one
// sentence's SVO sub-sentences into SRO sentence schemas.
//
// parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence tries
// an ask against every candidate database of its chat (the caller's
// connector, the other registered connectors and the host's own database,
// narrowed by the chat scope), converts it once per candidate, rates each
// result by its SRO-to-SVO match probability and returns the best. Each
// candidate converts its own deep copy of the ask's sub-sentences (and of the
// elements seeded from earlier schemas), so the result never depends on the
// order of the candidates; only the chosen candidate's segmented terms are
// written back to the caller's records.
//
// The conversion and its stages are functions over the driver's working
// state (ConversionState, one per driver call). The operations that other
// parts of the query builder supply (term resolution, sub-sentence completion,
// relation thinning, query composition) are reached through
// ConversionOperations, so that each stage can also be run against stand-ins.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/native_road/sro_query_builder/svo_input.h"

namespace zembrota::sro_query_builder {

using svo_reader::SVO_sub_sentence_class;
using SvoStructures = std::vector<SVO_sub_sentence_class>;

struct ConversionOperations;

// ---------------------------------------------------------------- the driver

struct QueryDriverOptions {
  std::string locale = "en";
  std::string sentence_text;
  // The command type that goes with the caller's schema tables.
  std::string sentence_executable_command_type = std::string(native_data_access_dialect);
  // Earlier schemas whose elements the conversion starts from ("include").
  std::vector<SRO_sentence_schema_class> SRO_sentence_schema_for_one_sentence_to_start_this_sentence_with;
  // SVO structures of the chat's delimit sentences in effect.
  SvoStructures SVO_sub_sentences_structures_to_append_to_this_sentence;
  std::string sentence_action_to_execute = " ";
  PyValue sentence_action_specifics = PyValue::list();
  // The connector the caller works with; none stands for the host's own database.
  std::optional<data_substrate::DbConnector> DbConnector_entity;
  std::string executable_commands_creation_level = "by sentence";
  bool enforce_schema_relations_among_entity_types = true;
  std::vector<std::string> actions_to_execute_able_to_reuse_previous_SRO_when_empty = {"chart", "summarize"};
  // SVO structures of the interpretations of the ask's colloquial terms.
  std::optional<SvoStructures> colloquial_SVO_structures_for_this_sentence;
  std::optional<std::string> main_sub_sentence_applies;
  // Stand-ins for the neighbouring operations (tests); null: the real ones.
  const ConversionOperations* operations = nullptr;
  // The moment periods of the ask are measured from ("last year"); none: the
  // current local time.
  std::optional<hostkit::DateTime> now = std::nullopt;
};

struct QueryDriverResult {
  // The chosen candidate's sentence schemas, each carrying the chosen probability.
  std::vector<SRO_sentence_schema_class> SRO_sentence_schemas;
  // The chosen candidate; none when nothing matched or when the host's own
  // database was reached without a connector.
  std::optional<data_substrate::DbConnector> DbConnector_entity_element;
  // The integer 0 when nothing matched.
  MatchProbability SRO_to_SVO_match_probability = MatchProbability::integer(0);
  // Content words of the ask the chosen schemas leave unused (unused_words.h);
  // each lowered the probability.
  std::vector<std::string> unused_words;
  // Why the chosen candidate's commands that were composed were refused.
  std::vector<std::string> notes;
};

// `self` is the calling answerer (handed to the host schema loader);
// `entity` the NL sentence being answered (may be null in tools and tests).
// The schema tables are those the caller loaded for options.DbConnector_entity.
// The caller's sub-sentence records receive the chosen candidate's segmented
// subject and object terms.
QueryDriverResult parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence(
    const void* self, const hostkit::Record* entity, SvoStructures& SVO_sub_sentences_structures_in_a_sentence,
    TableRef schema_entity_types, AttributeTable schema_entity_attributes, TableRef schema_relations,
    SynonymsTable synonyms_df, const QueryDriverOptions& options = {});

// ---------------------------------------------------------------- neighbouring operations

// The six values of a term resolution: the four element lists as updated,
// the relation sequence number, and the element the phrase resolved to.
struct TermResolution {
  ElementListRef schema_subjects;
  ElementListRef schema_objects;
  ElementListRef schema_relation_elements;
  ElementListRef schema_attribute_elements;
  long long schema_relation_sequence = 1;
  std::optional<Element> element;
  // The phrase named an entity type, perhaps one the sentence held already.
  bool named_entity_type = false;
};

// One phrase to resolve, with the lists it may append to.
struct TermResolutionRequest {
  std::string schema_subject_name;
  std::string verb_name;
  std::string SO_element_name;
  std::string SO_element_type;  // "Subject" or "Object"
  SVO_sub_sentence_class* SVO_sub_sentence = nullptr;
  // The term matcher's view of the sub-sentence, one per sub-sentence, so that
  // words the matchers add to a modifier group land in one list.
  const SvoSubSentenceRef* SVO_sub_sentence_view = nullptr;
  long long SO_entity_sequence = 1;
  long long SO_element_seq = 0;
  long long schema_relation_sequence = 1;
  long long schema_attribute_sequence = 1;
  ElementListRef schema_subjects;
  ElementListRef schema_objects;
  ElementListRef schema_relation_elements;
  ElementListRef schema_attribute_elements;
  SynonymsTable synonyms_df;
  bool determine_attributes_from_classification = true;
  bool enforce_schema_relations_among_entity_types = true;
  bool use_semantic_matching = true;
};

// The values of the relation step that the conversion uses.
struct SubSentenceRelation {
  std::string schema_subject_name;
  std::string schema_object_name;
  ElementListRef schema_relations;
};

struct SubSentenceRelationRequest {
  SVO_sub_sentence_class* SVO_sub_sentence = nullptr;
  std::string SRO_sub_sentence_type;
  std::string schema_subject_name;
  std::string verb_name;
  std::string schema_object_name;
  ElementListRef schema_subjects;
  ElementListRef schema_relations;
  ElementListRef schema_objects;
  const SvoStructures* SVO_sub_sentences_structures_in_a_sentence = nullptr;
};

// The composed command (none when the composition gives none) and the labels
// of its selection clause as (name, label) pairs.
struct ComposedCommand {
  std::optional<std::string> command;
  PyValue labels = PyValue::list();
  // Why the command must not run (it is then blank); see ComposedQueryCommand.
  std::optional<std::string> refusal;
  // The typed query the command was rendered from; none for RQL.
  std::shared_ptr<const query::TypedQuery> typed_query;
};

struct ConversionOperations {
  std::function<TermResolution(ConversionState&, const TermResolutionRequest&)> resolve_term;
  std::function<SubSentenceRelation(ConversionState&, const SubSentenceRelationRequest&)> complete_sub_sentence;
  std::function<ElementList(const ElementList&)> keep_one_relation_per_entity_pair;
  std::function<ComposedCommand(ConversionState&, const SRO_sentence_schema_class&)> compose_executable_query_command;
};

// The operations of the query builder itself.
const ConversionOperations& default_conversion_operations();

// ---------------------------------------------------------------- the conversion

struct ConversionOptions {
  bool avoid_cartesian_products = false;
  bool enforce_schema_relations_among_entity_types = true;
  std::optional<std::string> main_sub_sentence_applies;
  bool consider_SO_not_found_as_modifiers = true;
};

// Converts `SVO_sub_sentences` (whose subject and object lists it rewrites
// and extends) against the candidate held in `state`, starting from the four
// element lists given. Reads the configuration key [nlp]
// determine_attributes_from_classification for every sub-sentence unless the
// action is "goal_seeking". Catches nothing.
std::vector<SRO_sentence_schema_class> convert_SVO_sub_sentences_structures_in_a_sentence_into_SRO_sentence_schema(
    ConversionState& state, const ConversionOperations& operations, SvoStructures& SVO_sub_sentences,
    ElementListRef sentence_schema_subjects, ElementListRef sentence_schema_objects,
    ElementListRef sentence_schema_relations, ElementListRef sentence_schema_attributes,
    const SynonymsTable& synonyms_df, long long schema_relation_sequence, const std::string& locale,
    std::string sentence_text, const std::string& sentence_executable_command_type,
    const std::string& sentence_action_to_execute, const PyValue& sentence_action_specifics,
    const std::string& executable_commands_creation_level,
    const std::optional<data_substrate::DbConnector>& DbConnector_entity, const ConversionOptions& options = {});

// Fills in the schema's command and clause labels (when asked to) with line
// breaks normalised, logs the schema, and returns the same record.
SRO_sentence_schema_class& create_SRO_sentence_schema(
    ConversionState& state, const ConversionOperations& operations,
    SRO_sentence_schema_class& SRO_sentence_schema_to_create_sentence_executable_command,
    bool create_executable_commands = true);

// Line breaks of a composed command: CR LF and lone CR become LF, and every run
// of three or more line breaks (with the blanks and tabs inside it and those
// that begin the next line) becomes one empty line.
std::string normalise_command_line_breaks(std::string command);

// ---------------------------------------------------------------- seeding

// Appends every element record of the earlier schemas to the six lists (one
// level of grouping removed), kind by kind; returns the same six lists.
struct SixElementLists {
  ElementListRef subjects, relations, objects, attributes, orders, groups;
};
SixElementLists append_SRO_sentences_schemas_to_sentence_schema_entities(
    SixElementLists lists, const std::vector<SRO_sentence_schema_class>* SRO_sentences_schemas_to_append);

// ---------------------------------------------------------------- delimits

// True when one schema holds a command with text other than blanks.
bool _any_executable_command(const std::vector<SRO_sentence_schema_class>* SRO_sentence_schemas);

struct FourElementLists {
  ElementListRef subjects, objects, relations, attributes;
};
// New lists of new records with their own modifier lists.
FourElementLists _copy_sentence_schema_elements(const ElementList& sentence_schema_subjects,
                                                const ElementList& sentence_schema_objects,
                                                const ElementList& sentence_schema_relations,
                                                const ElementList& sentence_schema_attributes);

// The distinct, trimmed, non-empty sentence texts of the records, in order.
std::vector<std::string> _main_sentence_texts(const SvoStructures& SVO_sub_sentences_structures);

// Converts delimit structures on top of the given elements with the settings
// of the candidate held in `state`. Catches nothing.
std::vector<SRO_sentence_schema_class> vorodov_this_sentence_by(ConversionState& state,
                                                                const ConversionOperations& operations,
                                                                SvoStructures SVO_structures_to_append,
                                                                const FourElementLists& sentence_schema_elements);

// ---------------------------------------------------------------- copies of sub-sentences

// A copy of the records whose subject and object lists are new lists with the
// same texts; lists shared between the records stay shared among the copies.
SvoStructures deep_copy_sub_sentences(const SvoStructures& records);
// Writes the subject and object lists of `copies` back into the lists of
// `originals` (same order and length as made by deep_copy_sub_sentences).
void write_back_sub_sentence_terms(const SvoStructures& copies, SvoStructures& originals);

// A new element list of new records with their own modifier lists (nested
// lists copied as well).
ElementList deep_copy_elements(const ElementList& elements);
// The modifier lists one deep copy has copied so far: a list that several
// records hold (an order element and the attribute it orders by) is copied
// once, so the copies hold one list too.
using ModifierCopyMemo = std::map<const ModifierList*, ModifierListPtr>;
ElementList deep_copy_elements(const ElementList& elements, ModifierCopyMemo& memo);

}  // namespace zembrota::sro_query_builder
