/*
 * Answers an ask by finding a registered plan that matches it and walking that plan's graph of
 * nodes with the tools. The entry point at the end loads the registry, has
 * _prepare_deterministic_state choose a plan and bind its inputs, walks the graph and has
 * deterministic_answer_of_walk turn the outcome into an answer. When no plan matches, the ask goes
 * to the bound tool chainer if the configuration allows it, and otherwise no_answer supplies a
 * fallback text. The chainer entry is shared between threads and guarded by a mutex; the state of
 * a run stays local to its call.
 */
#include "modules/nlp/nlp_agentic_logic/plan_runner/deterministic_answer.h"

#include <mutex>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/attempt_log.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/final_answer.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/flat_executor.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/intent_text.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/parameter_binding.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_matching.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_record.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_registry.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/constants.h"

namespace zembrota::plan_runner {
namespace {

using json = nlohmann::ordered_json;
using provider_catalog::ChatMessage;

constexpr const char* kEntryName = "answer_ask_using_deterministic_planner_and_executor";
const std::string kSeparator(84, '_');

std::mutex chainer_mutex;
// Callers must hold chainer_mutex while they use the reference. The entry is empty until
// bind_tool_chainer fills it.
ToolChainerEntry& chainer_slot() {
  static ToolChainerEntry entry;
  return entry;
}

const char* role_name(ChatMessage::Role role) {
  switch (role) {
    case ChatMessage::Role::System: return "system";
    case ChatMessage::Role::Human: return "human";
    case ChatMessage::Role::AI: return "ai";
    case ChatMessage::Role::Tool: return "tool";
  }
  return "ai";
}

// The record of a road that ran no plan.
DeterministicAnswer no_answer(const std::string& logs) {
  // The user sees this one translated text whichever road led here; the reason goes into the
  // metadata's logs.
  const std::string fallback = hostkit::_(std::string(data_substrate::NLP_NO_ANSWER_FALLBACK));
  DeterministicAnswer out;
  out.messages.push_back(ChatMessage::ai(fallback));
  out.output = out.answer = fallback;
  out.responding_node = kEntryName;
  out.execution_metadata = {.method = kEntryName, .plan_length = 0, .logs = logs};
  return out;
}

// The tool names of a plan's nodes (nodes without a tool left out).
std::set<std::string> node_tools(const json& plan) { return plan.is_object() ? PlanView(plan).node_tools() : std::set<std::string>{}; }

// The parameter names of the plan's tools that literal binding may fill.
std::vector<std::string> plan_parameter_names(const json& plan, const agent_tool::AgentTools& agent_tools) {
  const std::set<std::string> plan_tools = node_tools(plan);
  const std::set<std::string>& ignored = IGNORED_PARAMS();
  std::set<std::string> names;
  std::vector<std::string> ordered;
  const auto add = [&](const std::string& name) {
    // The set drops repeats and the vector keeps the order of first sight: tools taking (id, date)
    // and (date, site) give id, date, site.
    if (!ignored.contains(name) && names.insert(name).second) ordered.push_back(name);
  };
  for (const auto& tool : agent_tools) {
    if (!tool || !plan_tools.contains(tool->name)) continue;
    const json declared = agent_tool::declared_args(*tool);
    // Declared arguments take precedence; the run signature is read only for a tool that declares
    // none.
    if (declared.is_object() && !declared.empty()) {
      for (const auto& [name, _] : declared.items()) add(name);
      continue;
    }
    for (const auto& parameter : agent_tool::run_signature(*tool)) add(parameter.name);
  }
  return ordered;
}

}  // namespace

json DeterministicAnswer::to_json() const {
  json out = json::object();
  json listed = json::array();
  for (const auto& m : messages) {
    json record = {{"role", role_name(m.role)}, {"content", m.content}};
    if (!m.tool_name.empty()) record["name"] = m.tool_name;
    if (!m.tool_calls.empty()) {
      json calls = json::array();
      for (const auto& call : m.tool_calls) calls.push_back({{"name", call.name}, {"args", call.args}, {"id", call.id}});
      record["tool_calls"] = std::move(calls);
    }
    listed.push_back(std::move(record));
  }
  out["messages"] = std::move(listed);
  out["output"] = output;
  out["answer"] = answer;
  out["has_answer"] = has_answer;
  out["responding_node"] = responding_node;
  // From here on an unset optional leaves its key out, so readers must test for the key rather
  // than expect a null.
  if (plan_name) out["plan_name"] = *plan_name;
  if (plan_match_confidence) out["plan_match_confidence"] = *plan_match_confidence;
  if (answering_method) out["answering_method"] = *answering_method;
  if (execution_confidence) out["execution_confidence"] = *execution_confidence;
  if (input_parameters_match_score) out["input_parameters_match_score"] = *input_parameters_match_score;
  out["execution_metadata"] = {{"method", execution_metadata.method},
                               {"plan_length", execution_metadata.plan_length},
                               {"logs", execution_metadata.logs}};
  if (error_state) out["error_state"] = *error_state;
  return out;
}

PlanRunState _prepare_deterministic_state(const std::string& user_query, const json& asked_action,
                                          const json& attributes_values, const json& plan_registry,
                                          const agent_tool::AgentTools& agent_tools) {
  PlanRunState state;
  const std::string query_text = extract_intent_text(user_query, asked_action);
  // Logged before the matching, so an ask that finds no plan still counts as an attempt at this
  // method.
  confidence_ledger::log_answering_method_attempt(confidence_ledger::METHOD_DETERMINISTIC_PLAN, query_text);
  const PlanMatch match = match_query_against_plan_names_and_descriptions(query_text, plan_registry);
  // An empty name is treated like no name. The state goes back without a plan_name, which is how
  // the caller learns that nothing matched.
  if (!match.plan_name || match.plan_name->empty()) {
    hostkit::pn_log(1, kSeparator);
    hostkit::pn_log(1, fmt::format("No matching plan found for \"{}\". Best Score: {:.2f}", query_text, match.best_plan_score),
                    "RED");
    hostkit::pn_log(1, kSeparator);
    return state;
  }
  state.plan_name = match.plan_name;
  // Accepts a score given as a percentage or as a fraction: 87.0 becomes 0.87, while 0.87 stays as
  // it is. Exactly 1.0 is read as full confidence, not as one percent.
  state.plan_match_confidence = match.best_plan_score > 1.0 ? match.best_plan_score / 100.0 : match.best_plan_score;
  const json& plan = plan_registry.at(*match.plan_name);
  // A matched plan without nodes is an error in the registry, so it throws instead of passing for
  // an ask without a match.
  if (!plan.contains("nodes")) throw std::invalid_argument("plan '" + *match.plan_name + "' has no \"nodes\"");
  // Only parameters that the plan's own tools take are open to binding, so attributes that concern
  // other tools do not end up among the inputs.
  const json bound = map_attributes_to_tool_parameters(attributes_values, plan_parameter_names(plan, agent_tools));
  for (const auto& [key, value] : bound.items()) state.initial_inputs[key] = value;
  hostkit::pn_log(1, kSeparator);
  hostkit::pn_log(1, "Performing plan " + *state.plan_name, "BLUE");
  hostkit::pn_log(1, "With Inputs: " + compat::py_str(state.initial_inputs), "BLUE");
  hostkit::pn_log(1, kSeparator);
  return state;
}

json plans_within_tools(const json& plan_registry, const agent_tool::AgentTools& agent_tools) {
  std::set<std::string> available;
  for (const auto& tool : agent_tools)
    if (tool) available.insert(tool->name);
  json kept = json::object();
  for (const auto& [name, plan] : plan_registry.items()) {
    // One missing tool drops the plan. A plan whose nodes name no tool has nothing to miss and is
    // kept.
    bool inside = true;
    for (const auto& tool : node_tools(plan)) inside = inside && available.contains(tool);
    if (inside) kept[name] = plan;
  }
  return kept;
}

void bind_tool_chainer(ToolChainerEntry entry) {
  std::lock_guard lock(chainer_mutex);
  chainer_slot() = std::move(entry);
}

DeterministicAnswer deterministic_answer_of_walk(const PlanWalkResult& walk, std::string final_answer,
                                                 const std::string& method, const std::string& responding_node) {
  DeterministicAnswer out;
  out.messages = walk.messages;
  out.responding_node = responding_node;
  out.execution_confidence = walk.execution_confidence;
  out.execution_metadata = {.method = method, .plan_length = walk.executed_plan.size(), .logs = walk.tool_outputs};
  out.has_answer = true;
  // An empty error text counts as no error, so the two checks below still apply to such a run.
  std::optional<std::string> failure = walk.error_state && !walk.error_state->empty() ? walk.error_state : std::nullopt;
  // A run that executed no step, or whose last step gave no output (skipped
  // for missing parameters at a node with paths, say), did nothing to answer
  // with: it is no answer either.
  if (!failure && walk.executed_plan.empty())
    failure = hostkit::_("This automated plan did not run any step. Please contact your administrator.");
  else if (!failure && !walk.last_step_answered)
    failure = hostkit::_("This automated plan ended on a step that gave no output. Please contact your administrator.");
  if (failure) {
    // A run that stopped on an error answers nothing: the user sees why, and
    // the next method gets its turn.
    out.error_state = failure;
    out.has_answer = false;
    out.execution_confidence = 0.0;
    // Replaces the extracted answer, so that the last message, output and answer all carry the
    // reason for the failure.
    final_answer = *failure;
  }
  out.messages.push_back(ChatMessage::ai(final_answer));
  // Copied before the next line moves the string away.
  out.output = final_answer;
  out.answer = std::move(final_answer);
  return out;
}

DeterministicAnswer answer_ask_using_deterministic_planner_and_executor(const std::string& user_query,
                                                                        const json& asked_action,
                                                                        const json& attributes_values,
                                                                        const agent_tool::AgentTools& agent_tools,
                                                                        const hostkit::Record* entity) {
  json plan_registry = load_plan_registry("deterministic_plan_registry.json");
  const scope_resolver::ChatScope chat_scope = entity ? scope_resolver::resolve_chat_scope(*entity) : scope_resolver::ChatScope{};
  // Narrowed before the matching, so that a plan whose tools this chat lacks cannot win the match
  // over one that can run. Without an entity, or with a scope that sets no modules, the whole
  // registry stays.
  if (chat_scope.modules) plan_registry = plans_within_tools(plan_registry, agent_tools);
  const auto config = data_substrate::pn_obtain_config();
  if (!config->getboolean("nlp", "answer_asks_via_deterministic_plan_and_execution"))
    return no_answer("answer_asks_via_deterministic_plan_and_execution is disabled.");

  PlanRunState state = _prepare_deterministic_state(user_query, asked_action, attributes_values, plan_registry, agent_tools);
  if (!state.plan_name) {
    if (config->getboolean("nlp", "answer_asks_via_tool_chainer")) {
      // Copied under the lock and called after its release, so that a long chain holds up neither
      // other asks nor bind_tool_chainer, and a new binding does not disturb a call under way.
      ToolChainerEntry chainer;
      {
        std::lock_guard lock(chainer_mutex);
        chainer = chainer_slot();
      }
      // An enabled setting with nothing bound is raised as an error, so that it does not pass for
      // an ask without an answer.
      if (!chainer) throw std::runtime_error("the tool_chainer deliverable is not loaded");
      // An empty result means the chainer had nothing to offer either, and control falls through
      // to no_answer.
      if (auto chained = chainer(user_query, asked_action, attributes_values, agent_tools, entity)) return *chained;
    }
    return no_answer("No plan determined.");
  }

  const PlanView plan_data(plan_registry.at(*state.plan_name));
  const json& nodes = plan_data.nodes();
  const json start_node = plan_data.start_node();
  // Node transitions can lead back to an earlier node, so the walk is given a limit: 25 when the
  // configuration sets none.
  const long long max_transitions = config->getint("nlp", "deterministic_plan_max_transitions", 25);
  json& initial_inputs = state.initial_inputs;
  const PlanWalkResult executor_response =
      walk_deterministic_plan_graph(nodes, start_node, initial_inputs, initial_inputs, agent_tools, max_transitions);
  // Provisional: deterministic_answer_of_walk puts the failure text in its place when the walk
  // ended in an error, ran no step or gave no output at its last step.
  std::string final_answer = extract_final_answer_from_deterministic_executor(executor_response, executor_response.executed_plan);
  DeterministicAnswer out =
      deterministic_answer_of_walk(executor_response, std::move(final_answer), kEntryName, "deterministic_planner");
  // The walk's result knows nothing of the matching, so the plan's name and match confidence are
  // carried over from the prepared state.
  out.plan_name = state.plan_name;
  out.plan_match_confidence = state.plan_match_confidence.value_or(1.0);
  out.answering_method = confidence_ledger::METHOD_DETERMINISTIC_PLAN;
  return out;
}

}  // namespace zembrota::plan_runner
