/*
 * Runs one tool-calling agent as the only node of a state graph. create_workflow_agent_app fills
 * the prompt template once and stores the text in the node's closure, so later runs of the graph
 * share one prompt. Each run then goes through general_purpose_agent, which caps the tools,
 * invokes the agent on the state's messages, scans what the agent added for entity data and
 * returns these as a state update. The text helpers above it only serve the prompt and keep no
 * state.
 */
#include "modules/nlp/nlp_agentic_logic/workflow_graph/workflow_graph.h"

#include <ctime>
#include <vector>

#include <fmt/format.h>

#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/nlp_agentic_logic/agent_loop/tool_loop.h"
#include "modules/nlp/nlp_agentic_logic/agent_toolset/tool_cap.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::workflow_graph {
namespace {

using agent_loop::GraphState;
using json = nlohmann::ordered_json;

}  // namespace

// An empty clock falls back to the system clock; a set one lets a caller fix the date. tm_year
// counts from 1900 and tm_mon from 0, so 124, 0 and 5 print as 2024-01-05.
std::string today_text(const Clock& clock) {
  const std::time_t now = std::chrono::system_clock::to_time_t(clock ? clock() : std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Works in two passes because the summary builder takes pointers: `view` points into `carriers`,
// so the pointers are taken only once that vector has stopped growing. Both vectors must outlive
// the call that reads them.
std::string dataset_registry_summary_text(const agent_tool::AgentTools& agent_tools) {
  std::vector<dataset_pool::CarriesDatasetPool> carriers;
  carriers.reserve(agent_tools.size());
  for (const auto& tool : agent_tools) carriers.push_back({tool->ROZ_UraveDozoViza});
  dataset_pool::AgentTools view;
  view.reserve(carriers.size());
  for (const auto& carrier : carriers) view.push_back(&carrier);
  return dataset_pool::build_registry_summary_for_prompt(&view);
}

namespace {

// The entity data the last tool message with some carries, else `captured`.
json scan_entity_data(const agent_loop::Messages& new_messages, json captured) {
  // There is no early exit, so a later tool message overrides an earlier one. An entity_data value
  // that is not truthy leaves the earlier find in place, and with no find at all the caller's
  // `captured` comes back unchanged.
  for (const auto& message : new_messages) {
    if (message.role != agent_loop::ChatMessage::Role::Tool) continue;
    json content;
    try {
      content = compat::json_loads(message.content);
    } catch (const std::exception&) {
      continue;  // plain text: no entity data
    }
    // Tool output such as `[1, 2]` or `5` is valid JSON too, but has no keys to look up.
    if (!content.is_object()) continue;
    const auto entity_data = content.find("entity_data");
    if (entity_data != content.end() && compat::truthy(*entity_data)) captured = *entity_data;
  }
  return captured;
}

}  // namespace

std::string tools_list_text(const agent_tool::AgentTools& agent_tools) {
  compat::PyValue::Items names;
  names.reserve(agent_tools.size());
  for (const auto& tool : agent_tools) names.push_back(compat::PyValue::str(tool->name));
  return compat::py_repr(compat::PyValue::list(std::move(names)));
}

std::string format_agent_prompt(const std::string& system_prompt_template, const agent_tool::AgentTools& agent_tools,
                                const Clock& clock) {
  // All three values are computed on every call, whether or not the template names them.
  return compat::py_format(system_prompt_template, {{"tools_list", tools_list_text(agent_tools)},
                                                    {"today_str", today_text(clock)},
                                                    {"dataset_registry_summary", dataset_registry_summary_text(agent_tools)}});
}

GraphState general_purpose_agent(const GraphState& state, provider_catalog::LlmClientPtr llm,
                                 const agent_tool::AgentTools& agent_tools,
                                 const std::optional<std::string>& system_prompt,
                                 agent_loop::CheckpointerPtr checkpointer, const std::optional<std::string>& llm_type,
                                 const agent_loop::RunConfig& config) {
  // The cap applies to the tools the agent receives; the prompt was already built from the full
  // list.
  const agent_tool::AgentTools capped = agent_toolset::cap_agent_tools_for_llm_provider(agent_tools, {.llm_type = llm_type});
  const agent_loop::ToolCallingAgent agent(std::move(llm), capped,
                                           {.system_prompt = system_prompt.value_or(""),
                                            .checkpointer = std::move(checkpointer),
                                            .max_model_turns = agent_loop::agent_max_steps(),
                                            .final_answer_tool = agent_tool::kSubmitFinalAnswer});
  // The agent is built anew for each run, so a conversation carries over between runs only through
  // the checkpointer.
  const agent_loop::AgentRun run = agent.invoke(state.required_messages(), config);
  agent_loop::Messages new_messages = run.new_messages();
  // Entity data already in the state is the starting value, so a run whose tools return none
  // passes the earlier data on. Without either, the update carries an explicit null.
  const auto entity_data = state.values.find("entity_data");
  json captured = scan_entity_data(new_messages, entity_data != state.values.end() ? *entity_data : json(nullptr));
  // The messages are moved out here, so the scan above has to come first.
  GraphState update{.messages = std::move(new_messages)};
  update.values["entity_data"] = std::move(captured);
  update.values["responding_node"] = kGeneralPurposeAgent;
  return update;
}

agent_loop::CompiledGraph create_workflow_agent_app(provider_catalog::LlmClientPtr llm,
                                                    const agent_tool::AgentTools& agent_tools,
                                                    const std::string& system_prompt_template,
                                                    agent_loop::CheckpointerPtr checkpointer,
                                                    const std::optional<std::string>& llm_type, const Clock& clock) {
  const std::string system_prompt = format_agent_prompt(system_prompt_template, agent_tools, clock);
  agent_loop::StateGraph graph;
  // The closure captures by value because the graph outlives this call's reference parameters. Its
  // captures are const, so each run copies the client and checkpointer pointers, and the moves
  // inside general_purpose_agent leave the closure's own intact.
  graph.add_node(kGeneralPurposeAgent, [llm, agent_tools, system_prompt, checkpointer, llm_type](
                                           const GraphState& state, const agent_loop::RunConfig& config) {
    return general_purpose_agent(state, llm, agent_tools, system_prompt, checkpointer, llm_type, config);
  });
  graph.set_entry_point(kGeneralPurposeAgent);
  graph.add_edge(kGeneralPurposeAgent, agent_loop::END);
  return graph.compile();
}

}  // namespace zembrota::workflow_graph
