// The client of each API shape, as the factories build them. Internal to the
// provider catalogue (and its tests and benchmark).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/llm_client.h"

namespace zembrota::provider_catalog::detail {

// What every client is made of: who it is and what it was built with.
struct ClientSetup {
  std::string provider;
  std::string class_name;
  std::string model;
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();  // shown; never the credential
  std::optional<Secret> credential = std::nullopt;
};

// OpenAI chat completions under `base_url` (".../v1": the client adds
// "/chat/completions"), bearer credential; also DeepSeek, Qwen, Kimi, Mistral.
LlmClientPtr make_openai_chat_client(ClientSetup setup, std::string base_url, std::optional<double> temperature);
// Azure OpenAI: {endpoint}/openai/deployments/{deployment}/chat/completions?api-version=..., "api-key" header.
LlmClientPtr make_azure_openai_client(ClientSetup setup, std::string endpoint, std::string api_version,
                                      std::string deployment, std::optional<double> temperature);
// Anthropic messages (max_tokens 4096).
LlmClientPtr make_anthropic_client(ClientSetup setup, std::optional<double> temperature);
// Gemini generateContent.
LlmClientPtr make_gemini_client(ClientSetup setup, std::optional<double> temperature);
// Ollama /api/chat (chat) and /api/generate (completion).
LlmClientPtr make_ollama_chat_client(ClientSetup setup, std::string base_url, std::optional<double> temperature);
LlmClientPtr make_ollama_completion_client(ClientSetup setup, std::string base_url);
// watsonx.ai text/chat (chat) and text/generation (completion), with an IAM
// access token obtained for the credential and kept until shortly before it expires.
LlmClientPtr make_watsonx_chat_client(ClientSetup setup, std::string url, std::string project_id,
                                      nlohmann::ordered_json params);
LlmClientPtr make_watsonx_completion_client(ClientSetup setup, std::string url, std::string project_id,
                                            nlohmann::ordered_json params);
// Bedrock Converse in `region`, signed with AWS Signature Version 4 (keys from
// the environment or the shared credentials file).
LlmClientPtr make_bedrock_client(ClientSetup setup, std::string region, std::optional<double> temperature);

// Forgets every cached watsonx.ai access token (tests).
void clear_watsonx_token_cache();

// ---- shared by the client sources

// POSTs `body` as JSON and reads the reply as JSON; a reply that is not JSON
// is LlmError(Malformed).
nlohmann::json post_json(const LlmClient& client, const std::string& url,
                         std::vector<std::pair<std::string, std::string>> headers, const nlohmann::ordered_json& body);
[[noreturn]] void malformed(const LlmClient& client, const std::string& what);
// Tool-call arguments that arrive as JSON text: the object when they read, else the text.
nlohmann::ordered_json arguments_from_text(const std::string& text);
// A count from a reply (0 when absent or not a number).
long long count_of(const nlohmann::json& object, const char* key);
// The OpenAI-style message list and tools, shared by the OpenAI, Azure and watsonx.ai chat shapes.
nlohmann::ordered_json openai_messages(const std::vector<ChatMessage>& messages);
nlohmann::ordered_json openai_tools(const std::vector<ToolSpec>& tools);
// Reads choices[0].message and usage of an OpenAI-style reply and reports the usage.
ChatReply read_openai_reply(const LlmClient& client, const nlohmann::json& reply);

}  // namespace zembrota::provider_catalog::detail
