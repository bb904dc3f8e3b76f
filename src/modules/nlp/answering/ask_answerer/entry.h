// The answering entry: one stored sentence answered end to end.
//
// parse_and_execute_actions_for_all_sentences runs whole answering passes
// over the sentence (answering_pass.h) and repeats the pass, from the start
// and with every method available again, while the best confidence stamped on
// the sentence's answers stays below [nlp] too_low_answering_confidence, at
// most [nlp] too_low_answering_confidence_retries times. The retry number of
// the running pass travels to the stamps through the request's answering
// context and is given back when the call ends, also when a pass fails.
//
// Every call owns its chat delimit context (delimit_context.h): each attempt
// starts from the caller's delimit structures, and at the end the caller's
// list is refilled in place with the context as the last pass left it, also
// when the pass failed, ready for the chat's next sentence.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/ask_answerer/cascade.h"
#include "modules/nlp/answering/ask_answerer/delimit_context.h"
#include "modules/nlp/answering/ask_answerer/parsed_structures_log.h"
#include "modules/nlp/base/dataset_pool/publishing.h"
#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::ask_answerer {

// How one sentence record was answered.
struct RecordAnswer {
  std::string sentence_text;
  // The user's own words, where the reader reworded them into sentence_text
  // for the native road ("What is a customer?" read as "Explain customer.");
  // empty when it kept them.
  std::string user_sentence_text;
  bool replayed = false;  // shown again from its stored answer
  bool answered = false;
  std::optional<std::string> answering_method;  // the method whose answer stands
  std::optional<std::string> answering_method_type;
  std::optional<double> answer_confidence;
  std::vector<MethodAttempt> attempts;  // in the order they were tried
  // The action the native road determined for it (none: it did not say).
  std::optional<std::string> sentence_action_to_execute;
  // The tables the record's native queries returned (their commands are in
  // its sentence schemas), in the order they ran.
  std::shared_ptr<sro_query_builder::DataLake> DF_DataLake;
  // The database in use after the record (none: the host's own).
  std::optional<hostkit::Record> DbConnector_entity;
  // Its colloquial terms (with the delimits its query could not take), or null.
  colloquial_lexicon::SentenceContextPtr colloquial_context;
  // The datasets it published into the chat's pool, in order.
  std::vector<std::string> published_datasets;
  // Its sentence schemas, as the pass appended them.
  std::vector<SchemaList> sentence_schemas;
  // The SVO sub-sentences the reader found in it (none: nothing to match).
  std::size_t sub_sentences = 0;
  // What the native road reported beside its answer: the content words its
  // schemas leave unused, notes for the reader, the time of its query actions.
  std::vector<std::string> unused_words;
  std::vector<std::string> notes;
  // It says what to show of the answer of the record before it: unanswered,
  // it leaves that answer without what was asked of it.
  bool continues_the_sentence_before = false;
  // The entity types an "explain" record described.
  std::vector<sro_query_builder::EntityTypeDescription> entity_type_descriptions;
  double query_seconds = 0.0;
  // The commands the native road ran or tried, in order, each with its rows'
  // entry in DF_DataLake or its failure.
  std::vector<CommandRun> command_runs;
  // The failure text of its "perform" plan run, when that run failed (also
  // when the record was handed on to the agents).
  std::optional<std::string> plan_failure;
};

// The reason a record reached after the call's deadline names in its trail.
inline constexpr const char* kPastDeadlineText = "not answered: the ask took longer than its time limit";

struct AnsweringEntryOptions {
  bool parse_pn_commands = true;
  // False: the commands are composed and not run, and there is one pass only.
  bool execute_pn_commands = true;
  bool render_pn_commands_results = true;
  // Whether stored answers are replayed or their queries reused; none: [nlp]
  // use_db_query_in_nlp_if_available.
  std::optional<bool> reuse_existing_db_query_sentences = std::nullopt;
  // The chat's dataset pool (or a plain list); none: a list of this call.
  dataset_pool::DatasetSink ROZ_UraveDozoViza = {};
  // The caller's agent tools (built when an agent first asks for them);
  // null: a list of this call.
  agent_tool::DeferredAgentTools* agent_tools = nullptr;
  // Sentence schemas of the chat's earlier sentences; this call appends its
  // own. Null: a list of this call.
  std::shared_ptr<SchemaGroups> SRO_sentence_schemas_in_all_ask_sentences = nullptr;
  // The connector to answer against; none: the host's own database.
  std::optional<hostkit::Record> DbConnector_entity = std::nullopt;
  std::optional<bool> answer_asks_via_pn = std::nullopt;
  // Host records the sentence is answered as related to (seeded into the pool
  // as "_target_entities").
  std::vector<hostkit::Record> target_entities = {};
  // The caller's delimit list (refilled in place at the end); null: the
  // sentence is answered on its own and nothing is written back.
  SVO_structures* SVO_sub_sentences_structures_to_append_to_sentences = nullptr;
  // For callers outside a chat page: the reference time, one database alone.
  NativeRoadSettings native_road = {};
  // Records reached after this moment are not answered (kPastDeadlineText);
  // none: no deadline.
  std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt;
  // The cascade's methods; null: the installed ones.
  const CascadeMethods* methods = nullptr;
  // False: the pool's tables are not written to the knowledge-base data
  // lake at the end of the pass (an ask kept nowhere leaves no files).
  bool export_data_lake = true;
};

// The seven values of an answering pass, as the last pass returned them.
struct AnsweringResult {
  std::string view_content;  // the answer HTML
  // The caller's schema list with this pass's groups appended (one per
  // sentence record; empty for a replayed record). Values 2 and 4 of the
  // result are this same list.
  std::shared_ptr<SchemaGroups> SRO_sentence_schemas_in_all_ask_sentences;
  SVOGroups SVO_sub_sentences_structures_in_all_ask_sentences;
  // The pool as the pass left it; `own_frames` keeps a list of this call alive.
  dataset_pool::DatasetSink ROZ_UraveDozoViza;
  std::shared_ptr<dataset_pool::FrameList> own_frames;
  std::string sentence_executable_command_type;
  std::optional<hostkit::Record> DbConnector_entity;  // none: the host's own database
  // What each sentence record was answered with (method, confidence, the
  // methods tried): one per record, in order.
  std::vector<RecordAnswer> record_answers;
};

// Every model call the call makes (the methods of all its passes and
// records) ends by one deadline: options.deadline, else [nlp]
// ask_deadline_seconds from the start of the call.
// One answering pass, as the retry loop runs it: the options of the call
// (their lists already made), the delimit structures the attempt starts from
// and the call's delimit context.
using AnsweringPass = std::function<AnsweringResult(const hostkit::View* self, const hostkit::Record& entity,
                                                    const AnsweringEntryOptions& options,
                                                    const SVO_structures& chat_vorodov_SVO_structures,
                                                    ChatDelimitContext& delimit_context)>;

// `pass` in place of the real pass (run_answering_pass) when given: tests and
// the benchmark give their own.
AnsweringResult parse_and_execute_actions_for_all_sentences(const hostkit::View* self, const hostkit::Record& entity,
                                                            AnsweringEntryOptions options = {},
                                                            const AnsweringPass& pass = {});

// Loads the modules whose loading binds the services an ask is read with
// (the reader's classification, the value search, the matching tiers), once
// per process. The entry calls it first, so the first ask of a process reads
// as any later one does.
void load_answering_modules();

// [nlp] ask_deadline_seconds: how long one ask may take (120 when it cannot
// be read; 0 or less: no limit).
double ask_deadline_seconds_setting();



// The entry with `pass` in place of the real pass.
AnsweringResult parse_and_execute_actions_for_all_sentences_with(const hostkit::View* self, const hostkit::Record& entity,
                                                                 AnsweringEntryOptions options,
                                                                 const AnsweringPass& pass);

}  // namespace zembrota::ask_answerer
