/*
 * Lists the state's fields and routes plan conditions to an evaluator held in one atomic pointer
 * shared by all threads. bind_expression_evaluator swaps the pointer and evaluate_expression reads
 * it on each call, so a new binding takes effect at the next evaluation.
 */
#include "modules/nlp/nlp_agentic_logic/plan_runner/agent_state.h"

#include <atomic>

namespace zembrota::plan_runner {

const std::vector<std::string>& AgentState_fields() {
  static const std::vector<std::string> fields = {
      "messages",          "execution_plan",  "variables_dictionary", "current_step_index",   "error_state",
      "is_complete",       "tool_outputs",    "plan_confidence_score", "route_decision",      "entity_data",
      "responding_node",   "direct_answer",   "execution_confidence", "step_confidences",     "step_resolution_methods"};
  return fields;
}

nlohmann::ordered_json fallback_evaluate_expression(std::string_view, const ExpressionResolver&) {
  throw std::runtime_error(
      "Deterministic plan conditional transitions require the hostkit-business-rules extension package (business rules "
      "expression evaluator) to be installed.");
}

namespace {
std::atomic<ExpressionEvaluator> bound_evaluator{&hostkit::evaluate_expression};
}  // namespace

ExpressionEvaluator bind_expression_evaluator(ExpressionEvaluator evaluator) { return bound_evaluator.exchange(evaluator); }

nlohmann::ordered_json evaluate_expression(std::string_view condition, const ExpressionResolver& resolver) {
  // Loaded once into a local, so that the null test and the call see the same pointer even when
  // another thread binds a new evaluator in between.
  const ExpressionEvaluator evaluator = bound_evaluator.load();
  return evaluator ? evaluator(condition, resolver) : fallback_evaluate_expression(condition, resolver);
}

}  // namespace zembrota::plan_runner
