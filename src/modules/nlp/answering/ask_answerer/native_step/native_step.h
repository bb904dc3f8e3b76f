// The native step: one sentence record answered with the system's own road.
// For each main sub-sentence (a "Sentence" part with the parts after it) it
// determines the action, prepares apply options and "include", converts the
// sub-sentences into sentence schemas with their query text (or, for insert
// asks, the entity to insert and its relations), records the native answer;
// then it runs the action entries in order (connect, query, chart, ...) and
// finally handles inserts with their prerequisites checklist and reports
// whether the record was answered and whether every query came back empty.
//
// The stages live in their own files around one state (state.h); this header
// is what the cascade and tests call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/action_executor/dashboard_card.h"
#include "modules/nlp/answering/answers/data_lake.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/frame.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"

namespace zembrota::ask_answerer {

using SchemaList = std::vector<sro_query_builder::SRO_sentence_schema_class>;
using SvoList = std::vector<svo_reader::SVO_sub_sentence_class>;
// A data-schema table (entity types, attributes, relations) or the synonyms table.
using SchemaTable = std::shared_ptr<const Frame>;

// The database the native road works on: a "connect" switches it for the
// later entries and sentence records.
struct DatabaseInUse {
  std::optional<data_substrate::DbConnector> DbConnector_entity;  // none: the host's own database
  std::string sentence_executable_command_type;
  SchemaTable schema_entity_types, schema_entity_attributes, schema_relations;
};

// What a caller outside a chat page may fix for the native road.
struct NativeRoadSettings {
  // The moment periods of the ask are measured from ("last year", "since
  // March"); none: the current local time.
  std::optional<hostkit::DateTime> now = std::nullopt;
  // True: every query stays on the database in use (a database named on the
  // command line); no other candidate database is tried.
  bool only_database_in_use = false;
  // A query still running after this long is stopped (where the database
  // offers a statement time-out); none: no limit.
  std::optional<long long> query_timeout_ms = std::nullopt;
};

// One call of the native step: the record answered and what it works with.
struct NativeStepCall {
  const hostkit::View* self = nullptr;
  const hostkit::Record* entity = nullptr;
  std::string sentence_text;
  std::string sentence_doc_as_html;
  const SvoList* SVO_sub_sentences_structures_in_a_sentence = nullptr;
  DatabaseInUse database;
  SchemaTable synonyms_df;
  const void* redis_db = nullptr;
  std::string locale = "en";
  const std::vector<SchemaList>* SRO_sentence_schemas_in_all_ask_sentences = nullptr;
  SchemaList SRO_sentence_schemas_for_one_sentence = {};
  SchemaList existing_SRO_sentence_schemas_in_one_sentence = {};
  bool parse_pn_commands = true;
  bool execute_pn_commands = true;
  bool render_pn_commands_results = true;
  // False: the caller drops the view records unrendered (see CascadeOptions).
  bool collected_cards_rendered = true;
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  sro_query_builder::DataLake* DF_DataLake = nullptr;          // required
  std::int64_t SVO_structure_sequence = 0;
  // Whether the sentence before this one in the ask was answered (none: not known).
  std::optional<bool> sentence_before_answered = std::nullopt;
  result_views::ViewContentList* pn_render_views_content = nullptr;  // required
  bool show_answer_contents_in_a_table = true;
  // The answering pass's delimit list; required (the "vorodov" action extends it).
  SvoList* SVO_sub_sentences_structures_to_append_to_sentences = nullptr;
  NativeRoadSettings settings = {};
};

// One command the native road's query actions ran or tried: its sentence
// schema, its rows' entry in the record's data lake when it ran, and why not
// when it failed.
struct CommandRun {
  sro_query_builder::SRO_sentence_schema_class schema;
  std::optional<std::size_t> lake_index;
  std::optional<std::string> failure;
};

struct NativeStepResult {
  std::string view_content;  // HTML the actions added outside cards ("" when none)
  DatabaseInUse database;
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  std::vector<SchemaList> SRO_sentence_schemas_for_multiple_sentences;
  SchemaList SRO_sentence_schemas_for_one_sentence;
  std::optional<std::string> sentence_action_to_execute;
  bool sentence_ask_successfully_answered = false;
  // At least one query command ran and none returned a row.
  bool all_query_actions_returned_no_rows = false;
  // The confidence stamped on the native answers (none when none was recorded).
  std::optional<double> answer_confidence;
  // The method the record's answer was recorded with when it is not the
  // native road's own (a "perform" answered by a plan or a tool chain).
  std::optional<std::string> answering_method;
  // Positions in the view list of cards that stay also when the record is
  // not answered (an insert's prerequisites checklist: the user must see
  // what is missing).
  std::vector<std::size_t> cards_kept_when_unanswered;
  // Why the record is not answered, when the native step knows (English).
  std::optional<std::string> why_not_answered;
  // A "perform" plan run that failed: its own text for the user. It tells
  // the user why, also when the sentence was handed on to the agents and
  // they did not answer either.
  std::optional<std::string> plan_failure;
  // Content words of the record its sentence schemas leave unused (a value
  // stored nowhere): the answer is not filtered by them.
  std::vector<std::string> unused_words;
  // What else the reader of the answer should know, in the user's language.
  std::vector<std::string> notes;
  // The record says what to show of the answer of the record before it ("Give
  // me the shop names." after a question about shops).
  bool continues_the_sentence_before = false;
  // The entity types an "explain" record described, from the data schema.
  std::vector<sro_query_builder::EntityTypeDescription> entity_type_descriptions;
  // Time spent in the query actions (running, publishing, rendering).
  double query_seconds = 0.0;
  // Every command the query actions ran or tried, in the order they ran. A
  // command that failed leaves the record unanswered: a failed statement is
  // never an answer.
  std::vector<CommandRun> command_runs;
  // The questions the card action asked to save on the reporting server:
  // made by the cascade only once the record's answer stands, so that an
  // answer declined (or tried again) leaves no card behind.
  std::vector<action_executor::DashboardCardRequest> dashboard_cards;
};

using NativeStep = std::function<NativeStepResult(const NativeStepCall&)>;

// The executors of the "explain", "play", "perform" and "goal_seeking"
// actions, which the perform/info/goal-seeking issue installs. An empty one
// leaves its action unanswered with the reason, so the cascade goes on to the
// other methods. `info` answers "explain" and "play" with a text; it must
// never start a process from the ask's text. `perform` answers with an
// answer-content mapping and says whether it answered and which action the
// sentence falls back to (none or "agentic_action").
struct PerformOutcome {
  bool has_answer = false;
  std::optional<std::string> fallback_action;
  // An answer: the method it was recorded with and its confidence.
  std::optional<std::string> answering_method = std::nullopt;
  std::optional<double> answer_confidence = std::nullopt;
  std::optional<std::string> plan_name = std::nullopt;
  std::string answer_text = {};  // the answer as plain text
  // Why nothing answered, when the plan run said why (it failed, ran no step
  // or ended without output).
  std::optional<std::string> why_not_answered = std::nullopt;
  // The plan run's own failure text for the user (the looping text, the
  // unavailable service), in the user's language; none when it did not fail.
  std::optional<std::string> plan_failure = std::nullopt;
  // What the answer saved against its plan's baseline (0 without one).
  long long saved_input_tokens = 0;
  long long saved_output_tokens = 0;
};
// What goal seeking found: the sentence schema lists of the entity types it
// searched, whether that answers the sentence and, when not, why.
struct GoalSeekingOutcome {
  std::vector<SchemaList> schema_lists;
  bool answered = false;
  std::optional<std::string> why_not_answered;
  // The sentence's parse HTML with what was identified (none: unchanged).
  std::optional<std::string> sentence_doc_as_html;
  // What the searches found: each entity type's name and its rows.
  std::vector<std::pair<std::string, Frame>> found = {};
};
struct ActionExecutors {
  // `objects`: the object terms of the sentence's main sub-sentence.
  std::function<std::string(const NativeStepCall& call, const std::string& command,
                            const std::vector<std::string>& action_specifics, const std::vector<std::string>& objects)>
      info;
  std::function<PerformOutcome(const NativeStepCall& call, const SchemaList& schemas,
                               const std::vector<std::string>& action_specifics, bool always_fall_back_to_agentic_action,
                               result_views::ViewContentList& views)>
      perform;
  std::function<GoalSeekingOutcome(const NativeStepCall& call, const SchemaList& schemas,
                                   const std::vector<std::string>& action_specifics)>
      goal_seeking;
};
// Replaces the executors; an installer that sets one of them reads the others
// with installed_action_executors() and keeps them. `info` and
// `goal_seeking` start as the action executor's.
void install_action_executors(ActionExecutors executors);
const ActionExecutors& installed_action_executors();

// Runs the native step. A failure of an operation it calls reaches the
// caller (the cascade catches it).
NativeStepResult answer_natively(const NativeStepCall& call);

}  // namespace zembrota::ask_answerer
