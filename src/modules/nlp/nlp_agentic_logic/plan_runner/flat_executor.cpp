/*
 * Runs a plan's steps one by one from a start index and folds their outcomes into one state
 * update. The executor works on its own copies of the plan, the variables and the entity data; it
 * hands the same objects to each step it runs and returns the last two in the update. A step also
 * gets a dependency test bound to its position, so that a failure can be judged against the steps
 * behind it. The first outcome that asks for a halt ends the run.
 */
#include "modules/nlp/nlp_agentic_logic/plan_runner/flat_executor.h"

#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_step.h"
#include "modules/nlp/nlp_agentic_logic/workflow_graph/workflow_graph.h"

namespace zembrota::plan_runner {
namespace {

using json = nlohmann::ordered_json;

json mapping_or_empty(const json& values, const char* key) {
  const auto it = values.find(key);
  return it != values.end() && it->is_object() ? *it : json::object();
}

}  // namespace

const std::set<std::string>& IGNORED_PARAMS() { return agent_tool::_IGNORED_PARAMS(); }

std::string today_iso() { return workflow_graph::today_text(); }

// Compares field names only: with output_fields {"id"} and i = 1, a mapping in plan[2] or later
// whose from_param is "id" gives true. Steps without mappings and mapping entries that are not
// objects are passed over. For the last step the loop has nothing to visit and the result is
// false.
bool _hard_dependency_check(const std::set<std::string>& output_fields, const json& plan, std::size_t i) {
  for (std::size_t k = i + 1; k < plan.size(); ++k) {
    const auto mappings = plan[k].find("param_mappings");
    if (mappings == plan[k].end()) continue;
    if (!mappings->is_array()) throw std::invalid_argument("a step's param_mappings is not a list");
    for (const json& mapping : *mappings) {
      if (!mapping.is_object()) continue;
      const auto from = mapping.find("from_param");
      if (from != mapping.end() && from->is_string() && output_fields.contains(from->get<std::string>())) return true;
    }
  }
  return false;
}

AgentState deterministic_executor(const AgentState& state, const agent_tool::AgentTools& agent_tools) {
  const json& values = state.values;
  json plan = json::array();
  if (const auto it = values.find("execution_plan"); it != values.end()) {
    if (!it->is_array()) throw std::invalid_argument("the execution plan is not a list of steps");
    plan = *it;
  }
  json variables = mapping_or_empty(values, "variables_dictionary");
  json entity_data = mapping_or_empty(values, "entity_data");
  std::size_t start = 0;
  if (const auto it = values.find("current_step_index"); it != values.end()) {
    // Booleans and fractions such as 2.0 are refused along with negatives, which would wrap to a
    // huge index as size_t. An index at or past the plan's size runs no step.
    if (!it->is_number_integer() || it->get<long long>() < 0)
      throw std::invalid_argument("current_step_index is not a non-negative integer");
    start = it->get<std::size_t>();
  }
  // Read once, so a run that crosses midnight gives each step the same date.
  const std::string today = today_iso();

  agent_loop::Messages messages;
  std::string tool_outputs;
  bool any_output = false;
  json step_confidences = json::array(), step_resolution_methods = json::array();
  json error_state, direct_answer;
  for (std::size_t i = start; i < plan.size(); ++i) {
    if (!plan[i].is_object()) throw std::invalid_argument("a step of the execution plan is not a mapping");
    const std::string label = std::to_string(i + 1) + "/" + std::to_string(plan.size());
    const HardDependencyCheck check = [&plan, i](const std::set<std::string>& outputs) {
      return _hard_dependency_check(outputs, plan, i);
    };
    StepOutcome outcome = _execute_deterministic_step(plan[i], i, i + 1 == plan.size(), label, agent_tools, variables,
                                                      entity_data, today, IGNORED_PARAMS(), check);
    for (auto& m : outcome.messages) messages.push_back(std::move(m));
    if (outcome.result_line) {
      // The flag, not the emptiness of the text, decides on the line break, so an empty first
      // result line still keeps its place.
      tool_outputs += (any_output ? "\n" : "") + *outcome.result_line;
      any_output = true;
    }
    if (outcome.direct_answer) direct_answer = *outcome.direct_answer;
    if (outcome.failed) {
      step_confidences.push_back(0.0);
      step_resolution_methods.push_back("failed");
    }
    if (outcome.halt) {
      error_state = outcome.error_state ? json(*outcome.error_state) : json();
      break;
    }
  }
  // Only failed steps add an entry, each 0.0, so the mean is 0.0 once a step has failed, even a
  // tolerated one, and 1.0 when none has.
  double confidence = 1.0;
  if (!step_confidences.empty()) {
    double sum = 0;
    for (const json& c : step_confidences) sum += c.get<double>();
    confidence = sum / static_cast<double>(step_confidences.size());
  }
  AgentState update{.messages = std::move(messages)};
  update.values["tool_outputs"] = tool_outputs;
  update.values["error_state"] = error_state;
  update.values["current_step_index"] = plan.size();
  update.values["is_complete"] = true;
  update.values["entity_data"] = std::move(entity_data);
  update.values["direct_answer"] = direct_answer;
  update.values["execution_confidence"] = confidence;
  update.values["step_confidences"] = std::move(step_confidences);
  update.values["step_resolution_methods"] = std::move(step_resolution_methods);
  update.values["variables_dictionary"] = std::move(variables);
  return update;
}

}  // namespace zembrota::plan_runner
