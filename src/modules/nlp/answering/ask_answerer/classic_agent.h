// The classic tool-calling agent: the same tool loop as the graph agents,
// driven as an executor that keeps a conversation memory per record answered
// (the last k exchanges, a summary buffer written by the chat model, or the
// whole conversation), runs once through the clarification handler and reads
// its answer from the run's steps. No answering path of the module calls it;
// it answers the same asks as the graph runner when called.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/action_executor/agent_steps.h"
#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/nlp_agentic_logic/agent_loop/tool_loop.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::ask_answerer {

// ---------------------------------------------------------------- memories

// A conversation's memory: the history it hands an agent ("chat_history")
// and the exchanges (input, output) it is given after each run.
class ConversationMemory {
 public:
  virtual ~ConversationMemory() = default;
  virtual agent_loop::Messages history() const = 0;
  virtual void save_context(const std::string& input, const std::string& output) = 0;
  // The window size of a windowed memory; none for the others.
  virtual std::optional<long long> window_size() const { return std::nullopt; }
  virtual std::string kind() const = 0;
};
using ConversationMemoryPtr = std::shared_ptr<ConversationMemory>;

// The tokens a text counts for the summary memory: its UTF-8 bytes / 4, at
// least 1 for a non-empty text.
long long memory_token_count(const std::string& text);

// A windowed memory of k = `agent_iterations_memory` exchanges; else a
// summary buffer over `llm` with `max_token_limit`; else the whole
// conversation. Throws std::invalid_argument for a negative window.
ConversationMemoryPtr create_agent_conversational_memory(provider_catalog::LlmClientPtr llm,
                                                         std::optional<long long> agent_iterations_memory,
                                                         std::optional<long long> max_token_limit);

// The memory the conversation `conversation_eid` uses next: the one it has
// while it asks for the same window size (none counts as 3), else a new one
// in its place. Conversations never share a memory.
ConversationMemoryPtr get_or_create_langchain_agent_memory(long long conversation_eid, provider_catalog::LlmClientPtr llm,
                                                           std::optional<long long> agent_iterations_memory,
                                                           std::optional<long long> max_token_limit);
// Forgets every conversation's memory (tests).
void clear_langchain_agent_memory();

// ---------------------------------------------------------------- executor and clarification

// One run of the agent on an input: the history from the memory, the run,
// the exchange saved back. {"input", "output", "intermediate_steps"}.
struct ExecutorResult {
  std::string input;
  std::string output;
  std::vector<action_executor::AgentStep> intermediate_steps;
};

class ClassicAgentExecutor {
 public:
  ClassicAgentExecutor(provider_catalog::LlmClientPtr llm, agent_tool::AgentTools tools, std::string system_prompt,
                       ConversationMemoryPtr memory);
  ExecutorResult invoke(const std::string& input) const;

 private:
  provider_catalog::LlmClientPtr llm_;
  agent_tool::AgentTools tools_;
  std::string system_prompt_;
  ConversationMemoryPtr memory_;
};

inline constexpr const char* kClarificationMarker = "CLARIFICATION_NEEDED:";

// {"status": "success", "input", "output", "intermediate_steps", "message"}, or
// {"status": "clarification_required", "message": the question after the
// marker the last step's thought holds, "context": the user text, "input",
// "output", "intermediate_steps"}. The steps stay in `steps`.
struct ClarificationResult {
  nlohmann::ordered_json record;
  std::vector<action_executor::AgentStep> steps;
};
ClarificationResult handle_agent_request_with_user_clarifications(const ClassicAgentExecutor& agent_executor,
                                                                  const std::string& user_input);

// The clarification tool: "**Awaiting Human Input:** " and the ask.
const agent_tool::AgentToolPtr& Ask_Human_Clarification();

// ---------------------------------------------------------------- extraction and runner

struct ClassicAnswer {
  compat::PyValue agent_answer = compat::PyValue::str("No answer provided.");
  compat::PyValue agent_answer_success = compat::PyValue::boolean(false);
  compat::PyValue answer_citations = compat::PyValue::list();
  compat::PyValue answer_confidence = compat::PyValue::integer(0);
  compat::PyValue answer_follow_ups = compat::PyValue::list();
  compat::PyValue final_step_result;
};

// The answer of a classic run from its steps: the latest submit_final_answer
// action's input (its flags as the model sent them; a missing "has_answer" or
// "confidence" takes the submit tool's default, false and 0.0), else the last
// tool's output (a failed tool output is a failure at confidence 0). Throws
// for no steps and for a submit mapping without "answer".
ClassicAnswer extract_results_from_langchain_agent_messages(const std::vector<action_executor::AgentStep>& messages,
                                                            const compat::PyValue& final_step_result);

struct ClassicAgentRun {
  std::optional<nlohmann::ordered_json> agent_results;
  compat::PyValue agent_answer;
  compat::PyValue agent_answer_success = compat::PyValue::boolean(false);
  compat::PyValue answer_confidence = compat::PyValue::integer(0);
  compat::PyValue answer_citations = compat::PyValue::list();
  compat::PyValue answer_follow_ups = compat::PyValue::list();
  std::string steps_view_content;
  compat::PyValue final_step_result = compat::PyValue::str("");
  bool error_occurred = false;
};

ClassicAgentRun ask_to_answer_requests_via_langChain_agent(const hostkit::View* self, const hostkit::Record& entity,
                                                           const std::string& ask_to_agent,
                                                           const agent_tool::AgentTools& agent_tools, bool llm_verbose = true,
                                                           std::optional<long long> agent_iterations_memory = std::nullopt,
                                                           std::optional<long long> max_token_limit = 10000);

}  // namespace zembrota::ask_answerer
