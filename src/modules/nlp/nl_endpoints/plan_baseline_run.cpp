// The fully agentic run that measures a plan's token baseline: the sample
// question answered once by the workflow agent over the generic toolset, with
// the chat model, its token usage captured.
//
// The run is a measurement, not a request to act: an administrator's sample
// question ("cancel the overdue invoices") must not change anything. So the
// agent gets the read-only part of the toolset: every tool that only reads
// or answers, and of the API tools only those whose route reads (GET, HEAD)
// and the built-in utilities. Writing routes (POST, PUT, PATCH, DELETE) are
// left out of the list, whatever the administrator's rights would allow.
#include <set>
#include <stdexcept>
#include <string>

#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/ask_answerer/agent_tools.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/nl_endpoints/plan_records.h"
#include "modules/nlp/nlp_agentic_logic/agent_loop/state_graph.h"
#include "modules/nlp/nlp_agentic_logic/builtin_tools/builtin_tools.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/token_usage.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/nlp_agentic_logic/workflow_graph/workflow_graph.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints {
namespace {

using nlohmann::ordered_json;

constexpr const char* kBaselinePromptTemplate =
    "You are a workflow agent. Use the available tools to answer the user's request. "
    "Tools: {tools_list}. Today's date is {today_str}.";

bool entry_only_reads(const std::string& key, const ordered_json& entry) {
  if (!entry.is_object()) return false;
  if (entry.value("executor", ordered_json()) == "builtin" && builtin_tools::BUILTIN_EXECUTORS().find(key)) return true;
  const ordered_json& method = entry.contains("http_method") ? entry["http_method"] : ordered_json("GET");
  if (!method.is_string()) return false;
  const std::string upper = py_text::upper(method.get<std::string>());
  return upper == "GET" || upper == "HEAD";
}

// The keys of the registry's tools that only read.
std::set<std::string> reading_api_tool_keys() {
  ordered_json registry;
  {
    std::lock_guard lock(tool_scanner::_REGISTRY_LOCK());
    registry = tool_scanner::_load_registry();
  }
  std::set<std::string> keys;
  const ordered_json& tools = registry.is_object() && registry.contains("tools") ? registry["tools"] : ordered_json();
  if (!tools.is_object()) return keys;
  for (const auto& [key, entry] : tools.items())
    if (entry_only_reads(key, entry)) keys.insert(key);
  return keys;
}

agent_tool::AgentTools read_only(const agent_tool::AgentTools& tools) {
  const std::set<std::string> reading = reading_api_tool_keys();
  agent_tool::AgentTools kept;
  for (const auto& tool : tools)
    if (!tool->is_api_tool() || reading.count(tool->name)) kept.push_back(tool);
  return kept;
}

}  // namespace

std::pair<long long, long long> _run_full_agentic_baseline(const std::string& sample_question) {
  // The question belongs to no chat: no chat scope narrows the tools, and
  // the dataset tools see an empty pool.
  dataset_pool::DatasetPool no_datasets;
  const agent_tool::AgentTools tools =
      read_only(ask_answerer::create_agent_tools(nullptr, {.ROZ_UraveDozoViza = &no_datasets}));

  const auto chat = action_executor::obtain_chat_llm();
  if (!chat.client) throw std::runtime_error("no chat language model is configured (no credential found)");
  const agent_loop::CompiledGraph app =
      workflow_graph::create_workflow_agent_app(chat.client, tools, kBaselinePromptTemplate, nullptr);
  plan_ledger::TokenBlock usage;
  {
    plan_ledger::capture_token_usage scope(usage);
    app.invoke({.messages = agent_loop::Messages{provider_catalog::ChatMessage::human(sample_question)}});
  }
  return {usage.input_tokens, usage.output_tokens};
}

}  // namespace zembrota::nl_endpoints
