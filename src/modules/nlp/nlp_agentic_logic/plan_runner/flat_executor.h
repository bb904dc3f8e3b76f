// The flat plan executor: runs a plan that is a straight list of steps (as
// the agentic planner writes it), one tool call per step in list order, as a
// node of the planner's state graph. A failed step stops the run only when it
// is the last one or a later step maps one of its declared outputs.
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/agent_state.h"

namespace zembrota::plan_runner {

// Reads "execution_plan" (absent: none), "variables_dictionary" and
// "entity_data" (mappings, else empty) and "current_step_index" (absent: 0);
// returns the update with exactly "tool_outputs", "error_state",
// "current_step_index", "is_complete", "entity_data", "direct_answer",
// "messages", "execution_confidence", "step_confidences",
// "step_resolution_methods", "variables_dictionary". Throws for a plan that
// is not a list of steps with actions.
AgentState deterministic_executor(const AgentState& state, const agent_tool::AgentTools& agent_tools);

// Whether a step after `i` maps one of `output_fields` (its "param_mappings").
bool _hard_dependency_check(const std::set<std::string>& output_fields, const nlohmann::ordered_json& plan, std::size_t i);

// "self", "args", "kwargs", "config", "callbacks", "tags", "metadata", "run_manager".
const std::set<std::string>& IGNORED_PARAMS();

// Today's local date as "YYYY-MM-DD".
std::string today_iso();

}  // namespace zembrota::plan_runner
