// The fallback methods of the cascade, in their order: the native-syntax
// suggestion (its card comes last), table analysis of the chat's datasets,
// then the agents, else the direct LLM answer, else the card saying that no
// tools are configured (or, for a "perform" plan that failed, the plan's own
// failure text). A method that is not available here is recorded as
// such and the next one in the order is tried.

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/card_front.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/ask_answerer/card_fields.h"
#include "modules/nlp/answering/ask_answerer/cascade_detail.h"
#include "modules/nlp/answering/ask_answerer/decline_card.h"
#include "modules/nlp/answering/ask_answerer/native_tool.h"
#include "modules/nlp/answering/ask_answerer/stored_figures.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/answer_lookups.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_answerer::cascade_detail {
namespace {

namespace cl = confidence_ledger;
using hostkit::_;

using similarity_core::text::has_letter_or_digit;

// Does not look at the render option itself; both methods that call it return earlier when results
// are not rendered.
void append_answer_card(Call& c, const AnswerDict& d, const std::string& front) {
  result_views::pn_append_view_content(c.views, answer_mapping_card(c.entity, c.user_text, front, d));
}

// The schema and command type come from the database in use at this point of the call, so a switch
// made by an earlier step is seen by the fallbacks. The text is the user's wording, not the
// reworded one. Pointers borrow from the call, so the request is good only while the call lasts.
FallbackRequest request_of(const Call& c) {
  return {.self = &c.self,
          .entity = &c.entity,
          .sentence_text = c.user_text,
          .SVO_sub_sentences_structures_in_a_sentence = &c.SVO_sub_sentences_structures_in_a_sentence,
          .schema_entity_types = c.database.schema_entity_types,
          .schema_entity_attributes = c.database.schema_entity_attributes,
          .schema_relations = c.database.schema_relations,
          .synonyms_df = c.synonyms_df,
          .sentence_executable_command_type = c.database.sentence_executable_command_type,
          .ROZ_UraveDozoViza = c.options.ROZ_UraveDozoViza,
          .agent_tools = c.options.agent_tools,
          .execute_pn_commands = c.options.execute_pn_commands,
          .locale = hostkit::get_request_locale()};
}

// A sentence whose eid is not an integer cannot have answers looked up, so it counts as having
// none. Records that are not sentences never qualify.
bool sentence_without_answers(const Call& c) {
  if (!sro_query_builder::entity_is_nlsentence(c.entity)) return false;
  const hostkit::Value& eid = c.entity.get("eid");
  return !eid.is_int() || cl::get_nlanswer_eids_for_nlsentence(eid).empty();
}

// Gets a rephrasing and records the try, but shows nothing; run_fallback_methods adds the card.
// Every failure ends as no value, so the methods after it still run.
std::optional<std::string> native_syntax_alternative(Call& c) {
  const char* name = "native_syntax_alternative";
  if (!sentence_without_answers(c) || c.user_text.empty()) {
    c.attempt({.method = name, .why = "the sentence has answers already, or is no stored sentence"});
    return std::nullopt;
  }
  if (!c.methods.native_syntax_alternative) {
    c.attempt({.method = name, .outcome = AttemptOutcome::Unavailable, .why = c.methods.native_syntax_alternative_unavailable});
    return std::nullopt;
  }
  try {
    auto alternative = c.methods.native_syntax_alternative(request_of(c));
    // A run without a result still counts as run, with the reason saying that nothing came back.
    c.attempt({.method = name, .outcome = AttemptOutcome::Ran, .why = alternative ? "" : "no alternative came back"});
    return alternative;
  } catch (const MethodUnavailable& e) {
    c.attempt({.method = name, .outcome = AttemptOutcome::Unavailable, .why = e.what()});
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"Ask Suggester: could not generate a native-syntax alternative.", e.what()});
    c.attempt({.method = name, .outcome = AttemptOutcome::Failed, .why = e.what()});
  }
  return std::nullopt;
}

void table_analysis(Call& c, bool enabled) {
  const char* name = cl::METHOD_PANDASAI;
  // An unanswered sentence opens the gate unless its action is "agentic_action"; a call with no
  // action compares unequal to that text, so it passes too. With
  // "from_prior_conversation_responses_action" the gate is open even if the sentence is already
  // answered.
  const bool gate = (!c.answered && c.action != "agentic_action") || c.action == "from_prior_conversation_responses_action";
  // The checks run one after another and the first that fails is the one recorded, so the trail
  // holds a single reason for this method.
  if (!gate) return c.attempt({.method = name, .why = "the sentence is answered, or asks for the agents"});
  if (!enabled) return c.attempt({.method = name, .why = "[nlp] answer_asks_via_pandasai is off"});
  if (!c.options.ROZ_UraveDozoViza || c.options.ROZ_UraveDozoViza->empty())
    return c.attempt({.method = name, .why = "the chat has no datasets"});
  if (similarity_core::text::strip(c.user_text).empty()) return c.attempt({.method = name, .why = "the sentence is blank"});
  if (!c.methods.table_analysis)
    return c.attempt({.method = name, .outcome = AttemptOutcome::Unavailable, .why = c.methods.table_analysis_unavailable});
  TableAnalysisOutcome outcome;
  // Only unavailability is handled here. Any other exception climbs to run_fallback_methods, which
  // records it, and the agents and the direct LLM are then not tried.
  try {
    outcome = c.methods.table_analysis(request_of(c));
  } catch (const MethodUnavailable& e) {
    return c.attempt({.method = name, .outcome = AttemptOutcome::Unavailable, .why = e.what()});
  }
  // This is an assignment, so the outcome of this run replaces the earlier flag. It also steers
  // the next step: a success here keeps the agents and the direct LLM from running unless the
  // action is "agentic_action".
  c.answered = outcome.success;
  c.attempt({.method = name, .outcome = AttemptOutcome::Ran, .answered = outcome.success,
             .confidence = answer_figure(outcome.answer_dict, "answer_confidence")});
  // A failed run leaves no card, as a later method or the no-tools card may still speak to the
  // user.
  if (!outcome.success || !c.options.render_pn_commands_results) return;
  // A mapping without this key throws, and the exception is recorded by run_fallback_methods. An
  // array gives one card for each non-empty string: ["<p>a</p>", "", 3] gives one card, since the
  // blank and the number are passed over.
  const auto& view = outcome.answer_dict.at("answer_view_content");
  if (view.is_array()) {
    for (const auto& element : view)
      if (element.is_string() && !element.get<std::string>().empty()) append_answer_card(c, outcome.answer_dict, element.get<std::string>());
  } else if (view.is_string() && !view.get<std::string>().empty()) {
    append_answer_card(c, outcome.answer_dict, view.get<std::string>());
  }
}

// Runs one of the answering methods that end the cascade; false when it is
// not available here (the next one in the order is tried).
bool run_final_method(Call& c, const char* name, const std::function<AnswerDict(const FallbackRequest&)>& method,
                      const std::string& unavailable) {
  // Returning false means that the method did not run, which is different from running without an
  // answer.
  if (!method) {
    c.attempt({.method = name, .outcome = AttemptOutcome::Unavailable, .why = unavailable});
    return false;
  }
  AnswerDict answer;
  try {
    answer = method(request_of(c));
  } catch (const MethodUnavailable& e) {
    c.attempt({.method = name, .outcome = AttemptOutcome::Unavailable, .why = e.what()});
    return false;
  }
  // A confidence of 0.4 counts as answered; 0 or a missing figure does not.
  const auto confidence = answer_figure(answer, "answer_confidence");
  // A method that reports no confidence, or none above 0, did not answer (its
  // card says why: a failed model call, a run without an answer).
  MethodAttempt attempt{.method = name, .outcome = AttemptOutcome::Ran, .answered = confidence && *confidence > 0,
                        .confidence = confidence};
  // The attempt keeps the general name it was tried under, and the more exact name the method
  // stored is added beside it.
  if (const auto stored = answer.find(kAnsweringMethodKey); stored != answer.end() && stored->is_string())
    attempt.answering_method = stored->get<std::string>();
  // Taken before the attempt is moved into the trail on the next line.
  const bool declined = !attempt.answered;
  c.attempt(std::move(attempt));
  // True is returned even for a declined answer, so no further method is tried after one that ran.
  if (!c.options.render_pn_commands_results) return true;
  // A method that found nothing says so beneath why the ask was not understood.
  std::string front = answer.at("answer_view_content").get<std::string>();
  if (declined)
    front = decline_card_front(c.result.unused_words, c.user_text, front, c.database.schema_entity_types, c.database.schema_entity_attributes);
  append_answer_card(c, answer, front);
  return true;
}

// Tries the agents, then the direct LLM, and falls back to a card with the reason when neither
// ran.
void agents_llm_or_no_tools(Call& c, bool agents_enabled, bool llm_enabled) {
  // The mirror of the table analysis gate: "agentic_action" gets in even when the sentence is
  // answered, and "from_prior_conversation_responses_action" is kept out unless it was answered by
  // table analysis or not, since that action belongs to the datasets.
  const bool gate = (!c.answered && c.action != "from_prior_conversation_responses_action") || c.action == "agentic_action";
  if (!gate || c.user_text.empty() || !has_letter_or_digit(c.user_text)) {
    c.attempt({.method = "agents", .why = gate ? "the sentence holds no letter or digit" : "the sentence is answered"});
    return;
  }
  bool done = false;
  // Inside an agent's tool call the agents are skipped, which stops an agent from starting agents
  // again through its own tool. The direct LLM can still answer in that case.
  if (!agents_enabled)
    c.attempt({.method = "agents", .why = "[nlp] use_agentic_planner_and_deterministic_executor and use_workflow_agent are off"});
  else if (_inside_agentic_tool_call_var().get())
    c.attempt({.method = "agents", .why = "the cascade runs inside an agent's tool call"});
  else
    done = run_final_method(c, "agents", c.methods.agents, c.methods.agents_unavailable);
  // An agents run that declined also sets `done`, so the direct LLM steps in only when the agents
  // could not run or were skipped.
  if (!done) {
    if (!llm_enabled)
      c.attempt({.method = cl::METHOD_DIRECT_LLM, .why = "[nlp] answer_asks_via_llm is off"});
    else
      done = run_final_method(c, cl::METHOD_DIRECT_LLM, c.methods.direct_llm, c.methods.direct_llm_unavailable);
  }
  if (done) return;
  // A "perform" plan that failed says why itself: that, not the lack of
  // tools, is what the user must hear.
  const std::optional<std::string>& plan_failure = c.result.plan_failure;
  // The plan's failure text goes into HTML and may hold markup characters, so it is escaped; the
  // built-in text is translated instead.
  const std::string reason = plan_failure ? compat::html_escape(*plan_failure) : _(kNoToolsConfiguredText);
  const std::string front =
      c.view_content + action_executor::compose_view_content_for_nl_sentence(c.user_text) + "<br>" +
      decline_card_front(c.result.unused_words, c.user_text, reason, c.database.schema_entity_types, c.database.schema_entity_attributes) +
      "<br>";
  // The trail gets the plain reason, neither escaped nor translated, and gets it even when no card
  // is rendered.
  c.attempt({.method = "no_tools", .outcome = AttemptOutcome::Ran, .why = plan_failure.value_or(kNoToolsConfiguredText)});
  if (c.options.render_pn_commands_results)
    result_views::pn_append_view_content(c.views, {.sentence_ask_text = c.card_ask_text(),
                                                   .element_to_render_as_view = front,
                                                   .maximum_columns_per_row = c.maximum_chart_columns()});
}

// The answer a fallback method stored for the sentence since `before` (the
// newest), which keeps the rephrasing offered under it for the replayed page.
void keep_alternative_with_stored_answer(const Call& c, const cl::AnswerIds& before, const std::string& alternative) {
  const hostkit::Value& eid = c.entity.get("eid");
  if (!eid.is_int()) return;
  // If the sentence had answers 10 and 12 before and now has 10, 12, 14 and 15, then 15 is chosen:
  // the highest eid that was not there before.
  std::optional<long long> newest;
  for (const auto answer : cl::get_nlanswer_eids_for_nlsentence(eid))
    if (!before.count(answer) && (!newest || answer > *newest)) newest = answer;
  // No new answer was stored, so there is nothing to attach the rephrasing to.
  if (!newest) return;
  // Keeping the rephrasing is an extra for later page views, so a failure is logged and does not
  // disturb the answer.
  try {
    set_stored_content_key(*newest, kNativeSyntaxAlternativeKey, alternative);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"The native-syntax rephrasing could not be kept with the stored answer:", e.what()});
  }
}

}  // namespace

// The rephrasing is fetched first although its card comes last. It is offered only for a sentence
// without answers, and the methods below may store one, after which the check would turn it down.
void run_fallback_methods(Call& c) {
  const std::optional<std::string> alternative = native_syntax_alternative(c);
  const bool offered = alternative && !alternative->empty();
  // Must be taken before the methods run, since the answer they store is found by comparing
  // against this set. The lookup is skipped when there is no rephrasing to keep.
  const cl::AnswerIds answers_before =
      offered && c.entity.get("eid").is_int() ? cl::get_nlanswer_eids_for_nlsentence(c.entity.get("eid")) : cl::AnswerIds{};
  // The configuration is read inside the try as well, so a failure to read it ends up in the trail
  // like a failing method.
  try {
    const auto config = data_substrate::pn_obtain_config();
    const bool pandasai = config->getboolean("nlp", "answer_asks_via_pandasai");
    const bool planner = config->getboolean("nlp", "use_agentic_planner_and_deterministic_executor");
    const bool workflow = config->getboolean("nlp", "use_workflow_agent");
    const bool llm = config->getboolean("nlp", "answer_asks_via_llm");
    table_analysis(c, pandasai);
    // Comes after table analysis because its gate reads the answered flag set there. Either of the
    // two agent settings is enough to enable the agents.
    agents_llm_or_no_tools(c, planner || workflow, llm);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "An error has occurred in parse_and_execute_actions_for_a_sentence_via_PN, delegate responding the ask.");
    hostkit::pn_log(1, e.what());
    c.attempt({.method = "fallbacks", .outcome = AttemptOutcome::Failed, .why = e.what()});
  }
  // Stands outside the try, so the rephrasing is still offered when a method above threw.
  if (offered) {
    result_views::pn_append_view_content(
        c.views, native_syntax_alternative_card(c.entity, *alternative, c.methods.render_native_syntax_alternative));
    keep_alternative_with_stored_answer(c, answers_before, *alternative);
  }
}

}  // namespace zembrota::ask_answerer::cascade_detail
