/*
 * Walks a plan's node graph: each pass turns the current node into a step record, runs it through
 * the step runner, adds the outcome to one result, then picks the edge that leads to the next
 * node. The run variables are the shared state: steps change them in place, and the conditions
 * judged after a step read them as they then stand. The mappings of the chosen edge are carried
 * over to the next pass and placed in that node's step record. Conditions that cannot be evaluated
 * count as not holding, so a broken condition leads on to later paths or the default edge instead
 * of ending the walk.
 */
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_graph.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/agent_state.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/flat_executor.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_record.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_step.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::plan_runner {
namespace {

using json = nlohmann::ordered_json;

// Returns a copy, so the value stays usable independently of the mapping; a missing key and a
// stored null look the same to the caller.
json value_or_null(const json& mapping, const char* key) {
  const auto it = mapping.find(key);
  return it == mapping.end() ? json() : *it;
}

// `key` of a mapping when present and true, else an empty list.
json list_or_empty(const json& mapping, const char* key) {
  const auto it = mapping.find(key);
  return it != mapping.end() && compat::truthy(*it) ? *it : json::array();
}

// The loop condition of the walk: null, other non-text targets, empty text and unknown names all
// read as the end. The end marker is tested before the lookup, so a node stored under that very
// name is never entered.
bool names_node(const json& id, const json& nodes) {
  if (!id.is_string()) return false;
  const std::string& text = id.get_ref<const std::string&>();
  return !text.empty() && text != kPlanEnd && nodes.contains(text);
}

// True as soon as one mapping takes its value from one of the given output fields; elements
// without a textual "from_param" are passed over.
bool maps_any(const json& mappings, const std::set<std::string>& output_fields) {
  for (const json& m : mappings) {
    if (!m.is_object()) continue;
    const auto from = m.find("from_param");
    if (from != m.end() && from->is_string() && output_fields.contains(from->get<std::string>())) return true;
  }
  return false;
}

}  // namespace

bool _evaluate_condition(const json& condition, const json& variables) {
  if (!compat::truthy(condition)) return false;
  const std::string text = condition.is_string() ? condition.get<std::string>() : compat::py_str(condition);
  if (py_text::strip(text).empty()) return false;
  // Refers to the variables instead of copying them, which is sound because it is used only within
  // this call. A name that is not there reads as null, so a condition may mention an output that
  // no step has produced yet.
  const ExpressionResolver _resolver = [&variables](const std::string& name) -> json {
    if (!variables.is_object()) throw std::invalid_argument("the run variables are not a mapping");
    const auto it = variables.find(name);
    return it == variables.end() ? json() : *it;
  };
  try {
    return hostkit::expression_truth(evaluate_expression(text, _resolver));
  } catch (const ExpressionError& e) {
    hostkit::pn_log(1, "⚠️ Deterministic plan condition '" + text + "' is invalid: " + e.what(), "ORANGE");
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "⚠️ Deterministic plan condition '" + text + "' failed to evaluate: " + e.what(), "ORANGE");
  }
  // Reached only after one of the handlers has logged; the caller then goes on to the next path.
  return false;
}

std::pair<json, json> _select_next_transition(const json& node_def, const json& variables) {
  // The view refers to the JSON inside node_def, not to the temporary node view, so it stays valid
  // after this statement.
  const TransitionsView transitions = PlanNodeView(node_def).transitions();
  for (const json& path : transitions.paths()) {
    if (!path.is_object()) continue;
    const json condition = value_or_null(path, "condition");
    // First match wins, so the order of the paths is their priority: if the second and third
    // conditions both hold, the second path's target is returned and the third is not evaluated.
    if (!compat::truthy(condition) || !_evaluate_condition(condition, variables)) continue;
    const json target = value_or_null(path, "target");
    hostkit::pn_log(1,
                    "  🔀 Condition matched: '" + (condition.is_string() ? condition.get<std::string>() : compat::py_str(condition)) +
                        "' → step " + (target.is_string() ? target.get<std::string>() : compat::py_str(target)),
                    "CYAN");
    return {target, list_or_empty(path, "param_mappings")};
  }
  return {transitions.default_target(), transitions.default_param_mappings()};
}

// Results are built up across passes and completed after the loop, so a normal end, a halting step
// and the cap all return the same fully filled record. An exception skips that completion, but
// changes already made to the variables remain with the caller.
PlanWalkResult walk_deterministic_plan_graph(const json& nodes, const json& start_node, json& variables,
                                             json& captured_entity_data, const agent_tool::AgentTools& agent_tools,
                                             long long max_transitions) {
  const std::string today = today_iso();
  const std::set<std::string>& ignored = IGNORED_PARAMS();
  PlanWalkResult result;
  bool any_line = false;
  json current = start_node;
  // Empty for the start node, which no edge led to.
  json incoming = json::array();
  long long visited_count = 0;
  while (names_node(current, nodes)) {
    // Tested after the loop condition, so a plan that needs exactly the permitted number of nodes
    // still ends normally: with a cap of 3, three nodes run, and only a fourth existing node
    // brings the error.
    if (visited_count >= max_transitions) {
      hostkit::pn_log(1,
                      "❌ Deterministic plan aborted after " + std::to_string(max_transitions) +
                          " node transitions without reaching an end node — check for a non-terminating condition.",
                      "RED");
      result.error_state = hostkit::_(
          "This automated plan could not complete because its steps kept looping. Please contact your administrator.");
      break;
    }
    // The lookup cannot miss, since names_node has just confirmed a textual key that is present.
    const json& node = nodes.at(current.get<std::string>());
    const PlanNodeView view(node);
    PlanStep step = json::object();
    step["action"] = view.tool();
    step["tool"] = view.tool();
    step["arguments"] = json::object();
    step["step_id"] = view.id();
    if (!incoming.empty()) step["param_mappings"] = incoming;

    const TransitionsView transitions = view.transitions();
    const bool terminal = transitions.structurally_terminal();
    // Kept in a local because the check below refers to it while the step runs. It covers every
    // outgoing edge, as the edge to be taken is not known until the step has finished.
    const json own_param_mappings = transitions.outgoing_param_mappings();
    const HardDependencyCheck _hard_dependency_check = [&own_param_mappings](const std::set<std::string>& output_fields) {
      return maps_any(own_param_mappings, output_fields);
    };
    const std::string label =
        std::to_string(visited_count + 1) + " (node " + current.get<std::string>() + ")";
    StepOutcome outcome = _execute_deterministic_step(step, static_cast<std::size_t>(visited_count), terminal, label,
                                                      agent_tools, variables, captured_entity_data, today, ignored,
                                                      _hard_dependency_check);
    // Must precede the loop that moves the messages out. It is assigned anew on each pass, so only
    // the last executed step counts.
    result.last_step_answered = std::any_of(outcome.messages.begin(), outcome.messages.end(), [](const auto& m) {
      return m.role == provider_catalog::ChatMessage::Role::Tool;
    });
    for (auto& m : outcome.messages) result.messages.push_back(std::move(m));
    if (outcome.result_line) {
      // The flag, not the emptiness of the text, decides on the separator: an empty first line
      // followed by "b" gives "\nb", so each line keeps its place.
      result.tool_outputs += (any_line ? "\n" : "") + *outcome.result_line;
      any_line = true;
    }
    if (outcome.direct_answer) result.direct_answer = outcome.direct_answer;
    // Only failed steps add entries, so the mean computed at the end is 0.0 after one failure
    // among three steps and stays 1.0 when none failed.
    if (outcome.failed) {
      result.step_confidences.push_back(0.0);
      result.step_resolution_methods.push_back("failed");
    }
    // Recorded and counted before the halt test, so a halting step also appears in the executed
    // plan.
    result.executed_plan.push_back(std::move(step));
    ++visited_count;
    if (outcome.halt) {
      result.error_state = outcome.error_state;
      break;
    }
    // Chosen only after the step has run, so that conditions can depend on what this node has just
    // written to the variables.
    auto [next, mappings] = _select_next_transition(node, variables);
    current = std::move(next);
    incoming = std::move(mappings);
  }
  if (!result.step_confidences.empty()) {
    double sum = 0;
    for (double c : result.step_confidences) sum += c;
    result.execution_confidence = sum / static_cast<double>(result.step_confidences.size());
  }
  // Copies of the final state; later changes to the caller's mappings do not reach the result.
  result.entity_data = captured_entity_data;
  result.variables_dictionary = variables;
  return result;
}

}  // namespace zembrota::plan_runner
