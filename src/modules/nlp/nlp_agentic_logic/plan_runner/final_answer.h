// The one answer a plan run shows: what the tool of the last executed step
// returned, taken from the run's messages, with a structured output that
// carries a plain answer text ("llm_response", else "answer", unless it has
// its own "html") unwrapped, rendered as the HTML of an answer card. The
// registered-plan entry and tool chaining present a run the same way.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_graph.h"

namespace zembrota::plan_runner {

// Renders an answer text as the HTML of an answer card (what the HTML of the
// action executor's reformatter makes of it, everything a tool wrote escaped).
using AnswerReformatter = std::function<std::string(const std::string& answer)>;
// Bound by the action executor when it loads (it depends on this deliverable,
// so this one cannot call it directly). Unbound: answers stay unrendered.
void bind_answer_reformatter(AnswerReformatter reformatter);

// "No plan was executed." for an empty `plan`; "Execution completed (Output
// not captured)." when the last step's tool left no tool message; otherwise
// the newest tool message of that tool, unwrapped and rendered (unrendered
// when no reformatter is bound or it fails). Throws for a last step without
// "tool".
std::string extract_final_answer_from_deterministic_executor(const PlanWalkResult& executor_response,
                                                             const nlohmann::ordered_json& plan);

// The unwrapped answer of a tool output text (the output itself when it
// carries no plain answer text).
std::string unwrapped_tool_answer(const std::string& raw_answer);

}  // namespace zembrota::plan_runner
