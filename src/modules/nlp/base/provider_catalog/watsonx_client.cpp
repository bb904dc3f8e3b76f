// The watsonx.ai shapes: text/chat for the chat client and text/generation for
// the completion client, both with a bearer token that IBM Cloud's IAM service
// issues for the API key. Tokens are kept per key (keyed by the key's digest,
// never by the key) until a minute before they expire, so a burst of calls
// asks IAM once.
#include <chrono>
#include <map>
#include <mutex>

#include "modules/nlp/base/provider_catalog/clients.h"
#include "modules/nlp/base/provider_catalog/digests.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/usage.h"

namespace zembrota::provider_catalog::detail {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kChatVersion = "2024-10-08";
constexpr const char* kGenerationVersion = "2023-05-29";
constexpr std::chrono::seconds kTokenMargin{60};

struct CachedToken {
  std::string token;
  Clock::time_point expires;
};

std::mutex g_token_mutex;
std::map<std::string, CachedToken> g_tokens;  // by hex SHA-256 of the API key

std::string access_token(const LlmClient& client, const Secret& key) {
  const std::string cache_key = hex(sha256(key.reveal()));
  {
    std::lock_guard lock(g_token_mutex);
    auto it = g_tokens.find(cache_key);
    if (it != g_tokens.end() && Clock::now() + kTokenMargin < it->second.expires) return it->second.token;
  }
  HttpRequest request{.method = "POST",
                      .url = fixed_host(FixedHost::IbmIam) + "/identity/token",
                      .headers = {{"Accept", "application/json"}},
                      .body = "grant_type=urn%3Aibm%3Aparams%3Aoauth%3Agrant-type%3Aapikey&apikey=" +
                              percent_encode(key.reveal()),
                      .content_type = "application/x-www-form-urlencoded"};
  HttpResponse response = send_llm_request(request, client.provider(), client.model());
  nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, /*allow_exceptions=*/false);
  if (reply.is_discarded() || !reply.is_object() || !reply.contains("access_token") || !reply["access_token"].is_string())
    malformed(client, "the access-token reply holds no token");
  const long long lifetime = count_of(reply, "expires_in") > 0 ? count_of(reply, "expires_in") : 3600;
  CachedToken cached{reply["access_token"].get<std::string>(), Clock::now() + std::chrono::seconds(lifetime)};
  std::lock_guard lock(g_token_mutex);
  g_tokens[cache_key] = cached;
  return cached.token;
}

class WatsonxClient : public LlmClient {
 public:
  WatsonxClient(ClientSetup setup, ClientKind kind, std::string url, std::string project_id, nlohmann::ordered_json params)
      : LlmClient(std::move(setup.provider), std::move(setup.class_name), kind, std::move(setup.model),
                  std::move(setup.parameters), std::move(setup.credential)),
        url_(strip_trailing_slashes(url)),
        project_id_(std::move(project_id)),
        params_(std::move(params)) {}

  ChatReply invoke(const std::vector<ChatMessage>& messages, const InvokeOptions& options) const override {
    const std::string token = access_token(*this, required_credential());
    return kind() == ClientKind::Chat ? chat(token, messages, options) : generate(token, messages);
  }

 private:
  ChatReply chat(const std::string& token, const std::vector<ChatMessage>& messages, const InvokeOptions& options) const {
    nlohmann::ordered_json body{{"model_id", model()}, {"project_id", project_id_}, {"messages", openai_messages(messages)}};
    // The chat API names the generation parameters its own way.
    if (auto t = params_.find("temperature"); t != params_.end()) body["temperature"] = *t;
    if (auto n = params_.find("max_new_tokens"); n != params_.end()) body["max_tokens"] = *n;
    if (auto p = params_.find("top_p"); p != params_.end()) body["top_p"] = *p;
    if (!options.tools.empty()) {
      body["tools"] = openai_tools(options.tools);
      if (!options.required_tool.empty())
        body["tool_choice"] = {{"type", "function"}, {"function", {{"name", options.required_tool}}}};
    }
    const std::string url = url_ + "/ml/v1/text/chat?version=" + kChatVersion;
    return read_openai_reply(*this, post_json(*this, url, {{"Authorization", "Bearer " + token}}, body));
  }

  ChatReply generate(const std::string& token, const std::vector<ChatMessage>& messages) const {
    std::string input;
    for (const ChatMessage& m : messages) input += (input.empty() ? "" : "\n\n") + m.content;
    nlohmann::ordered_json body{{"model_id", model()}, {"input", input}, {"project_id", project_id_}, {"parameters", params_}};
    const std::string url = url_ + "/ml/v1/text/generation?version=" + kGenerationVersion;
    nlohmann::json reply = post_json(*this, url, {{"Authorization", "Bearer " + token}}, body);
    auto results = reply.find("results");
    if (results == reply.end() || !results->is_array() || results->empty() || !(*results)[0].is_object())
      malformed(*this, "the reply has no results");
    const nlohmann::json& first = (*results)[0];
    ChatReply out;
    out.content = first.value("generated_text", "");
    out.usage = {count_of(first, "input_token_count"), count_of(first, "generated_token_count")};
    report_call_usage({.model = model(),
                       .llm_output = nlohmann::ordered_json{{"token_usage",
                                                             {{"generated_token_count", out.usage.output},
                                                              {"input_token_count", out.usage.input}}},
                                                            {"model_id", model()}}});
    return out;
  }

  std::string url_;
  std::string project_id_;
  nlohmann::ordered_json params_;
};

}  // namespace

LlmClientPtr make_watsonx_chat_client(ClientSetup setup, std::string url, std::string project_id,
                                      nlohmann::ordered_json params) {
  return std::make_shared<WatsonxClient>(std::move(setup), ClientKind::Chat, std::move(url), std::move(project_id),
                                         std::move(params));
}

LlmClientPtr make_watsonx_completion_client(ClientSetup setup, std::string url, std::string project_id,
                                            nlohmann::ordered_json params) {
  return std::make_shared<WatsonxClient>(std::move(setup), ClientKind::Completion, std::move(url),
                                         std::move(project_id), std::move(params));
}

void clear_watsonx_token_cache() {
  std::lock_guard lock(g_token_mutex);
  g_tokens.clear();
}

}  // namespace zembrota::provider_catalog::detail
