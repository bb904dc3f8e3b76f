#include "modules/nlp/nlp_agentic_logic/plan_runner/agent_state.h"

namespace zembrota::plan_runner {

const std::vector<std::string>& AgentState_fields() {
  static const std::vector<std::string> fields = {
      "messages",          "execution_plan",  "variables_dictionary", "current_step_index",   "error_state",
      "is_complete",       "tool_outputs",    "plan_confidence_score", "route_decision",      "entity_data",
      "responding_node",   "direct_answer",   "execution_confidence", "step_confidences",     "step_resolution_methods"};
  return fields;
}

nlohmann::ordered_json evaluate_expression(std::string_view, const ExpressionResolver&) {
  throw std::runtime_error(
      "Deterministic plan conditional transitions require the hostkit-business-rules extension package (business rules "
      "expression evaluator) to be installed.");
}

}  // namespace zembrota::plan_runner
