// One step of a plan: one tool call. Both plan executors (the flat list of the
// agentic planner and the graph walker of registered plans) run every step
// here, so they resolve a tool's arguments in the same order, tell a critical
// failure from a harmless one the same way and show the same message when a
// tool fails.
//
// The step's tool is found by its exact name; its call arguments are built
// from the step's own arguments, the parameter mappings of the edge that led
// to it (converted to the parameter's declared type), the run's variables and
// a safety net for an argument the planner put under the wrong name; a step
// that still lacks a required argument is skipped. A successful call is
// recorded as an AI message with its tool call and the tool message, and its
// mapping-shaped output is folded into the run's variables (and entity data).
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::plan_runner {

// A step: {"action": tool name, "arguments": {...}, "param_mappings": [...]}
// ("arguments" and "param_mappings" optional).
using PlanStep = nlohmann::ordered_json;

struct StepOutcome {
  // The messages the step adds to the run: none when the tool was not
  // called; the AI message after a failed call; the AI and tool messages
  // after a successful one.
  std::vector<provider_catalog::ChatMessage> messages;
  // The step's line of the run's tool-output log; none: nothing to record.
  std::optional<std::string> result_line;
  bool halt = false;
  // The error the run ends with (set only with halt).
  std::optional<std::string> error_state;
  // The output of a return-direct tool at the last step.
  std::optional<std::string> direct_answer;
  // The tool was called and failed.
  bool failed = false;
};

// Whether a later step needs one of the given output fields.
using HardDependencyCheck = std::function<bool(const std::set<std::string>& output_fields)>;

// The call arguments of a step and the required parameters it still lacks.
struct ResolvedArguments {
  nlohmann::ordered_json call_arguments = nlohmann::ordered_json::object();
  std::vector<std::string> missing;
};
ResolvedArguments resolve_step_arguments(const agent_tool::AgentTool& tool, const PlanStep& step,
                                         const nlohmann::ordered_json& variables,
                                         const std::set<std::string>& IGNORED_PARAMS, const std::string& today);

// Runs one step. `variables` and `captured_entity_data` are the run's (JSON
// objects), changed in place after a successful call. Throws for a step
// without "action" and for arguments that cannot be built; every failure of
// the call itself comes back as the outcome.
StepOutcome _execute_deterministic_step(const PlanStep& step, std::size_t i, bool is_last_step,
                                        const std::string& step_label, const agent_tool::AgentTools& agent_tools,
                                        nlohmann::ordered_json& variables, nlohmann::ordered_json& captured_entity_data,
                                        const std::string& today, const std::set<std::string>& IGNORED_PARAMS,
                                        const HardDependencyCheck& hard_dependency_check);

// "call_" and the first eight hexadecimal digits of a random UUID.
std::string new_call_id();

}  // namespace zembrota::plan_runner
