// Stage 4 of the native step, first part: repeated entries go, then each
// entry's action runs in list order. This file holds the actions that change
// the database in use or run the composed queries: "connect", "disconnect",
// "include", the apply options, "query", "learn" and "vorodov".
#include <chrono>
#include <set>
#include <tuple>

#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/connect_action.h"
#include "modules/nlp/answering/action_executor/match_probabilities.h"
#include "modules/nlp/answering/action_executor/query_actions.h"
#include "modules/nlp/answering/ask_answerer/native_step/state.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"
#include "modules/nlp/native_road/query_refiner/apply_options.h"
#include "modules/nlp/native_road/sro_query_builder/composition/composition.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"

namespace zembrota::ask_answerer::native_step {
namespace {

namespace sqb = sro_query_builder;

using DedupKey = std::tuple<std::vector<std::optional<std::string>>, std::optional<std::string>, std::vector<std::string>>;

DedupKey _dedup_key_for_SRO_sentence_schemas_tuple(const ActionEntry& entry) {
  std::vector<std::optional<std::string>> commands;
  for (const auto& schema : entry.SRO_sentence_schemas_for_one_sentence) commands.push_back(schema.sentence_executable_command);
  return {commands, entry.sentence_action_to_execute, entry.sentence_action_specifics};
}

// The host's own database with its in-memory schema.
void use_host_database(State& s) {
  s.database.sentence_executable_command_type = std::string(sqb::native_data_access_dialect);
  const auto schema = schema_loader::schema_loader_data_model_in_memory_db(s.call.self, s.call.entity, s.call.redis_db);
  s.database.schema_entity_types = schema_loader::shared_table(schema, &schema_loader::DataSchema::entity_types);
  s.database.schema_entity_attributes = schema_loader::shared_table(schema, &schema_loader::DataSchema::entity_attributes);
  s.database.schema_relations = schema_loader::shared_table(schema, &schema_loader::DataSchema::relations);
}

bool composed_a_command(const State& s) {
  for (const auto& schema : s.SRO_sentence_schemas_for_one_sentence)
    if (schema.sentence_executable_command &&
        schema.sentence_executable_command->find_first_not_of(" \t\r\n") != std::string::npos)
      return true;
  return false;
}

// Whether the sentence opens with its verb of using ("use the code"): an
// order after a question that says how that question is to be answered, not
// a question of its own ("How many drivers do we employ?"); the list of the
// thing it names, run alone, answers nothing that was asked.
bool the_use_is_an_order(const State& s) {
  for (const auto& sub_sentence : s.current.SVO_sub_sentences_structures_for_the_main_sub_sentence)
    if (sub_sentence.verb_tokens && !sub_sentence.verb_tokens->empty()) {
      const langpipe::Token& verb = sub_sentence.verb_tokens->front();
      return verb.i() == 0 || verb.is_sent_start();
    }
  return false;
}

// A verb of using ("employ", "use") that names no database asks about the
// data ("How many drivers do we employ?"): the query composed for the
// sentence runs, rather than a connection that answers nothing.
void read_as_query(State& s) {
  s.sentence_action_to_execute = "query";
  for (auto& schema : s.SRO_sentence_schemas_for_one_sentence) schema.sentence_action_to_execute = "query";
}

// "connect": "pondimere" names the host's own database; another name a
// registered connector. A name no connector has changes nothing: the
// database in use (connector, command type and schema) stays as it was.
void connect(State& s) {
  for (const auto& specific : s.sentence_action_specifics)
    if (similarity_core::text::lower(specific) == "pondimere") {
      use_host_database(s);
      return;
    }
  auto connected = action_executor::execute_connect_to_db_type_commands(
      *s.call.self, *s.call.entity, *s.sentence_action_to_execute, s.current.SVO_sub_sentences_structures_for_the_main_sub_sentence,
      s.sentence_doc_as_html, s.call.sentence_text, s.call.locale,
      {.action_specifics = s.sentence_action_specifics, .execute_pn_commands = true});
  s.sentence_doc_as_html = connected.sentence_doc_as_html;
  if (!connected.DbConnector_entity || !connected.db_schema_entity_types || !connected.db_schema_entity_attributes ||
      !connected.db_schema_relations) {
    hostkit::pn_log(1, "connect: no registered database matched; the database in use is unchanged.", "YELLOW");
    if (!composed_a_command(s)) return;
    if (!the_use_is_an_order(s)) {
      read_as_query(s);
      return;
    }
    // Nothing to connect to and nothing asked: the verb is left unexplained.
    s.action_unavailable = true;
    s.why_not_answered = "an order to use something names no database and asks for no data";
    for (const auto& sub_sentence : s.current.SVO_sub_sentences_structures_for_the_main_sub_sentence)
      if (sub_sentence.verb_tokens && !sub_sentence.verb_tokens->empty()) {
        s.unused_words.push_back(std::string(sub_sentence.verb_tokens->front().text()));
        break;
      }
    return;
  }
  s.database.DbConnector_entity = connected.DbConnector_entity;
  s.database.sentence_executable_command_type = "SQL";
  s.database.schema_entity_types = std::make_shared<const Frame>(std::move(*connected.db_schema_entity_types));
  s.database.schema_entity_attributes = std::make_shared<const Frame>(std::move(*connected.db_schema_entity_attributes));
  s.database.schema_relations = std::make_shared<const Frame>(std::move(*connected.db_schema_relations));
}

const SchemaList* previous_record_schemas(const State& s) {
  const auto* all = s.call.SRO_sentence_schemas_in_all_ask_sentences;
  if (!all || all->empty()) return nullptr;
  return &all->back();
}

void include(State& s) {
  const SchemaList* previous = previous_record_schemas(s);
  if (previous && !previous->empty() && previous->front().sentence_action_to_execute)
    s.sentence_action_to_execute = previous->front().sentence_action_to_execute;
}

void apply_option(State& s) {
  const SchemaList* previous = previous_record_schemas(s);
  if (previous && sqb::identify_a_populated_SRO_sentence_schema(*previous))
    s.sentence_action_to_execute = previous->front().sentence_action_to_execute;
  else
    s.sentence_action_to_execute = query_refiner::APPLY_FALLBACK_ACTION;
  for (auto& schema : s.SRO_sentence_schemas_for_one_sentence) schema.sentence_action_to_execute = s.sentence_action_to_execute;
}

void delimit(State& s) {
  auto& delimit_list = *s.call.SVO_sub_sentences_structures_to_append_to_sentences;
  const auto& own = *s.call.SVO_sub_sentences_structures_in_a_sentence;
  delimit_list.insert(delimit_list.end(), own.begin(), own.end());
  for (auto& colloquial : colloquial_lexicon::current_colloquial_SVO_structures()) delimit_list.push_back(std::move(colloquial));
  if (!hostkit::pn_log_enabled(1)) return;
  const std::string rule(95, '_');
  hostkit::pn_log(1, rule);
  hostkit::pn_log(1, "SVO_sub_sentences_structures_to_append_to_sentences:");
  std::string listed = "[";
  for (std::size_t i = 0; i < delimit_list.size(); ++i) listed += (i ? ", " : "") + delimit_list[i].repr();
  hostkit::pn_log(1, listed + "]");
  hostkit::pn_log(1, rule);
}

}  // namespace

void deduplicate_entries(State& s) {
  std::set<DedupKey> seen;
  std::vector<ActionEntry> kept;
  for (auto& entry : s.SRO_sentence_schemas_for_all_sentences)
    if (seen.insert(_dedup_key_for_SRO_sentence_schemas_tuple(entry)).second) kept.push_back(std::move(entry));
  s.SRO_sentence_schemas_for_all_sentences = std::move(kept);
}

void note_query_action_result(State& s, std::optional<long long> row_count, const SchemaList& executed) {
  if (!row_count) return;
  s.any_query_action_ran_sql = true;
  if (*row_count > 0) {
    s.any_query_action_returned_rows = true;
    return;
  }
  if (s.sentence_action_to_execute != "query" ||
      !action_executor::native_zero_row_result_is_trustworthy(executed, s.SRO_to_SVO_match_probability))
    s.any_empty_query_result_not_trusted = true;
  for (const auto& schema : executed)
    if (sqb::keeps_the_best_groups(schema) && !s.why_not_answered)
      s.why_not_answered = "every group measures the same: none is the most or the least";
}

void note_command_outcomes(State& s, const std::vector<action_executor::CommandOutcome>& outcomes,
                           const SchemaList& executed) {
  for (const auto& outcome : outcomes) {
    if (outcome.schema_position >= executed.size()) continue;
    s.command_runs.push_back({executed[outcome.schema_position], outcome.lake_index, outcome.failure});
    if (!outcome.failure) continue;
    if (!s.command_failure) s.command_failure = outcome.failure;
    if (outcome.error_card) s.cards_kept_when_unanswered.push_back(*outcome.error_card);
  }
}

namespace {

// Actions whose rendering only adds view records (their results cards and
// footers): with the records dropped unseen, rendering them is wasted work,
// thousands of rows of links and titles for a large result. The others also
// write through the answerer's writer, which a caller may show.
bool renders_only_cards(const std::string& action) {
  for (const char* word : {"query", "include", "edit", "export", "learn", "vorodov"})
    if (action == word) return true;
  return false;
}

}  // namespace

void run_query_action(State& s, const std::string& view_type, bool with_sequence, bool with_relations) {
  const auto& connector = s.database.DbConnector_entity;
  const bool render = s.call.collected_cards_rendered || !renders_only_cards(*s.sentence_action_to_execute);
  const auto started = std::chrono::steady_clock::now();
  auto result = action_executor::execute_query_type_commands(
      *s.call.self, *s.call.entity, *s.sentence_action_to_execute, s.SRO_sentence_schemas_for_one_sentence,
      s.call.sentence_text, s.sentence_doc_as_html,
      {.DbConnector_entity = connector ? &*connector : nullptr,
       .SRO_to_SVO_match_probability = s.SRO_to_SVO_match_probability,
       .action_specifics = s.sentence_action_specifics,
       .view_type = view_type,
       .execute_pn_commands = s.call.execute_pn_commands,
       .render_pn_commands_results = render,
       .schema_relations = with_relations && s.database.schema_relations ? s.database.schema_relations.get() : nullptr,
       .ROZ_UraveDozoViza = s.pool,
       .DF_DataLake = s.lake,
       .SVO_structure_sequence = with_sequence ? s.SVO_structure_sequence.value() : 0,
       .pn_render_views_content = s.views,
       .timeout_ms = s.call.settings.query_timeout_ms,
       .deferred_dashboard_cards = &s.dashboard_cards});
  s.query_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  s.sentence_doc_as_html = result.sentence_doc_as_html;
  note_query_action_result(s, result.query_action_row_count, s.SRO_sentence_schemas_for_one_sentence);
  note_command_outcomes(s, result.commands, s.SRO_sentence_schemas_for_one_sentence);
}

void execute_connection_and_query_actions(State& s) {
  if (s.sentence_action_to_execute == "connect") connect(s);
  if (s.sentence_action_to_execute == "disconnect") {
    s.database.DbConnector_entity.reset();
    use_host_database(s);
  }
  if (s.sentence_action_to_execute == "include") include(s);
  if (s.sentence_action_to_execute && query_refiner::is_apply_option_action(*s.sentence_action_to_execute)) apply_option(s);
  if (s.sentence_action_to_execute == "query") run_query_action(s, "table", true, false);
  if (s.sentence_action_to_execute == "include") run_query_action(s, "table", false, false);
  if (s.sentence_action_to_execute == "learn") run_query_action(s, "table", false, false);
  if (s.sentence_action_to_execute == "vorodov") {
    run_query_action(s, "table", false, false);
    delimit(s);
  }
}

}  // namespace zembrota::ask_answerer::native_step
