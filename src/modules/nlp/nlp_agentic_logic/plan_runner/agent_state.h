// The state record of the graphs that run plans step by step (the agentic
// planner's graph, whose executor node is deterministic_executor, and the
// workflow agent): an agent_loop::GraphState whose "messages" accumulate and
// whose other keys are the fields below, each absent until a node writes it
// (readers allow for that).
//
// Also the evaluator of plan conditions: the host's business-rules expression
// evaluator; on a host without one, the fallback that always fails, so that no
// conditional transition is ever taken and every node continues along its
// default transition.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/expression.h"
#include "modules/nlp/nlp_agentic_logic/agent_loop/state_graph.h"

namespace zembrota::plan_runner {

using AgentState = agent_loop::GraphState;

// The fifteen fields in their order of declaration: "messages",
// "execution_plan", "variables_dictionary", "current_step_index",
// "error_state", "is_complete", "tool_outputs", "plan_confidence_score",
// "route_decision", "entity_data", "responding_node", "direct_answer",
// "execution_confidence", "step_confidences", "step_resolution_methods".
const std::vector<std::string>& AgentState_fields();

// Plan conditions are evaluated with the host's business-rules expression
// evaluator (hostkit/expression.h), bound when the deliverable loads, so that
// plan conditions and business rules share one grammar. ExpressionError is its
// error for a text that is no expression; any other error is a failed
// evaluation.
using ExpressionError = hostkit::ExpressionError;
// A variable's current value (null for a name no step produced).
using ExpressionResolver = hostkit::ExpressionResolver;
using ExpressionEvaluator = nlohmann::ordered_json (*)(std::string_view condition, const ExpressionResolver& resolver);

// The evaluator for a host without one: looks at neither argument and always
// throws std::runtime_error "Deterministic plan conditional transitions
// require the hostkit-business-rules extension package (business rules
// expression evaluator) to be installed.".
nlohmann::ordered_json fallback_evaluate_expression(std::string_view condition, const ExpressionResolver& resolver);

// Binds the evaluator plan conditions use (null: none, the fallback takes its
// place); returns the one bound before. The host's is bound from the start.
ExpressionEvaluator bind_expression_evaluator(ExpressionEvaluator evaluator);

// The bound evaluator (or the fallback) applied to `condition`.
nlohmann::ordered_json evaluate_expression(std::string_view condition, const ExpressionResolver& resolver);

}  // namespace zembrota::plan_runner
