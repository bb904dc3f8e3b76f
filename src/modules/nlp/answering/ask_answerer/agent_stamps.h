// The stamp of an agent answer: its answering method and type, confidence,
// consumed tokens and (for a run of the agentic planner routed to the
// deterministic executor) the tokens it saved against an estimated fully
// agentic baseline.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "modules/nlp/answering/action_executor/content_html.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/agent_state.h"

namespace zembrota::ask_answerer {

struct AgentStamp {
  std::optional<std::string> answering_method;
  std::optional<std::string> answering_method_type;
  std::optional<double> stamped_confidence;
  // A token block {"input_tokens", "output_tokens"}.
  std::optional<nlohmann::ordered_json> stamped_workflow_agent_tokens;
  // A savings block ("baseline_input_tokens", ..., "baseline_source").
  std::optional<nlohmann::ordered_json> hybrid_plan_ledger_info;

  bool stamped() const { return answering_method.has_value(); }
};

// The planner branch's stamp, for a successful answer only: on the route
// "deterministic" with the savings against F = the planner's tokens + the
// per-step estimate (plan confidence: the result's, else 1.0); on any other
// route without savings (plan confidence: the result's, else [nlp]
// default_agentic_plan_confidence_level, 0.8). An empty or failed-looking
// answer holds the execution confidence at 0.1 or below. No stamp for a
// failed answer or a result that is not there. Throws compat::TypeError for a
// confidence in the result that is not a number.
AgentStamp stamp_confidence_for_agentic_planner_result(const std::optional<plan_runner::AgentState>& agent_results,
                                                       bool agent_answer_success,
                                                       const std::optional<nlohmann::ordered_json>& deterministic_agent_token_usage,
                                                       const action_executor::Content* agent_answer = nullptr);

}  // namespace zembrota::ask_answerer
