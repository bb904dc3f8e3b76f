// Stage 4 of the native step, second part: the actions after "vorodov" in the
// same loop body, each an independent test of the action word in force:
// "edit", "import", "export", "chart", "card", "summarize", "decompose",
// "explain", "perform", "play" and "goal_seeking".
#include <mutex>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/action_executor/content_html.h"
#include "modules/nlp/nlp_chat_logic/action_executor/import_action.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/card_fields.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/native_step/state.h"

namespace zembrota::ask_answerer {
namespace {

std::mutex executors_mutex;
// Starts with no executor set, so actions that need one report themselves unavailable until a set
// is installed. Call it with `executors_mutex` held.
ActionExecutors& executors_slot() {
  static ActionExecutors executors;
  return executors;
}

}  // namespace

// Swaps the whole set; an executor left empty in the new one becomes unavailable even if it was
// installed before.
void install_action_executors(ActionExecutors executors) {
  std::lock_guard lock(executors_mutex);
  executors_slot() = std::move(executors);
}

const ActionExecutors& installed_action_executors() {
  std::lock_guard lock(executors_mutex);
  return executors_slot();
}

namespace native_step {

void run_query_action(State& s, const std::string& view_type, bool with_sequence, bool with_relations);

namespace {

// An action whose executor is not built here answers nothing; the reason
// goes to the cascade's trail.
void executor_unavailable(State& s, const std::string& action) {
  s.why_not_answered = "the '" + action + "' action is not available in this build";
  s.action_unavailable = true;
  hostkit::pn_log(1, {"native step:", *s.why_not_answered}, "YELLOW");
}

// Runs in parse-only calls too: `execute_pn_commands` is passed on for the executor to heed, where
// explain and play test it themselves.
void import(State& s) {
  const hostkit::Value& limit = s.call.entity->get("row_limit");
  auto result = action_executor::execute_import_type_commands(
      *s.call.self, *s.call.entity, *s.sentence_action_to_execute, s.call.sentence_text, s.sentence_doc_as_html,
      {.action_specifics = s.sentence_action_specifics,
       .execute_pn_commands = s.call.execute_pn_commands,
       .results_row_limit = limit.is_int() ? limit.as_int() : 100,
       .ROZ_UraveDozoViza = s.pool,
       .DF_DataLake = s.lake});
  // The document goes in as an argument and comes back in the result, so what earlier steps put
  // there reaches the executor before being replaced.
  s.sentence_doc_as_html = result.sentence_doc_as_html;
}

// A card with an executor's text (nothing for an empty text).
void append_text_card(State& s, const std::string& text) {
  if (text.empty()) return;
  result_views::pn_append_view_content(
      *s.views, {.sentence_ask_text = card_ask_text(*s.call.entity, s.call.sentence_text),
                 .element_to_render_as_view = action_executor::pn_reformat_content_as_html(compat::PyValue::str(text)),
                 .maximum_columns_per_row = maximum_chart_columns(*s.call.entity)});
}

void explain(State& s) {
  // Tested before the executor is looked up, so a call that would show nothing is not marked as
  // unavailable.
  if (!s.call.execute_pn_commands || !s.call.render_pn_commands_results) return;
  const auto& info = installed_action_executors().info;
  if (!info) return executor_unavailable(s, "explain");
  append_text_card(s, info(s.call, s.call.sentence_text, s.sentence_action_specifics));
}

// Also reached by verbs that `determine_action` turned into "perform". The executor gets the views
// themselves and can add to them; no card is appended here. Its outcome is read in order: fallback
// action, answer, neither.
void perform(State& s) {
  const auto& run = installed_action_executors().perform;
  if (!run) return executor_unavailable(s, "perform");
  const PerformOutcome outcome = run(s.call, s.SRO_sentence_schemas_for_one_sentence, s.sentence_action_specifics,
                                     s.current.agentic_action_answered_deterministically_first, *s.views);
  if (outcome.fallback_action) {
    // Changes the word that `execute_other_actions` is still testing: a fallback to "play" or
    // "goal_seeking" runs in the same call, while the tests for words such as "chart" are already
    // past.
    s.sentence_action_to_execute = outcome.fallback_action;
    // Set from the outcome, so a fallback may count as answered or not; confidence and method keep
    // their former values.
    s.sentence_ask_successfully_answered = outcome.has_answer;
  } else if (outcome.has_answer) {
    s.sentence_ask_successfully_answered = true;
    s.answer_confidence = outcome.answer_confidence;
    s.answering_method = outcome.answering_method;
  } else {
    s.why_not_answered = "no stored plan or tool chain answered the 'perform' ask";
  }
}

// "play" hands the objects to the info executor only when commands are
// executed: a parse-only call plays nothing.
void play(State& s) {
  if (!s.call.execute_pn_commands) return;
  const auto& info = installed_action_executors().info;
  if (!info) return executor_unavailable(s, "play");
  std::string command = "play ";
  const auto& objects = s.current.SVO_sub_sentences_structures_for_the_main_sub_sentence;
  // Only the first sub-sentence supplies objects. Objects "a" and "b" give "play a,b"; with none,
  // the command stays "play " with its trailing blank.
  if (!objects.empty() && objects.front().objects) {
    bool first = true;
    for (const auto& object : *objects.front().objects) {
      command += (first ? "" : ",") + object;
      first = false;
    }
  }
  // Called before the render flag is tested, because playing is the effect wanted; the flag
  // decides only whether the returned message becomes a card.
  const std::string message = info(s.call, command, s.sentence_action_specifics);
  if (s.call.render_pn_commands_results) append_text_card(s, message);
}

void goal_seeking(State& s) {
  const auto& run = installed_action_executors().goal_seeking;
  if (!run) return executor_unavailable(s, "goal_seeking");
  // The result replaces the list for multiple sentences and leaves the single-sentence schemas as
  // they were. The answered flag is not touched here.
  s.SRO_sentence_schemas_for_multiple_sentences = run(s.call, s.SRO_sentence_schemas_for_one_sentence, s.sentence_action_specifics);
  const std::string rule(90, '_');
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, rule);
  hostkit::pn_log(1, "SRO_sentence_schemas_for_multiple_sentences:");
  hostkit::pn_log(1, std::to_string(s.SRO_sentence_schemas_for_multiple_sentences.size()) + " sentence schema lists");
  hostkit::pn_log(1, rule);
  hostkit::pn_log(1, "");
}

}  // namespace

// The lambda reads the action word afresh at each test, since perform may change it, so the order
// of the tests matters. An unset action equals none of the words and runs nothing.
void execute_other_actions(State& s) {
  const auto is = [&](const char* word) { return s.sentence_action_to_execute == word; };
  if (is("edit")) run_query_action(s, "editable-table", false, false);
  if (is("import")) import(s);
  if (is("export")) run_query_action(s, "csvexport", false, false);
  // Chart, card and summarize run the same plain table query as each other; the action word stays
  // in the state to tell them apart.
  if (is("chart")) run_query_action(s, "table", false, false);
  if (is("card")) run_query_action(s, "table", false, false);
  if (is("summarize")) run_query_action(s, "table", false, false);
  // The one query here that asks for relations.
  if (is("decompose")) run_query_action(s, "table", false, true);
  if (is("explain")) explain(s);
  if (is("perform")) perform(s);
  if (is("play")) play(s);
  if (is("goal_seeking")) goal_seeking(s);
}

}  // namespace native_step
}  // namespace zembrota::ask_answerer
