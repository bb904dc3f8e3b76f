/*
 * Answers a "perform" sentence with the deterministic planner and executor.
 * execute_perform_type_commands gathers the tools and the attribute values found in the schemas,
 * runs the planner for each asked action, and turns each run into answer HTML, support HTML and a
 * confidence. After the loop, the result either names a fallback action, if the configuration
 * allows one, or is stored as an answer with its savings stamped. The helpers pass everything
 * through PerformCall, PerformResult and the run's DeterministicAnswer, and keep no state of their
 * own between calls.
 */
#include "modules/nlp/nlp_chat_logic/action_executor/perform_action.h"

#include <algorithm>
#include <sstream>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/agent_toolset/toolset_entry.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/attempt_log.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/final_answer.h"
#include "modules/nlp/nlp_chat_logic/action_executor/content_html.h"
#include "modules/nlp/nlp_chat_logic/colloquial_lexicon/texts.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/answers.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/keywords.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/sro_metadata.h"
#include "modules/nlp/nlp_chat_logic/svo_reader/intent.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::action_executor {
namespace {

using json = nlohmann::ordered_json;
using compat::PyValue;
namespace cl = confidence_ledger;
namespace sqb = sro_query_builder;

const std::string kSeparator(84, '_');

// Splits at any run of whitespace, so a blank text gives no words;
// obtain_attribute_values_from_modifiers relies on that to recognise a blank modifier.
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The attribute's modifiers flattened by one level, as texts.
std::vector<std::string> flat_modifiers(const sqb::ModifierListPtr& modifiers) {
  std::vector<std::string> out;
  if (!modifiers) return out;
  for (const auto& item : *modifiers) {
    if (item.is_group()) {
      for (auto& w : sqb::modifier_words(item.group())) out.push_back(std::move(w));
    } else {
      // A word that is not stored as text is converted, so callers can treat the whole list as
      // strings.
      out.push_back(item.word().is_text() ? item.word().as_text() : item.word().to_text());
    }
  }
  return out;
}

// Returns pointers into `schemas`, valid only while that vector lives unchanged. Attributes nested
// one level down in a group are included in order; elements that hold neither a group nor an
// attribute are passed over.
std::vector<const sqb::schema_attribute_class*> attributes_of(const std::vector<sqb::SRO_sentence_schema_class>& schemas) {
  std::vector<const sqb::schema_attribute_class*> out;
  for (const auto& schema : schemas) {
    if (!schema.sentence_schema_attributes) continue;
    for (const auto& element : *schema.sentence_schema_attributes) {
      if (const auto* inner = element.items()) {
        for (const auto& e : *inner)
          if (const auto* a = e.attribute()) out.push_back(a);
      } else if (const auto* a = element.attribute()) {
        out.push_back(a);
      }
    }
  }
  return out;
}

// When the lexicon returns nothing, the text is used as it came.
std::string deterministic_text(const std::string& text) {
  return colloquial_lexicon::text_for_deterministic_methods(text).value_or(text);
}

// Makes one request per schema, each with that schema's own sentence text and action, and null for
// an action it lacks. The intent text is the same in all of them.
json asked_actions(const PerformCall& call, const std::string& sentence_text, const std::string& intent_text) {
  json out = json::array();
  for (const auto& schema : call.schemas)
    out.push_back({{"sentence_text", deterministic_text(schema.nl_sentence_text.value_or(""))},
                   {"sentence_action_to_execute", schema.sentence_action_to_execute ? json(*schema.sentence_action_to_execute) : json()},
                   {"action_specifics", compat::to_json(schema.sentence_action_specifics)},
                   {"intent_text", intent_text}});
  // Without schemas the call's own action stands in, so the list has at least one entry and the
  // caller's loop runs at least once. `sentence_text` is used as it is, because the caller has
  // already passed it through deterministic_text.
  if (out.empty())
    out.push_back({{"sentence_text", sentence_text},
                   {"sentence_action_to_execute", call.action_to_execute},
                   {"action_specifics", call.action_specifics},
                   {"intent_text", intent_text}});
  return out;
}

std::string percent_text(double confidence) {
  return fmt::format("{:.0f}%", compat::round_half_even(confidence * 100.0));
}

// The answer's text as HTML: the run's own rendering, else the text escaped.
std::string answer_html(const std::string& answer) {
  // execute_perform_type_commands tests for the same prefix when it picks the plain answer text,
  // so the two must change together.
  if (answer.starts_with("<div class=\"formatted-result\">")) return answer;
  return pn_reformat_content_as_html(PyValue::str(answer));
}

// Builds the reference table shown beside the answer, followed by the run's logs if there are any.
// Both token counts are the constant 0, matching what record_answer stamps.
std::string support_html(const plan_runner::DeterministicAnswer& a, const std::string& method, double confidence) {
  const auto row = [](const std::string& label, PyValue value) { return std::pair{PyValue::str(hostkit::_(label)), std::move(value)}; };
  std::string node = a.responding_node;
  // A node name like "tool_runner" is shown as "Tool Runner": underscores become blanks here, and
  // title casing follows in the last row.
  std::replace(node.begin(), node.end(), '_', ' ');
  const PyValue rows = PyValue::dict({
      row("Answer Success", PyValue::boolean(a.has_answer)),
      row("Answer Confidence", PyValue::str(percent_text(confidence))),
      row("Answering Method", PyValue::str(method)),
      row("Answering Method Type", PyValue::str(cl::METHOD_TYPE_DETERMINISTIC)),
      row("Plan", PyValue::str(a.plan_name.value_or(""))),
      row("Input Tokens Consumed", PyValue::integer(0)),
      row("Output Tokens Consumed", PyValue::integer(0)),
      row("Responding Node", PyValue::str(py_text::title(node))),
  });
  std::string html = "<h4>" + compat::html_escape(hostkit::_("Answer References")) + ":</h4><hr>" +
                     pn_reformat_content_as_html(rows) + "<hr>";
  if (!a.execution_metadata.logs.empty()) html += pn_reformat_content_as_html(PyValue::str(a.execution_metadata.logs));
  return html;
}

// The output of the run's last tool, as it answered.
std::string final_step_result(const plan_runner::DeterministicAnswer& a) {
  // Walks backwards so the first tool message met is the latest one. A run that called no tool
  // gives an empty text.
  for (auto it = a.messages.rbegin(); it != a.messages.rend(); ++it)
    if (it->role == provider_catalog::ChatMessage::Role::Tool) return it->content;
  return "";
}

// Decides whether an unanswered sentence goes on to another action. All three accepted cases
// return the same action name and differ only in the logged message; no value means the sentence
// stays unanswered.
std::optional<std::string> fallback_for_unanswered(bool always_fall_back) {
  const auto config = data_substrate::pn_obtain_config();
  const bool agents = config->getboolean("nlp", "use_agentic_planner_and_deterministic_executor") ||
                      config->getboolean("nlp", "use_workflow_agent");
  const bool to_agents = config->getboolean("nlp", "fallback_from_deterministic_planner_and_executor_to_agentic");
  const bool via_llm = config->getboolean("nlp", "answer_asks_via_llm");
  std::string message;
  // The forced case is tested first and ignores the configuration. After it, the agents take
  // precedence over the direct LLM: with agents on but their fallback switch off the result is
  // none, even if "answer_asks_via_llm" is on.
  if (always_fall_back) message = "❌ No deterministic answer for this agentic action; answering it with the agents or the LLM.";
  else if (agents && to_agents) message = "❌ Falling back from Deterministic to Agentic answer.";
  else if (!agents && via_llm) message = "❌ Falling back from Deterministic to the direct LLM answer.";
  else return std::nullopt;
  hostkit::pn_log(1, kSeparator);
  hostkit::pn_log(1, message, "YELLOW");
  hostkit::pn_log(1, kSeparator);
  return "agentic_action";
}

std::optional<long long> record_answer(const PerformCall& call, const PerformResult& r,
                                       const plan_runner::DeterministicAnswer& a) {
  // A record that was never stored (an ask answered without keeping it) has
  // nothing to hold an answer.
  if (!call.entity || !call.entity->get("eid").is_int()) return std::nullopt;
  // Missing scores count as 1.0, the same defaults execute_perform_type_commands uses for the
  // combined confidence; if they differed, the logged terms would not account for the logged
  // result. With 0.90, 0.70 and 0.50 the formula reads (0.90 + 0.70) / 2 x 0.50 = 0.40.
  hostkit::pn_log(1,
                  fmt::format("  🎯 Confidence: (plan_match={:.2f} + execution={:.2f}) / 2 x input_parameters_match={:.2f} = {:.2f}",
                              a.plan_match_confidence.value_or(1.0), a.execution_confidence.value_or(1.0),
                              a.input_parameters_match_score.value_or(1.0), r.answer_confidence),
                  "CYAN");
  // The sentence's own language wins; the call's locale is used only when the record holds no text
  // there.
  const hostkit::Value& language = call.entity->get("nl_sentence_language");
  const auto stored = sqb::insert_nl_answer_and_associate_connector(
      call.self, *call.entity, call.sentence_text, language.is_text() ? language.as_text() : call.locale,
      {.nl_answer_content_json = compat::json_dumps(r.answer_dict),
       .answer_confidence = r.answer_confidence,
       .answering_method_type = std::string(cl::METHOD_TYPE_DETERMINISTIC),
       .answering_method = r.answering_method});
  // Without a stored record and its integer eid there is nothing to stamp savings on, so the
  // caller gets no eid.
  if (!stored || !stored->get("eid").is_int()) return std::nullopt;
  const long long eid = stored->get("eid").as_int();
  // No model was called: the answer consumed no tokens. Its savings against
  // the plan's baseline are stamped by the savings ledger.
  plan_ledger::stamp_nlanswer_savings(
      eid, {.plan_name = r.plan_name,
            .execution_mode = r.answering_method == cl::METHOD_TOOL_CHAINER ? plan_ledger::EXECUTION_MODE_TOOL_CHAINER
                                                                            : plan_ledger::EXECUTION_MODE_FULL_DETERMINISTIC,
            .consumed_input_tokens = 0,
            .consumed_output_tokens = 0});
  return eid;
}

}  // namespace

// Keeps a modifier only if none of its words was taken as a comparison or conjunction keyword. A
// modifier is kept or dropped whole: if "than" counts as a comparison operand, "more than 5"
// yields no value, not "5".
std::vector<std::string> obtain_attribute_values_from_modifiers(const std::vector<std::string>& schema_attribute_modifiers,
                                                                const std::string& locale,
                                                                const std::shared_ptr<const Frame>& synonyms_df) {
  std::vector<std::string> values;
  for (const auto& modifier : schema_attribute_modifiers) {
    const auto found = sqb::identify_keywords(
        locale, modifier, {.include_keyword_types = {"comparison_operand", "conjunction_operand"}, .synonyms_df = synonyms_df});
    const std::vector<std::string> words = words_of(modifier);
    // The emptiness test is needed because all_of is true for an empty range, which would let a
    // blank modifier through as a value.
    const bool all_values = !words.empty() && std::all_of(words.begin(), words.end(), [&](const std::string& w) {
      return std::find(found.non_keywords.begin(), found.non_keywords.end(), w) != found.non_keywords.end();
    });
    if (all_values) values.push_back(modifier);
  }
  return values;
}

// Turns each usable schema attribute into a record of its names and the values its modifiers
// carry. Unusable attributes are logged and left out, so the result can be shorter than the
// attribute list, or empty.
json perform_attribute_values(const std::vector<sqb::SRO_sentence_schema_class>& schemas, const std::string& locale,
                              const std::shared_ptr<const Frame>& synonyms_df,
                              const std::shared_ptr<const Frame>& schema_entity_types,
                              const std::string& sentence_executable_command_type) {
  json values = json::array();
  for (const auto* a : attributes_of(schemas)) {
    if (a->schema_attribute_name.empty() || a->schema_attribute_subject_name.empty()) {
      hostkit::pn_log(1, {"Skipping unresolved schema attribute (no schema name/subject) in perform-type command:", a->str()});
      continue;
    }
    // The subject is checked only when a table of entity types was handed in; a null pointer lets
    // every named subject pass.
    if (schema_entity_types &&
        sqb::obtain_entity_type_metadata(hostkit::Value(a->schema_attribute_subject_name), *schema_entity_types).empty()) {
      hostkit::pn_log(1, {"Skipping schema attribute whose subject is not in schema_entity_types:", a->schema_attribute_subject_name,
                          "| executable_command_type:", sentence_executable_command_type});
      continue;
    }
    json record = json::object();
    record["schema_attribute_name"] = a->schema_attribute_name;
    record["schema_attribute_var_name"] = a->schema_attribute_var_name;
    record["schema_attribute_label"] = a->schema_attribute_label;
    record["schema_attribute_subject_name"] = a->schema_attribute_subject_name;
    // The value is an array even for one modifier, and an empty array when no modifier qualifies,
    // so the attribute still appears in the result.
    record["schema_attribute_value"] =
        obtain_attribute_values_from_modifiers(flat_modifiers(a->schema_attribute_modifiers), locale, synonyms_df);
    values.push_back(std::move(record));
  }
  return values;
}

PerformResult execute_perform_type_commands(const PerformCall& call) {
  // With the deterministic methods switched off nothing runs a tool: the
  // toolset (whose discovery rewrites the tools registry) is not built.
  const bool deterministic_on =
      data_substrate::pn_obtain_config()->getboolean("nlp", "answer_asks_via_deterministic_plan_and_execution");
  // Tools handed in by the caller win, even with the deterministic methods switched off. Otherwise
  // the list is empty when they are off and built from the call's schema data when they are on.
  const agent_tool::AgentTools tools =
      call.agent_tools ? *call.agent_tools
      : !deterministic_on ? agent_tool::AgentTools{}
                       : agent_toolset::create_pn_agent_tools(
                             call.self, {.schema_entity_types = call.schema_entity_types,
                                         .schema_entity_attributes = call.schema_entity_attributes,
                                         .schema_relations = call.schema_relations,
                                         .synonyms_df = call.synonyms_df,
                                         .sentence_executable_command_type = call.sentence_executable_command_type,
                                         .ROZ_UraveDozoViza = call.ROZ_UraveDozoViza,
                                         .entity = call.entity});
  // Computed once, before the loop, because every asked action shares the same attribute values.
  const json attributes_values = perform_attribute_values(call.schemas, call.locale, call.synonyms_df, call.schema_entity_types,
                                                          call.sentence_executable_command_type);
  // The values are filed under the sentence as it was asked, not under the rewritten text made on
  // the next line.
  cl::remember_sentence_parameters(call.sentence_text, std::vector<json>(attributes_values.begin(), attributes_values.end()));
  const std::string text = deterministic_text(call.sentence_text);
  const std::string intent = svo_reader::identify_sentence_intent_text(text, call.action_to_execute, call.locale,
                                                                       {.synonyms_df = call.synonyms_df});
  PerformResult r;
  // There is no early exit: every action is run, and each round overwrites the flag, method,
  // confidence and texts in `r`. With two actions, `r` ends up with the second one's outcome,
  // while the views receive an entry for both.
  for (const json& asked : asked_actions(call, text, intent)) {
    plan_runner::DeterministicAnswer a =
        plan_runner::answer_ask_using_deterministic_planner_and_executor(text, asked, attributes_values, tools, call.entity);
    r.has_answer = a.has_answer;
    // A run without a plan name leaves the name already in `r` untouched.
    if (a.plan_name && !a.plan_name->empty()) r.plan_name = a.plan_name;
    r.answering_method = a.answering_method.value_or(cl::METHOD_DETERMINISTIC_PLAN);
    r.answer_confidence = cl::compute_combined_confidence(a.plan_match_confidence.value_or(1.0),
                                                          a.execution_confidence.value_or(1.0),
                                                          a.input_parameters_match_score.value_or(1.0));
    const std::string html = answer_html(a.answer);
    const std::string support = support_html(a, r.answering_method, r.answer_confidence);
    // For an answer already rendered as HTML, the plain text is taken from the last tool's raw
    // output instead, so answer_text does not carry the wrapper markup. Any other answer is used
    // as it stands.
    r.answer_text = a.answer.starts_with("<div class=\"formatted-result\">")
                        ? plan_runner::unwrapped_tool_answer(final_step_result(a))
                        : a.answer;
    r.answer_dict = {{"answer_view_content", html}, {"steps_view_content", support}, {"final_step_result", final_step_result(a)}};
    // Rendering needs both the flag and a view list; without either, the answer is still computed
    // and returned in answer_dict.
    if (call.render_pn_commands_results && call.views) {
      // Without an entity these references bind to empty temporary values, which live until the
      // end of the block.
      const hostkit::Value& whole = call.entity ? call.entity->get("nl_sentence") : hostkit::Value();
      const hostkit::Value& columns = call.entity ? call.entity->get("maximum_chart_columns") : hostkit::Value();
      // The sentence is passed on only when it is not the whole of the stored text. If the record
      // holds "A. B." and this call handles "A.", the view gets "A."; if the record holds just
      // "A.", it gets an empty text. A column limit that is not an integer becomes 2.
      result_views::pn_append_view_content(
          *call.views, {.sentence_ask_text = whole.is_text() && whole.as_text() == call.sentence_text ? "" : call.sentence_text,
                        .element_to_render_as_view = html,
                        .element_support_content = support,
                        .maximum_columns_per_row = columns.is_int() ? std::optional<std::int64_t>(columns.as_int()) : 2,
                        .answer_confidence = r.answer_confidence,
                        .saved_input_tokens = 0,
                        .saved_output_tokens = 0,
                        .consumed_input_tokens = 0,
                        .consumed_output_tokens = 0});
    }
    // The run is moved into the result last, since the HTML, support and step texts above are all
    // read from it.
    r.answer = std::move(a);
  }
  // Fallback and recording both depend on has_answer, so a result never carries a fallback action
  // together with a stored answer's eid.
  if (!r.has_answer) r.fallback_action = fallback_for_unanswered(call.always_fall_back_to_agentic_action);
  // Only an answer is recorded: a run that answered nothing must not come
  // back later as this sentence's answer.
  if (r.has_answer && r.answer) r.nlanswer_eid = record_answer(call, r, *r.answer);
  return r;
}

}  // namespace zembrota::action_executor
