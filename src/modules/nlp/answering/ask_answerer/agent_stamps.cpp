/*
 * Decides whether a planner answer earns a stamp and works out what the stamp holds. The scores
 * come from the result's values, are lowered for an empty or failed-looking answer and combined
 * into one confidence; the deterministic route adds a savings estimate. The helpers differ in how
 * they treat errors: a malformed score throws to the caller, while trouble with the configuration
 * or the savings is absorbed.
 */
#include "modules/nlp/answering/ask_answerer/agent_stamps.h"

#include <algorithm>

#include "modules/nlp/answering/action_executor/agent_answer.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/baselines.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_answerer {
namespace {

using json = nlohmann::ordered_json;
using compat::PyValue;
namespace cl = confidence_ledger;
namespace pl = plan_ledger;

double number(const json& value, const char* key) {
  if (!value.is_number()) throw compat::TypeError(std::string(key) + " is not a number: " + compat::py_repr(value));
  return value.get<double>();
}

// Only a missing key gives the default; a null under the key throws like any other value that is
// not a number.
double number_or(const json& values, const char* key, double absent) {
  const auto it = values.find(key);
  return it == values.end() ? absent : number(*it, key);
}

// A null pointer counts as empty, so a caller that leaves the answer out gets the lowered
// execution confidence. Of the plain values only strings are scanned for failure text; a dict that
// is not empty passes.
bool empty_or_failed(const action_executor::Content* answer) {
  if (!answer) return true;
  if (const auto* v = std::get_if<PyValue>(answer)) {
    if (!compat::truthy(*v)) return true;
    return v->kind() == PyValue::Kind::Str && action_executor::_looks_like_failed_tool_or_query_output(v->as_str());
  }
  if (const auto* t = std::get_if<action_executor::TrustedHtml>(answer)) return t->html.empty();
  return false;
}

// The 0.8 stands twice on purpose: once as the default handed to the configuration read, once for
// a read that throws.
double default_plan_confidence() {
  try {
    return data_substrate::pn_obtain_config()->getfloat("nlp", "default_agentic_plan_confidence_level", 0.8);
  } catch (const std::exception&) {
    return 0.8;
  }
}

// The savings of a planner run against the estimated fully agentic baseline.
std::optional<json> planner_savings(const json& values) {
  try {
    const auto planner = values.find(pl::AGENTIC_PLANNER_TOKENS_KEY);
    const json planner_tokens = planner != values.end() && compat::truthy(*planner) ? *planner : json::object();
    const auto plan = values.find("execution_plan");
    // One step per entry of the plan: a list of three gives 3. A missing plan, or one that is
    // neither list nor object, counts as 0 steps.
    const long long steps = plan != values.end() && (plan->is_array() || plan->is_object()) ? static_cast<long long>(plan->size()) : 0;
    const json registry = pl::load_registry();
    const auto [f_in, f_out] = pl::estimate_full_agentic_tokens_from_planner(
        json{{pl::AGENTIC_PLANNER_TOKENS_KEY, planner_tokens}}, steps, registry);
    // No fully agentic run was measured here, so the block marks its baseline as estimated.
    return pl::compute_execution_savings(json{{pl::FULL_AGENTIC_TOKENS_KEY, {{"input_tokens", f_in}, {"output_tokens", f_out}}},
                                              {pl::AGENTIC_PLANNER_TOKENS_KEY, planner_tokens},
                                              {pl::BASELINE_SOURCE_KEY, pl::BASELINE_SOURCE_ESTIMATED}},
                                         pl::EXECUTION_MODE_AGENTIC_PLANNER_DETERMINISTIC);
  } catch (const std::exception&) {
    // Savings are an extra: an error on the way, such as in loading the registry, leaves them out
    // and the stamp still stands.
    return std::nullopt;
  }
}

}  // namespace

AgentStamp stamp_confidence_for_agentic_planner_result(const std::optional<plan_runner::AgentState>& agent_results,
                                                       bool agent_answer_success,
                                                       const std::optional<json>& deterministic_agent_token_usage,
                                                       const action_executor::Content* agent_answer) {
  if (!agent_results) return {};
  const json& values = agent_results->values;
  const auto route = values.find("route_decision");
  const bool deterministic = route != values.end() && *route == "deterministic";
  // Only an answer that counts as found is stamped (and so stored and replayed):
  // a failed plan run stays a failure, whatever its route.
  if (!agent_answer_success) return {};
  double plan_confidence = 1.0;
  if (deterministic) {
    plan_confidence = number_or(values, "plan_confidence_score", 1.0);
  } else {
    // On these routes a null score is treated like a missing one and takes the configured default,
    // whereas the deterministic route throws on null.
    const auto given = values.find("plan_confidence_score");
    plan_confidence = given != values.end() && !given->is_null() ? number(*given, "plan_confidence_score") : default_plan_confidence();
  }
  double execution_confidence = number_or(values, "execution_confidence", 1.0);
  // Caps without raising: 1.0 becomes 0.1, but 0.05 stays 0.05.
  if (empty_or_failed(agent_answer)) execution_confidence = std::min(execution_confidence, 0.1);
  AgentStamp stamp{.answering_method = cl::METHOD_AGENTIC_PLAN_DETERMINISTIC_EXEC,
                   .answering_method_type = cl::METHOD_TYPE_PROBABILISTIC,
                   .stamped_confidence = cl::compute_combined_confidence(plan_confidence, execution_confidence),
                   .stamped_workflow_agent_tokens = deterministic_agent_token_usage};
  if (deterministic) stamp.hybrid_plan_ledger_info = planner_savings(values);
  return stamp;
}

}  // namespace zembrota::ask_answerer
