// Answering a "perform" sentence with a registered deterministic plan, with no
// model call: the registry (narrowed to the plans whose tools the chat's scope
// allows) is matched against the sentence's intent, the sentence's values are
// bound to the plan's tool parameters, the plan's graph is walked and its last
// tool's output becomes the answer. With no plan matched the sentence goes on
// to tool chaining when that is switched on.
//
// Every road gives one DeterministicAnswer. A run that ended in an error state
// (a loop, a missing last tool or parameter, a critical tool failure) is not
// an answer, nor is one that executed no step or whose last step gave no
// output: has_answer false, execution confidence 0, the user-facing error as
// its text (and error_state), so the perform action goes on to the next
// method.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_graph.h"

namespace hostkit {
class Record;
}

namespace zembrota::plan_runner {

struct ExecutionMetadata {
  std::string method;          // the entry that built the record
  std::size_t plan_length = 0;  // executed steps
  std::string logs;             // the tool result lines of the run
};

// The record both deterministic entries return; a member an entry does not
// set on a road is none.
struct DeterministicAnswer {
  // The run's tool-call and tool-result messages, always ending with an AI
  // message whose content is the answer text.
  std::vector<provider_catalog::ChatMessage> messages;
  std::string output;  // the final answer (HTML of the answer card, or a fixed text)
  std::string answer;  // the same value
  bool has_answer = false;
  std::string responding_node;
  std::optional<std::string> plan_name = std::nullopt;
  std::optional<double> plan_match_confidence = std::nullopt;
  std::optional<std::string> answering_method = std::nullopt;
  std::optional<double> execution_confidence = std::nullopt;
  std::optional<double> input_parameters_match_score = std::nullopt;
  ExecutionMetadata execution_metadata;
  // The error state the run ended with (none for a run that ended normally).
  std::optional<std::string> error_state = std::nullopt;

  // The members as a JSON object (what `zembrota ask --json` and the stored
  // steps show): "messages" as role/content/name records.
  nlohmann::ordered_json to_json() const;
};

// The start of a plan run.
struct PlanRunState {
  nlohmann::ordered_json initial_inputs = nlohmann::ordered_json::object();
  std::optional<std::string> plan_name = std::nullopt;
  std::optional<double> plan_match_confidence = std::nullopt;  // 0 to 1
};

// Logs the attempt, matches the intent text to a plan and binds the
// sentence's attribute values to the parameter names of the plan's tools.
PlanRunState _prepare_deterministic_state(const std::string& user_query, const nlohmann::ordered_json& asked_action,
                                          const nlohmann::ordered_json& attributes_values,
                                          const nlohmann::ordered_json& plan_registry,
                                          const agent_tool::AgentTools& agent_tools);

// The plans every node tool of which is among `agent_tools` (a plan without
// tool-bearing nodes stays), in registry order.
nlohmann::ordered_json plans_within_tools(const nlohmann::ordered_json& plan_registry,
                                          const agent_tool::AgentTools& agent_tools);

// Tool chaining's entry, bound by the tool_chainer deliverable when it loads
// (it depends on this one). None: no chain answered.
using ToolChainerEntry = std::function<std::optional<DeterministicAnswer>(
    const std::string& user_query, const nlohmann::ordered_json& asked_action,
    const nlohmann::ordered_json& attributes_values, const agent_tool::AgentTools& agent_tools,
    const hostkit::Record* entity)>;
void bind_tool_chainer(ToolChainerEntry entry);

// Reads [nlp] answer_asks_via_deterministic_plan_and_execution (no fallback:
// a missing setting throws), and answer_asks_via_tool_chainer (no fallback)
// only when no plan matched; deterministic_plan_max_transitions (25). Throws
// what a step throws; tool chaining needed and not loaded throws too.
DeterministicAnswer answer_ask_using_deterministic_planner_and_executor(const std::string& user_query,
                                                                        const nlohmann::ordered_json& asked_action,
                                                                        const nlohmann::ordered_json& attributes_values,
                                                                        const agent_tool::AgentTools& agent_tools,
                                                                        const hostkit::Record* entity = nullptr);

// The record of a walk (shared by both entries): messages plus the closing AI
// message, the answer, the metadata; an error state, an empty run or a last
// step without output makes it no answer.
DeterministicAnswer deterministic_answer_of_walk(const PlanWalkResult& walk, std::string final_answer,
                                                 const std::string& method, const std::string& responding_node);

}  // namespace zembrota::plan_runner
