// The state record of the graphs that run plans step by step (the agentic
// planner's graph, whose executor node is deterministic_executor, and the
// workflow agent): an agent_loop::GraphState whose "messages" accumulate and
// whose other keys are the fields below, each absent until a node writes it
// (readers allow for that).
//
// Also the evaluator of plan conditions: the host's business-rules expression
// evaluator where the host has one; here, where it has none, the fallback
// that always fails, so that no conditional transition is ever taken and
// every node continues along its default transition.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/nlp_agentic_logic/agent_loop/state_graph.h"

namespace zembrota::plan_runner {

using AgentState = agent_loop::GraphState;

// The fifteen fields in their order of declaration: "messages",
// "execution_plan", "variables_dictionary", "current_step_index",
// "error_state", "is_complete", "tool_outputs", "plan_confidence_score",
// "route_decision", "entity_data", "responding_node", "direct_answer",
// "execution_confidence", "step_confidences", "step_resolution_methods".
const std::vector<std::string>& AgentState_fields();

// A malformed or failing plan condition.
class ExpressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A variable's current value (null for a name no step produced).
using ExpressionResolver = std::function<nlohmann::ordered_json(const std::string& name)>;

// The fallback evaluator: looks at neither argument and always throws
// std::runtime_error "Deterministic plan conditional transitions require the
// hostkit-business-rules extension package (business rules expression
// evaluator) to be installed.".
nlohmann::ordered_json evaluate_expression(std::string_view condition, const ExpressionResolver& resolver);

}  // namespace zembrota::plan_runner
