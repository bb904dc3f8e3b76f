// The node graph of a registered plan and its walk. A plan (a JSON object of
// the registry) has a "start_node" and "nodes"; each node names a "tool" and
// its "transitions": a "default" edge with its "default_param_mappings" and
// conditional "paths" (highest priority first), each with a "condition", a
// "target" and "param_mappings". "__end__", an absent target and a target that
// names no node end the run. Nodes carry no argument values: every input comes
// from the run variables and the mappings of the edge taken.
//
// The walker runs one tool call per node through the step runner, hands the
// mappings of the edge just taken to the next node, chooses each next edge by
// the first path whose condition holds against the variables as they stand
// after the node, and stops at the end, at a halting step or at the cap on
// node executions (a plan whose conditions loop).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::plan_runner {

inline constexpr const char* kPlanEnd = "__end__";

// Whether `condition` holds for the run variables: false, without calling the
// evaluator, for an absent, empty or blank condition; false, with an ORANGE
// log line, for an invalid text ("is invalid") or a failed evaluation ("failed
// to evaluate", also when no evaluator is bound). Never throws. Names absent
// from the variables read as null.
bool _evaluate_condition(const nlohmann::ordered_json& condition, const nlohmann::ordered_json& variables);

// The edge taken after `node_def`: the target of the first path whose
// condition holds (logged in CYAN) with its mappings, else the default with
// the default mappings. Targets are null when absent; mappings an empty list
// when absent or empty. Throws for "transitions" that are not a mapping.
std::pair<nlohmann::ordered_json, nlohmann::ordered_json> _select_next_transition(const nlohmann::ordered_json& node_def,
                                                                                  const nlohmann::ordered_json& variables);

struct PlanWalkResult {
  // The non-none result lines of the executed steps, joined by "\n".
  std::string tool_outputs;
  // None: the walk ended normally; the halting step's error; or the
  // translated looping text when the cap stopped the walk.
  std::optional<std::string> error_state;
  nlohmann::ordered_json entity_data = nlohmann::ordered_json::object();
  // The last direct answer a step gave.
  std::optional<std::string> direct_answer;
  std::vector<provider_catalog::ChatMessage> messages;
  // The mean of step_confidences; 1.0 when it is empty.
  double execution_confidence = 1.0;
  // 0.0 and "failed" for each failed step, in execution order.
  std::vector<double> step_confidences;
  std::vector<std::string> step_resolution_methods;
  nlohmann::ordered_json variables_dictionary = nlohmann::ordered_json::object();
  // The step records of the executed nodes ({"action", "tool", "arguments",
  // "step_id"[, "param_mappings"]}); a node that ran twice is listed twice.
  nlohmann::ordered_json executed_plan = nlohmann::ordered_json::array();
  // Whether the last executed step called its tool and got an output (a step
  // skipped for missing parameters, or a failed call, did not).
  bool last_step_answered = false;
};

// Walks `nodes` from `start_node`, at most `max_transitions` node executions.
// `variables` and `captured_entity_data` are changed in place by the steps
// (the callers pass one mapping for both). A malformed node, and what the step
// runner throws, leave the walk with that error.
PlanWalkResult walk_deterministic_plan_graph(const nlohmann::ordered_json& nodes, const nlohmann::ordered_json& start_node,
                                             nlohmann::ordered_json& variables,
                                             nlohmann::ordered_json& captured_entity_data,
                                             const agent_tool::AgentTools& agent_tools, long long max_transitions);
inline PlanWalkResult _walk_deterministic_plan_graph(const nlohmann::ordered_json& nodes,
                                                     const nlohmann::ordered_json& start_node,
                                                     nlohmann::ordered_json& variables,
                                                     nlohmann::ordered_json& captured_entity_data,
                                                     const agent_tool::AgentTools& agent_tools, long long max_transitions) {
  return walk_deterministic_plan_graph(nodes, start_node, variables, captured_entity_data, agent_tools, max_transitions);
}

}  // namespace zembrota::plan_runner
