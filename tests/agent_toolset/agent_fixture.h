// A scripted OpenAI-compatible provider on 127.0.0.1 and a chat client
// pointed at it, plus small tool builders, for the agent loop, the graph and
// the workflow agent tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/scripted_llm_server.h"

namespace agenttest {

namespace at = zembrota::agent_tool;
using json = nlohmann::ordered_json;

inline constexpr const char* kCompletions = "/v1/chat/completions";

struct ScriptedModel {
  testsupport::ScriptedLlmServer server;
  zembrota::provider_catalog::LlmClientPtr client;

  ScriptedModel() {
    zembrota::data_substrate::Config config;
    config.read_string("[LLM]\ndeepseek_base_url = " + server.base_url() + "/v1/\n", "test.ini");
    client = zembrota::provider_catalog::PROVIDER_REGISTRY().at("deepseek").chat_factory("deepseek-chat", std::string("0"),
                                                                                        std::string("sk-test"), config);
  }
  // Replies in order (the last repeats).
  void script(std::vector<std::string> bodies) {
    std::vector<testsupport::ScriptedReply> replies;
    for (auto& body : bodies) replies.push_back({.body = std::move(body)});
    server.script(kCompletions, std::move(replies));
  }
  std::vector<json> request_bodies() const {
    std::vector<json> out;
    for (const auto& r : server.requests(kCompletions)) out.push_back(json::parse(r.body));
    return out;
  }
};

inline std::string text_reply(const std::string& text) { return testsupport::openai_reply(text); }
inline std::string call_reply(const std::string& tool, const json& args) {
  return testsupport::openai_reply("", {{tool, args.dump()}});
}

// A tool with the given fields whose body answers `answer(args)`.
inline at::AgentToolPtr make_tool(const std::string& name, std::vector<at::ArgField> fields, at::ToolBody body,
                                  bool return_direct = false) {
  at::AgentTool tool{.name = name, .description = "The tool " + name + ".", .return_direct = return_direct};
  if (!fields.empty()) tool.args_schema = at::ArgSchema{.class_name = "_" + name + "_args", .fields = std::move(fields)};
  tool.run = std::move(body);
  return std::make_shared<const at::AgentTool>(std::move(tool));
}

}  // namespace agenttest
