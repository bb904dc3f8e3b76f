// The workflow agent: a compiled state graph with one node,
// "general_purpose_agent", which runs a tool-calling agent over the tools it
// is given (capped for the model's provider) and reports the messages the
// agent added, the entity data a tool returned for the answer view, and its
// own name as the responding node. The agent runners use it as their
// workflow-agent branch; the plans manager runs it to measure what a fully
// agentic answer of an ask costs.
//
// The system prompt is the template with {tools_list} (every tool handed in,
// also those the cap leaves out), {today_str} and {dataset_registry_summary}
// filled in when the graph is built. Calling a tool the cap left out gets a
// "[TOOL_ERROR" answer like any unknown tool, and the run goes on.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/nlp_agentic_logic/agent_loop/state_graph.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::workflow_graph {

inline constexpr const char* kGeneralPurposeAgent = "general_purpose_agent";

// The clock the build takes today's date from (local calendar date).
using Clock = std::function<std::chrono::system_clock::time_point()>;

// `checkpointer` goes to the inner agent (none: no conversation kept); the
// graph itself is compiled without one. `llm_type` only selects the
// provider's tool limit. Throws what compat::py_format throws for a template
// it cannot format.
agent_loop::CompiledGraph create_workflow_agent_app(provider_catalog::LlmClientPtr llm,
                                                    const agent_tool::AgentTools& agent_tools,
                                                    const std::string& system_prompt_template,
                                                    agent_loop::CheckpointerPtr checkpointer,
                                                    const std::optional<std::string>& llm_type = std::nullopt,
                                                    const Clock& clock = {});

// One run of the node: the update {"messages": the run's new messages,
// "entity_data", "responding_node": "general_purpose_agent"}. The new
// messages are those the inner agent appended after its input (a thread's
// restored history never counts). Throws std::out_of_range when the state
// has no messages; the agent's errors pass through.
agent_loop::GraphState general_purpose_agent(const agent_loop::GraphState& state, provider_catalog::LlmClientPtr llm,
                                             const agent_tool::AgentTools& agent_tools,
                                             const std::optional<std::string>& system_prompt = std::nullopt,
                                             agent_loop::CheckpointerPtr checkpointer = nullptr,
                                             const std::optional<std::string>& llm_type = std::nullopt,
                                             const agent_loop::RunConfig& config = {});

// The prompt's tool list: the names in Python list notation ("['a', 'b']").
std::string tools_list_text(const agent_tool::AgentTools& agent_tools);
// The prompt's dataset summary: that of the pool a tool of the list serves ("" for none).
std::string dataset_registry_summary_text(const agent_tool::AgentTools& agent_tools);
// The prompt's date: the clock's local calendar date as YYYY-MM-DD.
std::string today_text(const Clock& clock = {});
// The template with {tools_list}, {today_str} and {dataset_registry_summary} filled in.
std::string format_agent_prompt(const std::string& system_prompt_template, const agent_tool::AgentTools& agent_tools,
                                const Clock& clock = {});

}  // namespace zembrota::workflow_graph
