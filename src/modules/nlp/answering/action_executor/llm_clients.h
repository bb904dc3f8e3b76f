// The module's language-model clients as the actions and their callers reach
// them: the clients built from the [LLM] settings (kept in the provider
// catalogue, where every layer above can reach them) and the agent tool
// ask_the_llm that sends its text to the chat client.
#pragma once

#include "modules/nlp/base/provider_catalog/configured_clients.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::action_executor {

using provider_catalog::_PANDASAI_FALLBACK_MODEL;
using provider_catalog::ApiKeyLookup;
using provider_catalog::ChatLlm;
using provider_catalog::find_llm_api_key;
using provider_catalog::obtain_chat_llm;
using provider_catalog::obtain_chat_lrm;
using provider_catalog::obtain_llm_api_key;
using provider_catalog::obtain_pandasai_llm;
using provider_catalog::PandasAiLlm;
using provider_catalog::reset_llm_client_cache;

// The agent tool "ask_the_llm": sends its text argument `llm_ask` to the chat
// client and answers with the reply's text, or the empty text when the call
// fails (logged).
const agent_tool::AgentToolPtr& ask_the_llm();
// The deliverable's tool list: ask_the_llm alone.
const agent_tool::AgentTools& nlp_tools();

}  // namespace zembrota::action_executor
