/*
 * Answers a sentence from a stored answer or a deterministic run, and turns the outcome into
 * cards, a stored record and a PerformResult. Control enters at execute_perform_type_commands,
 * which tries the replay first; a replayed answer ends the call there. Otherwise the schemas'
 * literal values, the asked actions and the tools go to the planner one action at a time. Every
 * pass overwrites the shared result, so it describes the last action while the cards add up.
 * Fallback and recording follow the loop, since both depend on the final has_answer.
 */
#include "modules/nlp/answering/action_executor/perform_action.h"

#include <algorithm>
#include <sstream>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/agent_answer.h"
#include "modules/nlp/answering/action_executor/agent_steps.h"
#include "modules/nlp/answering/action_executor/content_html.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/native_road/colloquial_lexicon/texts.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/native_road/svo_reader/intent.h"
#include "modules/nlp/native_road/svo_reader/stored_answers.h"
#include "modules/nlp/nlp_agentic_logic/agent_toolset/toolset_entry.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/attempt_log.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/baselines.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/final_answer.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::action_executor {
namespace {

using json = nlohmann::ordered_json;
using compat::PyValue;
namespace cl = confidence_ledger;
namespace sqb = sro_query_builder;

// The parentheses matter: with braces, {84, '_'} would be read as a list of two characters instead
// of 84 underscores.
const std::string kPerformLogSeparator(84, '_');

// Splits on whitespace, so repeated, leading or trailing blanks yield no empty words, and a blank
// text yields an empty vector. obtain_attribute_values_from_modifiers tests for that empty case.
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The attribute's modifiers flattened by one level, as texts.
std::vector<std::string> flat_modifiers(const sqb::ModifierListPtr& modifiers) {
  std::vector<std::string> out;
  // An attribute without a modifier list counts as one with no modifiers, so callers need no null
  // check of their own.
  if (!modifiers) return out;
  for (const auto& item : *modifiers) {
    if (item.is_group()) {
      for (auto& w : sqb::modifier_words(item.group())) out.push_back(std::move(w));
    } else {
      // A word held as something other than text is converted, not dropped, so a number used as a
      // modifier can still become an attribute value.
      out.push_back(item.word().is_text() ? item.word().as_text() : item.word().to_text());
    }
  }
  return out;
}

// Returns raw pointers obtained from the schemas' elements, so the schemas must outlive the result
// and stay unchanged while it is used. Schemas without an attribute list are passed over.
std::vector<const sqb::schema_attribute_class*> attributes_of(const std::vector<sqb::SRO_sentence_schema_class>& schemas) {
  std::vector<const sqb::schema_attribute_class*> out;
  for (const auto& schema : schemas) {
    if (!schema.sentence_schema_attributes) continue;
    for (const auto& element : *schema.sentence_schema_attributes) {
      if (const auto* inner = element.items()) {
        // Lists are opened one level deep: [a, [b, c]] gives a, b, c in that order. An inner
        // element that holds no attribute itself contributes nothing.
        for (const auto& e : *inner)
          if (const auto* a = e.attribute()) out.push_back(a);
      } else if (const auto* a = element.attribute()) {
        out.push_back(a);
      }
    }
  }
  return out;
}

// The first 60 entity type names of the schema, as a list text.
std::string available_entity_types(const Frame& schema_entity_types) {
  // Stays empty when the frame has no ENTITY_TYPE_NAME column; the text serves a log line, so a
  // missing column must not stop the caller.
  PyValue::Items names;
  if (schema_entity_types.has_column("ENTITY_TYPE_NAME"))
    for (const auto& name : schema_entity_types.column("ENTITY_TYPE_NAME")) {
      if (names.size() == 60) break;
      names.push_back(name.is_text() ? PyValue::str(name.as_text()) : PyValue::str(name.to_text()));
    }
  return compat::py_str(PyValue::list(std::move(names)));
}

// Prefers the lexicon's rewording of the text and keeps the text as given when the lexicon offers
// none.
std::string deterministic_text(const std::string& text) {
  return colloquial_lexicon::text_for_deterministic_methods(text).value_or(text);
}

// Builds the records that drive the planner loop, one per schema in schema order, each with the
// schema's own sentence text and specifics. The action is JSON null where the schema sets none.
// The intent is worked out once for the whole sentence and repeated in each record.
json asked_actions(const PerformCall& call, const std::string& sentence_text, const std::string& intent_text) {
  json out = json::array();
  for (const auto& schema : call.schemas)
    out.push_back({{"sentence_text", deterministic_text(schema.nl_sentence_text.value_or(""))},
                   {"sentence_action_to_execute", schema.sentence_action_to_execute ? json(*schema.sentence_action_to_execute) : json()},
                   {"action_specifics", compat::to_json(schema.sentence_action_specifics)},
                   {"intent_text", intent_text}});
  // Without schemas the call itself supplies the one record, so the result is never empty and the
  // loop in execute_perform_type_commands runs at least once. That loop is what fills the answer,
  // its method and its content.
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
  // The same opening tag is tested again where execute_perform_type_commands picks answer_text.
  // Change both together, or an answer would be treated as HTML in one place and as plain text in
  // the other.
  if (answer.starts_with("<div class=\"formatted-result\">")) return answer;
  return pn_reformat_content_as_html(PyValue::str(answer));
}

// What the answer's last tool output says beyond its text: its success flag,
// citations and follow-ups, and the node it names as responding. A tool's
// output is any text; one that cannot be read leaves these empty rather than
// failing the answer.
struct AnswerExtras {
  PyValue success = PyValue::boolean(false);
  std::vector<std::string> citations;
  std::vector<std::string> follow_ups;
  std::optional<std::string> responding_node;
};

// Anything but a list or tuple gives no texts, even a single string. Items that are not strings
// are written out as text, so [1, "a"] gives "1" and "a".
std::vector<std::string> texts_of(const PyValue& list) {
  std::vector<std::string> out;
  if (list.kind() != PyValue::Kind::List && list.kind() != PyValue::Kind::Tuple) return out;
  for (const auto& item : list.items()) out.push_back(item.kind() == PyValue::Kind::Str ? item.as_str() : compat::py_str(item));
  return out;
}

// Reads the last tool output a second time, as if an agent had said it, to recover the fields that
// the plan's own answer does not carry.
AnswerExtras answer_extras(const plan_runner::DeterministicAnswer& a, const std::string& raw_final_output) {
  AnswerExtras out;
  // Set before any parsing, so an empty or unreadable output still leaves the run's own verdict as
  // the success flag.
  out.success = PyValue::boolean(a.has_answer);
  if (raw_final_output.empty()) return out;
  try {
    // The extractor works on agent messages, so the raw output is wrapped as a single AI message
    // for it.
    const AgentAnswer extracted = extract_results_from_langgraph_agent_messages(
        {provider_catalog::ChatMessage::ai(raw_final_output)}, PyValue::str(raw_final_output));
    // Both sides must agree: a tool that reports failure turns an answered run into an
    // unsuccessful one, but a tool that reports success cannot make up for a run without an
    // answer.
    out.success = PyValue::boolean(a.has_answer && compat::truthy(extracted.agent_answer_success));
    out.citations = texts_of(extracted.answer_citations);
    out.follow_ups = texts_of(extracted.answer_follow_ups);
    // The answer may hold another kind of value than a PyValue, hence the get_if. A node is taken
    // only from a dict answer whose "responding_node" is a string; otherwise responding_node_text
    // falls back to its general sentence.
    if (const auto* value = std::get_if<PyValue>(&extracted.agent_answer); value && value->kind() == PyValue::Kind::Dict)
      if (const PyValue* node = value->find("responding_node"); node && node->kind() == PyValue::Kind::Str)
        out.responding_node = node->as_str();
  } catch (const std::exception&) {
  }
  return out;
}

// Turns a node name into a readable title before translating it: "sales_report_node" becomes
// "Sales Report Node". The translation is therefore looked up by the title, not by the raw node
// name.
std::string responding_node_text(const std::optional<std::string>& node) {
  if (!node) return hostkit::_("This answer was provided by the Deterministic Planner and Executor:");
  std::string text = *node;
  std::replace(text.begin(), text.end(), '_', ' ');
  return hostkit::_(py_text::title(text));
}

PyValue text_list(const std::vector<std::string>& texts) {
  PyValue::Items items;
  for (const auto& t : texts) items.push_back(PyValue::str(t));
  return PyValue::list(std::move(items));
}

// Builds the card's supporting part: a table of labelled rows in the order they are added here,
// then the run's logs, then its steps. Labels are translated inside the row helper, so callers
// pass the untranslated text.
std::string support_html(const plan_runner::DeterministicAnswer& a, const std::string& method, double confidence,
                         const std::optional<json>& savings, const AnswerExtras& extras) {
  std::vector<std::pair<PyValue, PyValue>> rows;
  const auto row = [&](const std::string& label, PyValue value) {
    rows.emplace_back(PyValue::str(hostkit::_(label)), std::move(value));
  };
  // Dereferences savings without a check, so it may be called only inside the if (savings) block
  // below. A missing key shows as 0.
  const auto saved = [&](const char* key) {
    const auto it = savings->find(key);
    return PyValue::integer(it == savings->end() ? 0 : plan_ledger::token_count(*it));
  };
  row("Answer Success", extras.success);
  row("Answer Confidence", PyValue::str(percent_text(confidence)));
  row("Answering Method", PyValue::str(hostkit::_(method)));
  row("Answering Method Type", PyValue::str(hostkit::_(cl::METHOD_TYPE_DETERMINISTIC)));
  row("Plan", PyValue::str(a.plan_name.value_or("")));
  // Without savings the four token rows are left out altogether, so the reader can tell "nothing
  // to compare with" from a saving of 0.
  if (savings) {
    row("Input Tokens Consumed", PyValue::integer(0));
    row("Output Tokens Consumed", PyValue::integer(0));
    row("Input Tokens Saved", saved("saved_input_tokens"));
    row("Output Tokens Saved", saved("saved_output_tokens"));
  }
  row("Answer Citations", text_list(extras.citations));
  row("Suggested Follow Ups", text_list(extras.follow_ups));
  row("Responding Node", PyValue::str(responding_node_text(extras.responding_node)));
  std::string html = "<h4>" + compat::html_escape(hostkit::_("Answer References")) + ":</h4><hr>" +
                     pn_reformat_content_as_html(PyValue::dict(std::move(rows))) + "<hr>";
  if (!a.execution_metadata.logs.empty()) html += pn_reformat_content_as_html(PyValue::str(a.execution_metadata.logs));
  // The steps are rendered in full before anything is appended, so an exception leaves html as it
  // was: the card loses its steps but keeps the table and the logs.
  try {
    html += parse_agent_results_steps_as_html(get_agent_intermediate_steps(a.messages));
  } catch (const std::exception&) {
  }
  return html;
}

// The output of the run's last tool, as it answered.
std::string final_step_result(const plan_runner::DeterministicAnswer& a) {
  // Searches from the end: with messages AI, tool A, tool B, AI the result is B's content. A run
  // without a tool message gives an empty string, on which answer_extras returns early.
  for (auto it = a.messages.rbegin(); it != a.messages.rend(); ++it)
    if (it->role == provider_catalog::ChatMessage::Role::Tool) return it->content;
  return "";
}

// The final step result as a value: its literal reading ("{'entity_id': 7}",
// "7"), else the text itself.
PyValue final_step_value(const std::string& raw_output) {
  try {
    return compat::literal_eval(raw_output);
  } catch (const std::exception&) {
    return PyValue::str(raw_output);
  }
}

bool is_tool_chain(const std::string& answering_method) { return answering_method == cl::METHOD_TOOL_CHAINER; }

// Used both to compute the savings and to stamp them on the stored answer, so the two name the
// same mode for a given method.
const char* execution_mode_of(const std::string& answering_method) {
  return is_tool_chain(answering_method) ? plan_ledger::EXECUTION_MODE_TOOL_CHAINER
                                         : plan_ledger::EXECUTION_MODE_FULL_DETERMINISTIC;
}

// The savings of one answer against the baseline of its own plan: a tool
// chain's from the chain's baseline (its estimate stored on the candidate the
// first time), a registered plan's from its registry entry. None when the
// answer names no plan or the plan carries nothing to read; reading a
// baseline never fails the answer.
std::optional<json> savings_of_plan(const std::optional<std::string>& plan_name, const std::string& answering_method) {
  if (!plan_name || plan_name->empty()) return std::nullopt;
  try {
    std::optional<json> plan;
    // The method decides where the baseline is looked up, so it must be the method of the very
    // answer that named the plan. A name absent from the registry leaves plan unset.
    if (is_tool_chain(answering_method)) {
      plan = plan_ledger::baseline_plan_for_tool_chain(*plan_name);
    } else {
      const json registry = plan_ledger::load_registry();
      if (registry.is_object() && registry.contains(*plan_name)) plan = registry.at(*plan_name);
    }
    // No plan, a JSON null and an empty object {} all count as having no baseline; any of them
    // ends here instead of reaching the computation.
    if (!plan || plan->is_null() || (plan->is_object() && plan->empty())) return std::nullopt;
    return plan_ledger::compute_execution_savings(*plan, execution_mode_of(answering_method));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Gives 0 both when there are no savings and when the key is missing. Code that must tell these
// apart has to look at the optional itself, which PerformResult also carries.
long long saved_tokens(const std::optional<json>& savings, const char* key) {
  if (!savings) return 0;
  const auto it = savings->find(key);
  return it == savings->end() ? 0 : plan_ledger::token_count(*it);
}

// Decides what happens to an unanswered sentence and logs the reason. The caller's flag wins over
// the settings. Otherwise agents need their own fallback setting, and the LLM setting counts only
// when both agent settings are off: with agents on, to_agents off and via_llm on, there is no
// fallback.
std::optional<std::string> fallback_for_unanswered(bool always_fall_back) {
  const auto config = data_substrate::pn_obtain_config();
  const bool agents = config->getboolean("nlp", "use_agentic_planner_and_deterministic_executor") ||
                      config->getboolean("nlp", "use_workflow_agent");
  const bool to_agents = config->getboolean("nlp", "fallback_from_deterministic_planner_and_executor_to_agentic");
  const bool via_llm = config->getboolean("nlp", "answer_asks_via_llm");
  std::string message;
  if (always_fall_back) message = "❌ No deterministic answer for this agentic action; answering it with the agents or the LLM.";
  else if (agents && to_agents) message = "❌ Falling back from Deterministic to Agentic answer.";
  else if (!agents && via_llm) message = "❌ Falling back from Deterministic to the direct LLM answer.";
  else return std::nullopt;
  hostkit::pn_log(1, kPerformLogSeparator);
  hostkit::pn_log(1, message, "YELLOW");
  hostkit::pn_log(1, kPerformLogSeparator);
  // The three cases differ only in the logged message; the action handed back is the same.
  return "agentic_action";
}

// Stores r's content as the sentence's answer and returns the new eid, or none when nothing was
// stored. It reads r as finished, so answer_dict, the method and the confidence must be set before
// the call.
std::optional<long long> record_answer(const PerformCall& call, const PerformResult& r,
                                       const plan_runner::DeterministicAnswer& a, const std::optional<json>& savings) {
  // A record that was never stored (an ask answered without keeping it) has
  // nothing to hold an answer.
  if (!call.entity || !call.entity->get("eid").is_int()) return std::nullopt;
  // Missing scores are printed as 1.0, the same default that execute_perform_type_commands uses
  // for the combined value. Keep the two in step, or the printed terms would not add up to the
  // printed result.
  hostkit::pn_log(1,
                  fmt::format("  🎯 Confidence: (plan_match={:.2f} + execution={:.2f}) / 2 x input_parameters_match={:.2f} = {:.2f}",
                              a.plan_match_confidence.value_or(1.0), a.execution_confidence.value_or(1.0),
                              a.input_parameters_match_score.value_or(1.0), r.answer_confidence),
                  "CYAN");
  const hostkit::Value& language = call.entity->get("nl_sentence_language");
  PyValue::Items specifics;
  for (const auto& s : call.action_specifics) specifics.push_back(PyValue::str(s));
  // Stored under the sentence's own action: a reload replays this answer, it
  // does not run a query.
  const auto stored = sqb::insert_nl_answer_and_associate_connector(
      call.self, *call.entity, call.sentence_text, language.is_text() ? language.as_text() : call.locale,
      {.action_to_execute = call.action_to_execute,
       .action_specifics = PyValue::list(std::move(specifics)),
       .nl_answer_content_json = compat::json_dumps(r.answer_dict),
       .answer_confidence = r.answer_confidence,
       .answering_method_type = std::string(cl::METHOD_TYPE_DETERMINISTIC),
       .answering_method = r.answering_method});
  // Without an integer eid there is no record to attach savings to, so the stamping below is not
  // reached.
  if (!stored || !stored->get("eid").is_int()) return std::nullopt;
  const long long eid = stored->get("eid").as_int();
  // No model was called: the answer consumed no tokens, and saved what its
  // own plan's baseline says a fully agentic run would have spent.
  if (a.plan_name && !a.plan_name->empty() && savings) {
    // The answer is already stored at this point. A failure to stamp its savings is therefore
    // logged and the eid still returned.
    try {
      plan_ledger::stamp_nlanswer_savings(eid, {.plan_name = a.plan_name,
                                                .execution_mode = execution_mode_of(r.answering_method),
                                                .savings = *savings,
                                                .consumed_input_tokens = 0,
                                                .consumed_output_tokens = 0});
    } catch (const std::exception& e) {
      hostkit::pn_log(1, std::string("⚠️ Savings stamping skipped: ") + e.what(), "YELLOW");
    }
  }
  return eid;
}

// Gives the card a heading only when it adds something. If the record's sentence is "A and B" and
// this call handles "A", the heading is "A"; if the call handles the whole sentence, it is empty.
std::string sentence_ask_text(const PerformCall& call) {
  // The conditional may yield a temporary; binding it to a const reference keeps it alive until
  // the function returns.
  const hostkit::Value& whole = call.entity ? call.entity->get("nl_sentence") : hostkit::Value();
  return whole.is_text() && whole.as_text() == call.sentence_text ? "" : call.sentence_text;
}

// The result always holds a value: the record's own column count, or 2 when there is no record or
// the count is not an integer.
std::optional<std::int64_t> maximum_columns(const PerformCall& call) {
  const hostkit::Value& columns = call.entity ? call.entity->get("maximum_chart_columns") : hostkit::Value();
  return columns.is_int() ? std::optional<std::int64_t>(columns.as_int()) : 2;
}

// A missing key, a JSON null and a value of another type all give none. Cards can thus show no
// figure at all, where a 0 would claim a measured one.
std::optional<double> number_at(const json& mapping, const char* key) {
  const auto it = mapping.find(key);
  if (it == mapping.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

// What the lookup of a stored answer of this sentence text found.
enum class StoredAnswer {
  None,        // none (or reuse is off): the plan path answers and records
  Replayed,    // found and shown again: nothing else runs
  Unloadable,  // found, but its content does not load: the plan path answers,
               // and nothing is recorded (the sentence has its answer already)
};

// The stored answer of this sentence text, replayed when the settings allow
// reuse: only an answer that holds its content (no query to run again).
StoredAnswer replay_stored_answer(const PerformCall& call, PerformResult& r) {
  if (!call.entity) return StoredAnswer::None;
  if (!data_substrate::pn_obtain_config()->getboolean("nlp", "use_db_query_in_nlp_if_available")) return StoredAnswer::None;
  const std::optional<hostkit::Record> stored = svo_reader::obtain_existing_db_query_for_sentence(call.self, *call.entity,
                                                                                                 call.sentence_text);
  if (!stored) return StoredAnswer::None;
  const hostkit::Value& query = stored->get("db_query_string");
  // A stored answer that comes with a query would need that query run again, so it is not
  // replayed. A blank query string counts as no query.
  if (query.is_text() && !py_text::strip(query.as_text()).empty()) return StoredAnswer::None;
  auto [content, loaded] = extract_answer_from_NLAnswer(stored);
  // This is the last way out without a replay, and r is first written after it. The caller can
  // therefore go on with an untouched result.
  if (!loaded || !content.is_object()) return StoredAnswer::Unloadable;
  const hostkit::Value& eid = stored->get("eid");
  // Clears the figures saved within the content, so the card shows figures only from
  // stored_figures. Setting them to null also creates the keys, which the merge below requires: it
  // fills only keys that the content already has.
  for (const char* key : {"answer_confidence", "saved_input_tokens", "saved_output_tokens", "consumed_input_tokens",
                          "consumed_output_tokens"})
    content[key] = nullptr;
  if (call.stored_figures && eid.is_int()) {
    const json figures = call.stored_figures(eid.as_int());
    for (auto it = figures.begin(); it != figures.end(); ++it)
      if (content.contains(it.key())) content[it.key()] = it.value();
    // Read straight from the figures, because the merge above would pass over this key if the
    // content lacks it.
    if (figures.contains("answering_method") && figures["answering_method"].is_string())
      r.answering_method = figures["answering_method"].get<std::string>();
  }
  if (r.answering_method.empty()) r.answering_method = cl::METHOD_DETERMINISTIC_PLAN;
  r.has_answer = true;
  r.replayed = true;
  r.nlanswer_eid = eid.is_int() ? std::optional<long long>(eid.as_int()) : std::nullopt;
  // The result's plain numbers turn an absent figure into 0, while the card below reads the
  // content again and receives none for the same figure.
  r.answer_confidence = number_at(content, "answer_confidence").value_or(0.0);
  r.saved_input_tokens = static_cast<long long>(number_at(content, "saved_input_tokens").value_or(0.0));
  r.saved_output_tokens = static_cast<long long>(number_at(content, "saved_output_tokens").value_or(0.0));
  // Copied out before content is moved into r.answer_dict. After that move the card has to read
  // from r.answer_dict.
  const std::string view = content.value("answer_view_content", std::string());
  r.answer_text = view;
  r.answer_dict = std::move(content);
  hostkit::pn_log(1, "Reusing the stored NLAnswer " + eid.to_text() + " for: " + call.sentence_text, "GREEN");
  if (call.render_pn_commands_results && call.views)
    result_views::pn_append_view_content(
        *call.views, {.sentence_ask_text = sentence_ask_text(call),
                      .element_to_render_as_view = view,
                      .element_support_content = r.answer_dict.value("steps_view_content", std::string()),
                      .maximum_columns_per_row = maximum_columns(call),
                      .answer_confidence = number_at(r.answer_dict, "answer_confidence"),
                      .saved_input_tokens = number_at(r.answer_dict, "saved_input_tokens"),
                      .saved_output_tokens = number_at(r.answer_dict, "saved_output_tokens"),
                      .consumed_input_tokens = number_at(r.answer_dict, "consumed_input_tokens"),
                      .consumed_output_tokens = number_at(r.answer_dict, "consumed_output_tokens")});
  return StoredAnswer::Replayed;
}

// The citation and follow-up blocks that close the answer's content (each
// item escaped: it is a tool's text).
std::string closing_blocks(const AnswerExtras& extras) {
  // An empty list adds nothing, not even its heading, so an answer without citations and
  // follow-ups keeps its content unchanged.
  std::string out;
  const auto block = [&](const char* heading, const std::vector<std::string>& items) {
    if (items.empty()) return;
    out += "<h5>" + compat::html_escape(hostkit::_(heading)) + "</h5>";
    for (const auto& item : items) out += "<li>" + compat::html_escape(item) + "</li>";
  };
  block("Answer Citations", extras.citations);
  block("Suggested Follow Ups", extras.follow_ups);
  return out;
}

}  // namespace

std::vector<std::string> obtain_attribute_values_from_modifiers(const std::vector<std::string>& schema_attribute_modifiers,
                                                                const std::string& locale,
                                                                const std::shared_ptr<const Frame>& synonyms_df) {
  std::vector<std::string> values;
  for (const auto& modifier : schema_attribute_modifiers) {
    // Splits the modifier into keywords and other words. If "greater" is a comparison keyword of
    // the locale, "greater than 5" is dropped whole, the 5 included, while a modifier with no such
    // keyword passes.
    const auto found = sqb::identify_keywords(
        locale, modifier, {.include_keyword_types = {"comparison_operand", "conjunction_operand"}, .synonyms_df = synonyms_df});
    const std::vector<std::string> words = words_of(modifier);
    // A word counts as a value only if it appears in exactly the same form among the non-keywords.
    // The emptiness test is needed because all_of is true for an empty range, which would let a
    // blank modifier through as a value.
    const bool all_values = !words.empty() && std::all_of(words.begin(), words.end(), [&](const std::string& w) {
      return std::find(found.non_keywords.begin(), found.non_keywords.end(), w) != found.non_keywords.end();
    });
    if (all_values) values.push_back(modifier);
  }
  return values;
}

json perform_attribute_values(const std::vector<sqb::SRO_sentence_schema_class>& schemas, const std::string& locale,
                              const std::shared_ptr<const Frame>& synonyms_df,
                              const std::shared_ptr<const Frame>& schema_entity_types,
                              const std::string& sentence_executable_command_type) {
  json values = json::array();
  for (const auto* a : attributes_of(schemas)) {
    // The name and subject identify the attribute in the record, so one lacking either is logged
    // and skipped while the others go on.
    if (a->schema_attribute_name.empty() || a->schema_attribute_subject_name.empty()) {
      hostkit::pn_log(1, {"Skipping unresolved schema attribute (no schema name/subject) in perform-type command:", a->str()});
      continue;
    }
    // Without a frame of entity types this check does not apply and the subject is accepted as it
    // stands.
    if (schema_entity_types &&
        sqb::obtain_entity_type_metadata(hostkit::Value(a->schema_attribute_subject_name), *schema_entity_types).empty()) {
      hostkit::pn_log(1, {"Skipping schema attribute whose subject is not in schema_entity_types:", a->schema_attribute_subject_name,
                          "| available entity types:", available_entity_types(*schema_entity_types),
                          "| executable_command_type:", sentence_executable_command_type});
      continue;
    }
    json record = json::object();
    record["schema_attribute_name"] = a->schema_attribute_name;
    record["schema_attribute_var_name"] = a->schema_attribute_var_name;
    record["schema_attribute_label"] = a->schema_attribute_label;
    record["schema_attribute_subject_name"] = a->schema_attribute_subject_name;
    // May be an empty array: an attribute whose modifiers are all keywords still gets a record,
    // just without values.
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
  PerformResult r;
  // Runs before the tools are built, so a replay avoids that work. The outcome is kept because it
  // also decides at the end whether a new answer may be recorded.
  const StoredAnswer stored = replay_stored_answer(call, r);
  if (stored == StoredAnswer::Replayed) return r;
  // Tools supplied by the caller come first, even when the deterministic methods are off. Next
  // comes the empty set for the switched-off case, and only then is the toolset built.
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
  const json attributes_values = perform_attribute_values(call.schemas, call.locale, call.synonyms_df, call.schema_entity_types,
                                                          call.sentence_executable_command_type);
  // Filed under the sentence as it was asked, not under the reworded text computed next.
  cl::remember_sentence_parameters(call.sentence_text, std::vector<json>(attributes_values.begin(), attributes_values.end()));
  // The planner and the intent reading get this reworded text, while cards and the stored record
  // keep call.sentence_text.
  const std::string text = deterministic_text(call.sentence_text);
  const std::string intent = svo_reader::identify_sentence_intent_text(
      text, call.action_to_execute, call.locale,
      {.synonyms_df = call.synonyms_df, .action_keywords = sro_query_builder::action_keywords_of_text});
  AnswerExtras extras;
  std::optional<json> savings;  // the last asked action's, against its own plan
  for (const json& asked : asked_actions(call, text, intent)) {
    plan_runner::DeterministicAnswer a =
        plan_runner::answer_ask_using_deterministic_planner_and_executor(text, asked, attributes_values, tools, call.entity);
    r.has_answer = a.has_answer;
    // Unlike the other fields, this one survives a later action that names no plan: after plan "A"
    // and then none, plan_name is still "A" while savings is empty.
    if (a.plan_name && !a.plan_name->empty()) r.plan_name = a.plan_name;
    r.answering_method = a.answering_method.value_or(cl::METHOD_DETERMINISTIC_PLAN);
    // A score that was not reported counts as 1.0 and so does not lower the result. By the formula
    // that record_answer logs, a plan match of 0.8 with the other two missing gives (0.8 + 1.0) /
    // 2 x 1.0 = 0.90.
    r.answer_confidence = cl::compute_combined_confidence(a.plan_match_confidence.value_or(1.0),
                                                          a.execution_confidence.value_or(1.0),
                                                          a.input_parameters_match_score.value_or(1.0));
    const std::string raw_output = final_step_result(a);
    extras = answer_extras(a, raw_output);
    // Each action saves against its own plan: an action that names none
    // saved nothing, whatever an earlier one ran.
    savings = savings_of_plan(a.plan_name, r.answering_method);
    r.saved_input_tokens = saved_tokens(savings, "saved_input_tokens");
    r.saved_output_tokens = saved_tokens(savings, "saved_output_tokens");
    r.savings = savings;
    // A tool result that names a record shows that record's primary view
    // under the answer.
    const std::string html = render_enriched_agent_answer(call.self, call.entity, answer_html(a.answer),
                                                          final_step_value(raw_output));
    const std::string support = support_html(a, r.answering_method, r.answer_confidence, savings, extras);
    // An answer already rendered as HTML is no use as plain text, so the text is taken from the
    // tool's raw output instead.
    r.answer_text = a.answer.starts_with("<div class=\"formatted-result\">") ? plan_runner::unwrapped_tool_answer(raw_output)
                                                                              : a.answer;
    // record_answer stores this object as JSON, and replay_stored_answer reads the first two keys
    // by name. Renaming one would leave answers stored earlier with an empty view or empty steps.
    r.answer_dict = {{"answer_view_content", html}, {"steps_view_content", support}, {"final_step_result", raw_output}};
    if (call.render_pn_commands_results && call.views)
      result_views::pn_append_view_content(
          *call.views, {.sentence_ask_text = sentence_ask_text(call),
                        .element_to_render_as_view = html,
                        .element_support_content = support,
                        .maximum_columns_per_row = maximum_columns(call),
                        .answer_confidence = r.answer_confidence,
                        .saved_input_tokens = static_cast<double>(r.saved_input_tokens),
                        .saved_output_tokens = static_cast<double>(r.saved_output_tokens),
                        .consumed_input_tokens = 0,
                        .consumed_output_tokens = 0});
    // Moved last, since the lines above still read a. From here on the answer is reached through
    // r.answer, which the recording step uses.
    r.answer = std::move(a);
  }
  // The last action's citations and follow-ups close the recorded content
  // (the cards were appended before).
  r.answer_dict["answer_view_content"] = r.answer_dict.value("answer_view_content", std::string()) + closing_blocks(extras);
  if (!r.has_answer) r.fallback_action = fallback_for_unanswered(call.always_fall_back_to_agentic_action);
  // Only an answer is recorded: a run that answered nothing must not come
  // back later as this sentence's answer. A sentence whose stored answer was
  // found keeps that one, even when it could not be shown.
  if (r.has_answer && r.answer && stored == StoredAnswer::None)
    r.nlanswer_eid = record_answer(call, r, *r.answer, savings);
  return r;
}

}  // namespace zembrota::action_executor
