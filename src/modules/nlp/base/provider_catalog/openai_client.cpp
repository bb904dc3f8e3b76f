// The OpenAI chat-completions shape: OpenAI itself, the providers that speak
// it under their own address (DeepSeek, Qwen, Kimi, Mistral) and Azure OpenAI,
// which addresses a deployment and takes its key in an "api-key" header.
#include "modules/nlp/base/provider_catalog/clients.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"

namespace zembrota::provider_catalog::detail {
namespace {

// Serves both address styles; the `azure` flag changes just the model field and the key header,
// while the rest of the body is the same.
class OpenAIChatClient : public LlmClient {
 public:
  struct Address {
    std::string url;
    bool azure = false;
  };
  OpenAIChatClient(ClientSetup setup, Address address, std::optional<double> temperature)
      : LlmClient(std::move(setup.provider), std::move(setup.class_name), ClientKind::Chat, std::move(setup.model),
                  std::move(setup.parameters), std::move(setup.credential)),
        address_(std::move(address)),
        temperature_(temperature) {}

  ChatReply invoke(const std::vector<ChatMessage>& messages, const InvokeOptions& options) const override {
    // Asked for first, so a client without a credential throws NoCredential before anything is
    // built or sent.
    const Secret& key = required_credential();
    nlohmann::ordered_json body;
    // An Azure deployment fixes its model; the others name it.
    if (!address_.azure) body["model"] = model();
    body["messages"] = openai_messages(messages);
    if (temperature_) body["temperature"] = *temperature_;
    if (!options.tools.empty()) {
      body["tools"] = openai_tools(options.tools);
      // Inside the tools check on purpose: a required tool is forced only when tools are offered,
      // and the name should be one of them.
      if (!options.required_tool.empty())
        body["tool_choice"] = {{"type", "function"}, {"function", {{"name", options.required_tool}}}};
    }
    std::vector<std::pair<std::string, std::string>> headers;
    // Exactly one of the two headers carries the key.
    if (address_.azure)
      headers.emplace_back("api-key", key.reveal());
    else
      headers.emplace_back("Authorization", "Bearer " + key.reveal());
    return read_openai_reply(*this, post_json(*this, address_.url, std::move(headers), body));
  }

 private:
  Address address_;
  std::optional<double> temperature_;
};

}  // namespace

LlmClientPtr make_openai_chat_client(ClientSetup setup, std::string base_url, std::optional<double> temperature) {
  std::string url = strip_trailing_slashes(base_url) + "/chat/completions";
  return std::make_shared<OpenAIChatClient>(std::move(setup), OpenAIChatClient::Address{std::move(url)}, temperature);
}

LlmClientPtr make_azure_openai_client(ClientSetup setup, std::string endpoint, std::string api_version,
                                      std::string deployment, std::optional<double> temperature) {
  // Encoding keeps the deployment a single path segment and the version a single query value: "a/b
  // c" becomes "a%2Fb%20c".
  std::string url = strip_trailing_slashes(endpoint) + "/openai/deployments/" + percent_encode(deployment) +
                    "/chat/completions?api-version=" + percent_encode(api_version);
  // The `true` marks the address as Azure; the other factory relies on the default of false.
  return std::make_shared<OpenAIChatClient>(std::move(setup), OpenAIChatClient::Address{std::move(url), true},
                                            temperature);
}

}  // namespace zembrota::provider_catalog::detail
