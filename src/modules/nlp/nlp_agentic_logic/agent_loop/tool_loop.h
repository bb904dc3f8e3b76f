// The tool-calling agent: model -> tool calls -> tool results -> model, until
// the model answers without calling a tool, a return-direct tool has answered,
// the final-answer tool has accepted its arguments, the step cap is reached or
// the time budget is spent.
//
// - At most `max_model_turns` model calls (25 by default); one more needed is
//   an AgentStepLimitError, and a spent time budget an AgentTimeBudgetError.
//   The time budget also bounds each model call: its read time-out is cut to
//   what the budget leaves (and to the ask's own deadline, when that is sooner).
// - A call of an unknown tool, arguments that are not a JSON object or that
//   the tool's schema refuses, and a tool that throws are answered to the
//   model with a tool message that begins with "[TOOL_ERROR"; the run goes
//   on, so the model can mend its call.
// - A return-direct tool that answered ends the run: its output is the answer.
// - A call of the final-answer tool whose arguments the tool accepts ends the
//   run once every call of that turn is answered.
// - Providers only accept tool names of [A-Za-z0-9_-], 64 characters at most:
//   the model sees such wire names (WireNames), the caller only the tools'
//   own names, in the messages too.
// - With a checkpointer and a thread id, a run starts from the messages the
//   thread's previous runs left and saves the thread after every complete turn.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/nlp_agentic_logic/agent_loop/state_graph.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::agent_loop {

// The tool names a provider is shown, one per tool and distinct: characters
// outside [A-Za-z0-9_-] become "_", the name is cut at 64 characters, and a
// name taken already gets "_2", "_3", ... within the 64.
class WireNames {
 public:
  explicit WireNames(const agent_tool::AgentTools& tools);
  // The wire name of a tool of the list; other names by the same rule.
  std::string wire(const std::string& tool_name) const;
  // The tool a wire name stands for, or null.
  const agent_tool::AgentTool* tool(std::string_view wire_name) const;

 private:
  std::map<std::string, std::string, std::less<>> wire_by_name_;
  std::map<std::string, const agent_tool::AgentTool*, std::less<>> tool_by_wire_;
};

// [nlp] agent_max_steps: the most model calls of one agent run (15 when the
// setting is missing or not a whole number above 0).
int agent_max_steps();

// A tool name made acceptable to the providers (no uniqueness).
std::string wire_safe_name(std::string_view name);

class AgentStepLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class AgentTimeBudgetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AgentOptions {
  // Sent first on every model call; never part of the messages (empty: none).
  std::string system_prompt = {};
  CheckpointerPtr checkpointer = nullptr;
  int max_model_turns = 25;
  // None: no limit of the run's own (the ask's deadline still holds).
  std::optional<std::chrono::milliseconds> time_budget = std::nullopt;
  // The tool whose accepted call ends the run ("": none).
  std::string final_answer_tool = {};
};

struct AgentRun {
  // The thread's restored messages, the input, then the run's own messages.
  Messages messages;
  // Where the run's own messages begin.
  std::size_t first_new = 0;
  // The return-direct tool whose output ended the run, when one did.
  std::optional<std::string> return_direct_tool = std::nullopt;
  // Whether an accepted call of the final-answer tool ended the run.
  bool final_answer_submitted = false;

  Messages new_messages() const;
};

class ToolCallingAgent {
 public:
  ToolCallingAgent(provider_catalog::LlmClientPtr llm, agent_tool::AgentTools tools, AgentOptions options = {});

  // Runs the loop over `input` (after the thread's saved messages). Errors of
  // the model call pass through; a tool's errors go to the model.
  AgentRun invoke(const Messages& input, const RunConfig& config = {}) const;

  const agent_tool::AgentTools& tools() const { return tools_; }

 private:
  provider_catalog::LlmClientPtr llm_;
  agent_tool::AgentTools tools_;
  AgentOptions options_;
};

// The content of the tool message for a tool's output: a text as it is, any
// other value as JSON (non-ASCII kept), or its Python text form when it has
// no JSON form.
std::string tool_output_text(const compat::PyValue& output);

}  // namespace zembrota::agent_loop
