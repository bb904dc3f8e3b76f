// Cutting a tool list down to what one LLM provider accepts in one call
// (OpenAI refuses more than 128 tools). The curated tools (every tool that is
// not an API tool) always stay; the room left goes to API tools: with the
// user's ask, those that match it best plus the "provider" tools whose output
// fields feed their required parameters; without an ask, the first ones in
// list order. Tools are shared with the input list, never copied.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::agent_toolset {

// Normalised provider name -> most tools one call may bind.
const std::map<std::string, long long>& PROVIDER_TOOL_LIMITS();
// The limit of every other provider, and of a caller that names none.
inline constexpr long long _DEFAULT_MAX_TOOLS = 120;

struct CapOptions {
  // The provider of the model that will bind the list (trimmed, any case).
  std::optional<std::string> llm_type = std::nullopt;
  // An explicit limit, used unchanged (also 0 or below); the provider is then ignored.
  std::optional<long long> max_tools = std::nullopt;
  // The user's ask: API tools are then chosen by relevance.
  std::optional<std::string> query_text = std::nullopt;
};

// The list itself when it is within the limit; else the curated tools, then
// the API tools that fit (relevant ones, then their provider tools, when an
// ask is given). Logs only when ranking or provider selection fails.
agent_tool::AgentTools cap_agent_tools_for_llm_provider(const agent_tool::AgentTools& agent_tools,
                                                        const CapOptions& options = {});

// The API tools from best to worst match for the ask (equal scores in list
// order); `api_tools` unchanged, after a warning, when they cannot be scored
// (no embedding model, say).
agent_tool::AgentTools _rank_api_tools_by_relevance(const agent_tool::AgentTools& api_tools,
                                                    const std::string& query_text);

// The tools whose output fields best serve the required parameters of the
// first `budget` ranked tools (and then of the providers chosen), at most
// [nlp] agent_tools_provider_share of the budget, in the order chosen; empty,
// after a warning, when the selection fails.
agent_tool::AgentTools _provider_tools_for(const agent_tool::AgentTools& ranked_tools, long long budget);

}  // namespace zembrota::agent_toolset
