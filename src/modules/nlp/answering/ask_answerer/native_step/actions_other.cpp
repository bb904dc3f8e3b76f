// Stage 4 of the native step, second part: the actions after "vorodov" in the
// same loop body, each an independent test of the action word in force:
// "edit", "import", "export", "chart", "card", "summarize", "decompose",
// "explain", "perform", "play" and "goal_seeking".
#include <algorithm>
#include <functional>
#include <mutex>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/content_html.h"
#include "modules/nlp/answering/action_executor/goal_seeking_action.h"
#include "modules/nlp/answering/action_executor/import_action.h"
#include "modules/nlp/answering/action_executor/info_action.h"
#include "modules/nlp/answering/ask_answerer/card_fields.h"
#include "modules/nlp/answering/ask_answerer/native_step/state.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"
#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::ask_answerer {
namespace {

namespace sqb = sro_query_builder;

std::mutex executors_mutex;

// The page the executors write on; a call without one writes nowhere.
const hostkit::View& page_of(const NativeStepCall& call) {
  static const hostkit::View nowhere;
  return call.self ? *call.self : nowhere;
}

std::string info_executor(const NativeStepCall& call, const std::string& command, const std::vector<std::string>&,
                          const std::vector<std::string>& objects) {
  return action_executor::execute_info_type_commands(
      page_of(call), command, objects, call.database.schema_entity_types, call.database.schema_relations,
      call.database.schema_entity_attributes, call.synonyms_df,
      {.sentence_executable_command_type = call.database.sentence_executable_command_type,
       .execute_pn_commands = call.execute_pn_commands,
       // An explanation by the chat LLM is the LLM methods' answer, stamped
       // as theirs: the native road answers from the data schema only.
       .ask_llm = false});
}

// The native road's query conversion, started from the goal's elements and
// with fresh copies of the chat's delimit sub-sentences each time.
action_executor::GoalConversion goal_conversion(const NativeStepCall& call, const std::vector<std::string>& goal_phrases) {
  return [&call, goal_phrases](SvoList& parts, const SchemaList& start_with) {
    sqb::QueryDriverOptions driver;
    const hostkit::Value& language = call.entity->get("nl_sentence_language");
    driver.locale = language.is_text() ? language.as_text() : call.locale;
    driver.sentence_text = call.sentence_text;
    driver.sentence_executable_command_type = call.database.sentence_executable_command_type;
    driver.SRO_sentence_schema_for_one_sentence_to_start_this_sentence_with = start_with;
    if (call.SVO_sub_sentences_structures_to_append_to_sentences)
      for (const auto& part : *call.SVO_sub_sentences_structures_to_append_to_sentences)
        driver.SVO_sub_sentences_structures_to_append_to_this_sentence.push_back(part.my_copy());
    driver.sentence_action_to_execute = "goal_seeking";
    compat::PyValue::Items specifics;
    for (const auto& phrase : goal_phrases) specifics.push_back(compat::PyValue::str(phrase));
    driver.sentence_action_specifics = compat::PyValue::list(std::move(specifics));
    driver.DbConnector_entity = call.database.DbConnector_entity;
    auto converted = sqb::parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence(
        call.self, call.entity, parts, call.database.schema_entity_types, call.database.schema_entity_attributes,
        call.database.schema_relations, call.synonyms_df, driver);
    return std::pair{std::move(converted.SRO_sentence_schemas), std::move(converted.DbConnector_entity_element)};
  };
}

GoalSeekingOutcome goal_seeking_executor(const NativeStepCall& call, const SchemaList&,
                                         const std::vector<std::string>& goal_phrases) {
  static const SvoList none;
  auto found = action_executor::execute_goal_seeking_type_commands(
      page_of(call), *call.entity,
      call.SVO_sub_sentences_structures_in_a_sentence ? *call.SVO_sub_sentences_structures_in_a_sentence : none,
      call.sentence_doc_as_html, goal_phrases,
      {.sentence_text = call.sentence_text,
       .convert = goal_conversion(call, goal_phrases),
       .execute_pn_commands = call.execute_pn_commands,
       .ROZ_UraveDozoViza = call.ROZ_UraveDozoViza,
       .DF_DataLake = call.DF_DataLake,
       .SVO_structure_sequence = call.SVO_structure_sequence});
  return {.schema_lists = std::move(found.schema_lists),
          .answered = found.answered,
          .why_not_answered = found.why_not_answered,
          .sentence_doc_as_html = found.sentence_doc_as_html,
          .found = std::move(found.found)};
}

ActionExecutors& executors_slot() {
  static ActionExecutors executors{.info = info_executor, .goal_seeking = goal_seeking_executor};
  return executors;
}

}  // namespace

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

void import(State& s) {
  const hostkit::Value& limit = s.call.entity->get("row_limit");
  auto result = action_executor::execute_import_type_commands(
      *s.call.self, *s.call.entity, *s.sentence_action_to_execute, s.call.sentence_text, s.sentence_doc_as_html,
      {.action_specifics = s.sentence_action_specifics,
       .execute_pn_commands = s.call.execute_pn_commands,
       .results_row_limit = limit.is_int() ? limit.as_int() : 100,
       .ROZ_UraveDozoViza = s.pool,
       .DF_DataLake = s.lake});
  s.sentence_doc_as_html = result.sentence_doc_as_html;
}

// A card that says why the action was not carried out; it stays on the page
// when the cascade drops the cards of an unanswered record.
void add_refusal_card(State& s, const std::string& reason) {
  result_views::pn_append_view_content(
      *s.views, {.sentence_ask_text = card_ask_text(*s.call.entity, s.call.sentence_text),
                 .element_to_render_as_view = "<p class=\"pn-insert-not-done\">" + compat::html_escape(hostkit::_(reason)) + "</p>",
                 .maximum_columns_per_row = maximum_chart_columns(*s.call.entity)});
  s.cards_kept_when_unanswered.push_back(s.views->size() - 1);
}

// A card of the records a goal search found for one entity type.
void add_found_card(State& s, const std::string& type_name, const Frame& rows) {
  result_views::pn_append_view_content(
      *s.views, {.sentence_ask_text = card_ask_text(*s.call.entity, s.call.sentence_text),
                 .element_to_render_as_view =
                     "<h6>" + compat::html_escape(hostkit::_(type_name)) + "</h6>" + result_views::pn_pretty_df(rows),
                 .maximum_columns_per_row = maximum_chart_columns(*s.call.entity)});
}

// A card with an executor's text (nothing for an empty text).
void append_text_card(State& s, const std::string& text) {
  if (text.empty()) return;
  result_views::pn_append_view_content(
      *s.views, {.sentence_ask_text = card_ask_text(*s.call.entity, s.call.sentence_text),
                 .element_to_render_as_view = action_executor::pn_reformat_content_as_html(compat::PyValue::str(text)),
                 .maximum_columns_per_row = maximum_chart_columns(*s.call.entity)});
}

// The object terms of the sentence's main sub-sentence.
std::vector<std::string> main_objects(const State& s) {
  const auto& main = s.current.SVO_sub_sentences_structures_for_the_main_sub_sentence;
  if (main.empty() || !main.front().objects) return {};
  return {main.front().objects->begin(), main.front().objects->end()};
}

// The entity types the sentence schemas read the ask as about: their
// subjects', then their objects' types.
std::vector<std::string> schema_entity_types_asked(const State& s) {
  std::vector<std::string> names;
  // The lists nest (one inner list per sub-sentence).
  std::function<void(const sro_query_builder::ElementList&)> take = [&](const sro_query_builder::ElementList& elements) {
    for (const auto& element : elements) {
      if (const auto* inner = element.items()) {
        take(*inner);
      } else if (const auto* type = element.entity_type();
                 type && !type->schema_entity_type_name.empty() &&
                 std::find(names.begin(), names.end(), type->schema_entity_type_name) == names.end()) {
        names.push_back(type->schema_entity_type_name);
      }
    }
  };
  for (const auto& schema : s.SRO_sentence_schemas_for_one_sentence)
    if (schema.sentence_schema_subjects) take(*schema.sentence_schema_subjects);
  for (const auto& schema : s.SRO_sentence_schemas_for_one_sentence)
    if (schema.sentence_schema_objects) take(*schema.sentence_schema_objects);
  return names;
}

void explain(State& s) {
  if (!s.call.execute_pn_commands || !s.call.render_pn_commands_results) return;
  const auto& info = installed_action_executors().info;
  if (!info) return executor_unavailable(s, "explain");
  const DatabaseInUse& db = s.call.database;
  std::string text = info(s.call, s.call.sentence_text, s.sentence_action_specifics, main_objects(s));
  std::vector<std::string> explained =
      action_executor::entity_types_named_by(main_objects(s), db.schema_entity_types, db.schema_relations, s.call.synonyms_df);
  if (explained.empty()) {
    // The object terms name no entity type, but the sentence schemas read
    // the ask as about one ("explica los clientes": the parser's subject).
    explained = schema_entity_types_asked(s);
    for (const auto& name : explained)
      action_executor::write_entity_type_description(page_of(s.call), name, db.schema_entity_types,
                                                     db.schema_entity_attributes, db.schema_relations);
    if (!explained.empty()) text = action_executor::entity_type_info_text(explained.back());
  }
  if (text.empty() || text == action_executor::kNoInfoFound) {
    s.why_not_answered = "nothing in the data schema matched what the ask wants explained";
    s.action_unavailable = true;
    return;
  }
  append_text_card(s, text);
  // What the page showed, for a reader without the page (the terminal).
  for (const auto& name : explained)
    s.entity_type_descriptions.push_back(action_executor::describe_entity_type_in_schema(
        name, db.schema_entity_types, db.schema_entity_attributes, db.schema_relations));
}

void perform(State& s) {
  const auto& run = installed_action_executors().perform;
  if (!run) return executor_unavailable(s, "perform");
  const PerformOutcome outcome = run(s.call, s.SRO_sentence_schemas_for_one_sentence, s.sentence_action_specifics,
                                     s.current.agentic_action_answered_deterministically_first, *s.views);
  if (!outcome.has_answer) s.plan_failure = outcome.plan_failure;
  if (outcome.fallback_action) {
    s.sentence_action_to_execute = outcome.fallback_action;
    s.sentence_ask_successfully_answered = outcome.has_answer;
    // Handed on: the plan's failure is what the trail says of the native road.
    if (!outcome.has_answer && outcome.why_not_answered) s.why_not_answered = outcome.why_not_answered;
  } else if (outcome.has_answer) {
    s.sentence_ask_successfully_answered = true;
    s.answer_confidence = outcome.answer_confidence;
    s.answering_method = outcome.answering_method;
  } else {
    // Nothing answered and nothing else is to: the sentence is not answered
    // (a plan run that did nothing is no answer).
    s.why_not_answered = outcome.why_not_answered.value_or("no stored plan or tool chain answered the 'perform' ask");
    s.action_unavailable = true;
  }
}

// "play" hands the objects to the info executor only when commands are
// executed: a parse-only call plays nothing.
void play(State& s) {
  if (!s.call.execute_pn_commands) return;
  const auto& info = installed_action_executors().info;
  if (!info) return executor_unavailable(s, "play");
  std::string command = "play ";
  const std::vector<std::string> objects = main_objects(s);
  for (std::size_t i = 0; i < objects.size(); ++i) command += (i ? "," : "") + objects[i];
  const std::string message = info(s.call, command, s.sentence_action_specifics, objects);
  if (s.call.render_pn_commands_results) append_text_card(s, message);
  // Nothing plays here: the card says so, and that answers nothing.
  s.why_not_answered = "songs cannot be played here";
  s.action_unavailable = true;
}

void goal_seeking(State& s) {
  const auto& run = installed_action_executors().goal_seeking;
  if (!run) return executor_unavailable(s, "goal_seeking");
  GoalSeekingOutcome outcome = run(s.call, s.SRO_sentence_schemas_for_one_sentence, s.sentence_action_specifics);
  s.SRO_sentence_schemas_for_multiple_sentences = std::move(outcome.schema_lists);
  if (outcome.sentence_doc_as_html) s.sentence_doc_as_html = *outcome.sentence_doc_as_html;
  if (!outcome.answered) {
    // Not answered: said on the page and to the cascade, nothing recorded.
    s.why_not_answered = outcome.why_not_answered.value_or("goal seeking found nothing to show");
    s.action_unavailable = true;
    if (s.call.render_pn_commands_results) add_refusal_card(s, *s.why_not_answered);
  } else if (s.call.render_pn_commands_results) {
    // The records found, one card per entity type searched.
    for (const auto& [type_name, rows] : outcome.found)
      if (rows.rows() > 0) add_found_card(s, type_name, rows);
  }
  const std::string rule(90, '_');
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, rule);
  hostkit::pn_log(1, "SRO_sentence_schemas_for_multiple_sentences:");
  hostkit::pn_log(1, std::to_string(s.SRO_sentence_schemas_for_multiple_sentences.size()) + " sentence schema lists");
  hostkit::pn_log(1, rule);
  hostkit::pn_log(1, "");
}

}  // namespace

void execute_other_actions(State& s) {
  const auto is = [&](const char* word) { return s.sentence_action_to_execute == word; };
  if (is("edit")) run_query_action(s, "editable-table", false, false);
  if (is("import")) import(s);
  if (is("export")) run_query_action(s, "csvexport", false, false);
  if (is("chart")) run_query_action(s, "table", false, false);
  if (is("card")) run_query_action(s, "table", false, false);
  if (is("summarize")) run_query_action(s, "table", false, false);
  if (is("decompose")) run_query_action(s, "table", false, true);
  if (is("explain")) explain(s);
  if (is("perform")) perform(s);
  if (is("play")) play(s);
  if (is("goal_seeking")) goal_seeking(s);
}

}  // namespace native_step
}  // namespace zembrota::ask_answerer
