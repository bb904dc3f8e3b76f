// The working state of one native step call and the stages that share it:
// set-up and action (setup_and_action.cpp), query schemas
// (query_schemas.cpp), insert schemas and the native answer record
// (insert_schemas.cpp), the action entries (actions_connection.cpp,
// actions_other.cpp), the insert action (insert_action.cpp) with its
// prerequisites checklist (insert_checklist.cpp). Internal to the native step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/answering/action_executor/query_actions.h"
#include "modules/nlp/answering/answers/insert_schemas.h"
#include "modules/nlp/answering/ask_answerer/native_step/native_step.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"

namespace zembrota::ask_answerer::native_step {

// The record each main sub-sentence contributes, executed in list order.
struct ActionEntry {
  SchemaList SRO_sentence_schemas_for_one_sentence;
  std::optional<std::string> sentence_action_to_execute;
  std::vector<std::string> sentence_action_specifics;
  SvoList SVO_sub_sentences_structures_for_the_main_sub_sentence;
  bool agentic_action_answered_deterministically_first = false;
};

// The record's position in the ask, extended by two decimal digits per main
// sub-sentence (7 -> 700 -> 70001); a number beyond 64 bits is an error, not
// a wrapped value.
class StructureSequence {
 public:
  explicit StructureSequence(std::int64_t start) : value_(start) {}
  // value * 100 + index; throws std::overflow_error when it does not fit.
  void enter_main_sub_sentence(std::int64_t index);
  std::int64_t value() const { return value_; }

 private:
  std::int64_t value_;
};

// One main sub-sentence while stage 3 works on it.
struct MainSubSentence {
  SvoList SVO_sub_sentences;  // its own and the parts after it
  std::string verb;           // the lemma of its first verb ("" when none)
  std::optional<std::string> verb_as_written;
  std::vector<std::string> objects;
  svo_reader::ModifierEntries object_modifiers;
  bool agentic_action_answered_deterministically_first = false;
  SchemaList start_with;  // "include" and apply options start from earlier schemas
  std::optional<std::string> main_sub_sentence_applies;
  // A new order for the top rows the sentence before kept: its statement,
  // whose order chose the rows the new order sorts again.
  std::optional<std::string> orders_the_rows_kept_by;
};

struct State {
  explicit State(const NativeStepCall& c);

  const NativeStepCall& call;
  // Running values handed back to the cascade.
  std::string sentence_doc_as_html;
  DatabaseInUse database;
  dataset_pool::DatasetPool* pool = nullptr;
  sro_query_builder::DataLake* lake = nullptr;
  result_views::ViewContentList* views = nullptr;
  std::vector<SchemaList> SRO_sentence_schemas_for_multiple_sentences;
  SchemaList SRO_sentence_schemas_for_one_sentence;
  std::string view_content;
  std::optional<std::string> sentence_action_to_execute;
  std::vector<std::string> sentence_action_specifics;
  bool sentence_ask_successfully_answered = false;
  double SRO_to_SVO_match_probability = 0.0;
  // The lowest match of the main sub-sentences whose reading composed
  // something: one part read with words left unused leaves the whole
  // sentence a guess, however well a later part matched.
  std::optional<double> lowest_match_probability;
  StructureSequence SVO_structure_sequence;

  std::vector<ActionEntry> SRO_sentence_schemas_for_all_sentences;
  // The insert results of the last "insert" or "prepare" main sub-sentence.
  std::optional<sro_query_builder::InsertSchemasResult> insert;

  // Query-result flags of the executed entries.
  bool any_query_action_ran_sql = false;
  bool any_query_action_returned_rows = false;
  bool any_empty_query_result_not_trusted = false;

  std::optional<double> answer_confidence;
  std::optional<std::string> answering_method;
  // The confidence of the native reading of the last main sub-sentence with
  // schemas, whether or not an answer was recorded with it.
  std::optional<double> native_confidence;
  std::vector<std::size_t> cards_kept_when_unanswered;
  std::optional<std::string> why_not_answered;
  std::optional<std::string> plan_failure;
  std::vector<std::string> unused_words;
  // The words the latest conversion of a main sub-sentence left unread,
  // by the accounting of its own statement.
  std::vector<std::string> words_left_by_the_reading;
  // Native answers to store, held until every main sub-sentence is read: a
  // reading a fuller one takes back must not stay behind as the sentence's
  // stored answer, which a later visit would replay.
  struct PendingAnswer {
    std::size_t entry = 0;  // its place among the action entries
    sro_query_builder::SRO_sentence_schema_class schema;
    double confidence = 0.0;
  };
  std::vector<PendingAnswer> pending_answers;
  std::vector<std::string> notes;
  std::vector<sro_query_builder::EntityTypeDescription> entity_type_descriptions;
  double query_seconds = 0.0;
  std::vector<CommandRun> command_runs;
  std::vector<action_executor::DashboardCardRequest> dashboard_cards;
  // The first command that failed on the database (or was refused), if any.
  std::optional<std::string> command_failure;
  // An action of an entry could not run here, or an insert was not carried
  // out: the record is not answered whatever else happened.
  bool action_unavailable = false;
  bool insert_not_done = false;
  // The sentence says what to show of the sentence before it, or applies an
  // option to it, and that one was not answered: alone it would answer
  // another question. Why, in English.
  std::optional<std::string> follows_an_unanswered_sentence;
  // It says what to show of the sentence before it (answered or not).
  bool continues_the_sentence_before = false;

  // The entry being executed (its fields rebound per entry).
  ActionEntry current;

  NativeStepResult result() const;
};

// ---- stage 3, per main sub-sentence
// Reading, action, include start and apply options.
MainSubSentence read_main_sub_sentence(State& s, SvoList sub_sentences);
void determine_action(State& s, MainSubSentence& m);
void prepare_include_and_apply(State& s, MainSubSentence& m);
// False when the sub-sentence stops at the gate (no entry for it).
bool passes_gate(State& s);
// Query schemas, stored-query reuse and the card conversion.
void convert_query_schemas(State& s, MainSubSentence& m);
// Insert schemas, then the native answer record and the general entry.
void convert_insert_schemas(State& s, MainSubSentence& m);
void record_native_answer_and_entry(State& s, const MainSubSentence& m);
// Stores the native answers still held (see State::pending_answers).
void store_pending_answers(State& s);

// ---- stage 4: de-duplication, then each entry's action
void deduplicate_entries(State& s);
void execute_connection_and_query_actions(State& s);
void execute_other_actions(State& s);
// The flags after an executed query action.
void note_query_action_result(State& s, std::optional<long long> row_count, const SchemaList& executed);
// The commands of an executed query action: their runs, and their failures
// with the error cards the user must see also when the record is unanswered.
void note_command_outcomes(State& s, const std::vector<action_executor::CommandOutcome>& outcomes,
                           const SchemaList& executed);

// ---- stage 5: inserts, then the final answered flag
void execute_insert_action(State& s);
void compute_final_answered_flag(State& s);

// ---- the insert prerequisites checklist
struct ClassifiedRelations {
  sro_query_builder::RequiredRelations fulfilled;
  sro_query_builder::RequiredRelations required_cut;
  sro_query_builder::RequiredRelations unfulfilled_mandatory;
  sro_query_builder::RequiredRelations unfulfilled_optional;
};
ClassifiedRelations obtain_required_possible_relation_for_insert(
    const sro_query_builder::RequiredRelations& required_possible_relations,
    const sro_query_builder::RequiredRelations& required_possible_relations_with_entity_names);
// The checklist HTML of one entity to insert (the insert ran with rows: its
// details start collapsed).
std::string render_required_possible_relations_fulfillment(const ClassifiedRelations& relations,
                                                           bool insert_returned_rows,
                                                           const std::string& entity_type_to_insert,
                                                           const hostkit::View& self);

}  // namespace zembrota::ask_answerer::native_step

namespace zembrota::ask_answerer::native_step {

// The specifics as the schema and recording layers hold them (a list of texts).
inline compat::PyValue specifics_value(const std::vector<std::string>& specifics) {
  compat::PyValue::Items items;
  for (const auto& s : specifics) items.push_back(compat::PyValue::str(s));
  return compat::PyValue::list(std::move(items));
}

}  // namespace zembrota::ask_answerer::native_step
