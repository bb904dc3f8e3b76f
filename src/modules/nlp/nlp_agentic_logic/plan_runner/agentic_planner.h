// The agentic planner with deterministic execution: one model call turns the
// ask and the tools into a straight list of tool steps, the flat executor runs
// them as the one node of a state graph, and a submit_final_answer call made
// from the run closes the conversation, so that readers of the run find its
// answer where every agent run leaves it. A reply that is no usable plan (no
// plan call, no steps, a tool that is not offered, a malformed step) is
// answered instead by a tool-calling agent under `fallback_system_prompt`.
//
// The result is the run's final state with these keys besides "messages":
// "answer", "responding_node", "planner_reasoning", "plan_confidence_score",
// "execution_confidence", "route_decision" ("deterministic", or "agentic" for
// the fallback), "execution_plan", "agentic_planner_tokens" (the planning
// call's tokens) and "_full_run_token_usage" (every model call of the run,
// the LLM-backed tools' included). Errors of the model calls pass through.
#pragma once

#include <string>

#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/nlp_agentic_logic/agent_loop/state_graph.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/agent_state.h"

namespace zembrota::plan_runner {

inline constexpr const char* kPlanTool = "submit_execution_plan";

// The planning call's system message for these tools and today's date.
std::string planner_system_prompt(const agent_tool::AgentTools& offered_tools, const std::string& today);

// The steps of a plan call's arguments when every one names an offered tool
// (submit_final_answer excluded) and is well formed; none otherwise.
std::optional<nlohmann::ordered_json> valid_execution_plan(const nlohmann::ordered_json& plan_arguments,
                                                           const agent_tool::AgentTools& offered_tools);

AgentState answer_ask_using_agentic_planner_and_deterministic_executor(const std::string& ask,
                                                                       provider_catalog::LlmClientPtr llm,
                                                                       const agent_tool::AgentTools& agent_tools,
                                                                       agent_loop::CheckpointerPtr checkpointer,
                                                                       const std::string& fallback_system_prompt,
                                                                       const agent_loop::RunConfig& agent_config);

}  // namespace zembrota::plan_runner
