// The answering-method cascade: one sentence record of an ask (one sub-ask
// with its SVO sub-sentences) answered by the first method that can: an
// explicit dataset-publish directive is taken out of the sentence, the native
// road is tried (again with the next relation candidates while every query
// came back empty), then a set operation over the chat's named datasets, then
// the fallbacks: a native-syntax suggestion, table analysis, the agents, the
// direct LLM answer, or a card saying that no tools are configured.
//
// Every method renders its answer as cards into the sentence's list of view
// records; the cascade hands that list back with the state the native road
// changed (database in use, schemas) so that the answering pass goes on with
// the next sentence record. Each call also reports which method answered,
// with what confidence, and the trail of every method it considered: ran,
// declined (its gate or setting kept it out), unavailable (not built or not
// configured here) or failed (it raised; the cascade went on).
//
// A native attempt that raises is caught here and ends the record: the trail
// says it failed, a card says what failed, nothing the attempt did is undone,
// and no later method (set operation, fallbacks) runs for the record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/answers/data_lake.h"
#include "modules/nlp/answering/ask_answerer/cascade_methods.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/frame.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"

namespace zembrota::ask_answerer {

// What one method of the cascade did for the sentence record.
enum class AttemptOutcome { Ran, Declined, Unavailable, Failed };
// "ran", "declined", "unavailable", "failed".
std::string attempt_outcome_name(AttemptOutcome outcome);

struct MethodAttempt {
  // "publish_directive", "native_svo_sro", "dataset_set_operation",
  // "native_syntax_alternative", "pandasai", "agents", "direct_llm", "no_tools".
  std::string method;
  AttemptOutcome outcome = AttemptOutcome::Declined;
  std::string why;            // for every outcome but a plain run: the reason, in English
  bool answered = false;      // the method answered the sentence
  std::optional<double> confidence;
  // The answering method its answer was stored with, when that is not the
  // attempt's own name (the agents store theirs under the strategy that answered).
  std::optional<std::string> answering_method;
  int retry = 0;              // the relation retry of a native attempt (0: the first)
  // The dataset set operation that answered: its label ("Intersect") and the
  // datasets it combined.
  std::string operation;
  std::vector<std::string> datasets_used;
};

struct CascadeOptions {
  // Stored sentence schemas to answer with instead of parsing.
  SchemaList existing_SRO_sentence_schemas_in_one_sentence = {};
  bool parse_pn_commands = true;
  bool execute_pn_commands = true;
  bool render_pn_commands_results = true;
  // Whether the caller turns the collected view records into a page. False:
  // they are dropped unseen, so the native road's query actions build no
  // results cards (their commands still run, publish and fill the lake).
  bool collected_cards_rendered = true;
  // The chat's dataset pool; null: no pool (no publish directive, no set operation).
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  // The result tables the native actions of this answer produce; null: a
  // lake of this call.
  sro_query_builder::DataLake* DF_DataLake = nullptr;
  // The chat's agent tools, built when an agent first asks for them; null
  // or empty: the agents build their own.
  agent_tool::DeferredAgentTools* agent_tools = nullptr;
  // The position of this sentence record within the ask.
  std::int64_t SVO_structure_sequence = 0;
  // Whether the sentence record before this one in the ask was answered;
  // none for the first, or when the caller does not tell.
  std::optional<bool> sentence_before_answered = std::nullopt;
  // The sentence's view records; null: a list of this call (returned).
  result_views::ViewContentList* pn_render_views_content = nullptr;
  // Whether the native road is tried; none: [nlp] answer_asks_via_pn decides.
  std::optional<bool> answer_asks_via_pn = std::nullopt;
  // The answering pass's delimit list (SVO sub-sentences of the "vorodov"
  // sentences so far): the native road reads and extends it, a relation
  // retry restores it. Null: a list of this call.
  SvoList* SVO_sub_sentences_structures_to_append_to_sentences = nullptr;
  // The methods to use; null: the installed ones (installed_cascade_methods).
  const CascadeMethods* methods = nullptr;
  // The user's own words for the sentence record when the reader reworded
  // them for parsing; none: the sentence text is the user's. The fallback
  // methods are asked, and every card is headed, with these words.
  std::optional<std::string> user_sentence_text = std::nullopt;
  NativeRoadSettings native_road = {};
};

struct CascadeResult {
  SchemaList SRO_sentence_schemas_for_one_sentence;
  std::vector<SchemaList> SRO_sentence_schemas_for_multiple_sentences;
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  // The database in use after this sentence record (a "connect" switches it).
  std::string sentence_executable_command_type;
  std::optional<data_substrate::DbConnector> DbConnector_entity;
  SchemaTable schema_entity_types;
  SchemaTable schema_entity_attributes;
  SchemaTable schema_relations;
  // The caller's list, or own_views when the caller gave none.
  result_views::ViewContentList* pn_render_views_content = nullptr;
  std::shared_ptr<result_views::ViewContentList> own_views;

  // What happened: whether some method answered, which one (the answering
  // method name of confidence_ledger; none when none answered), its
  // confidence, the action the native road determined, and the trail.
  bool answered = false;
  std::optional<std::string> answering_method;
  std::optional<double> confidence;
  std::optional<std::string> sentence_action_to_execute;
  std::vector<MethodAttempt> attempts;
  // The sentence text the methods answered (without a publish directive).
  std::string sentence_text;
  // What the native road's last attempt reported beside its answer (see
  // NativeStepResult), and the notes of the set operation.
  std::vector<std::string> unused_words;
  std::vector<std::string> notes;
  bool continues_the_sentence_before = false;
  std::vector<sro_query_builder::EntityTypeDescription> entity_type_descriptions;
  double query_seconds = 0.0;
  std::vector<CommandRun> command_runs;
  // The failure text of a "perform" plan run of the native road that failed:
  // the last card says it when no other method answers.
  std::optional<std::string> plan_failure;
};

// Answers one sentence record. `self` is the calling answerer (its writer
// receives the headers some executors write); `entity` the record answered
// (an NLSentence as a rule); `redis_db` the key-value store handle (unused
// here, passed on). Never throws for a failure of a method; a failure of the
// cascade's own bookkeeping outside the methods reaches the caller.
CascadeResult parse_and_execute_actions_for_a_sentence_via_pn_or_llm(
    const hostkit::View& self, const hostkit::Record& entity, const std::string& sentence_text,
    const std::string& sentence_doc_as_html, const SvoList& SVO_sub_sentences_structures_in_a_sentence,
    const std::string& sentence_executable_command_type,
    const std::optional<data_substrate::DbConnector>& DbConnector_entity, const SchemaTable& schema_entity_types,
    const SchemaTable& schema_entity_attributes, const SchemaTable& schema_relations, const SchemaTable& synonyms_df,
    const void* redis_db, const std::string& locale,
    const std::vector<SchemaList>& SRO_sentence_schemas_in_all_ask_sentences, const CascadeOptions& options = {});

// The fixed text of the last fallback.
inline constexpr const char* kNoToolsConfiguredText =
    "No tools are configured to answer this type of request. Please contact your system administrator.";

}  // namespace zembrota::ask_answerer
