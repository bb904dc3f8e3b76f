// The language-model clients every LLM user of the module talks to: one
// message list in, one reply out, over the provider's own HTTP JSON API.
//
// A client is built by a factory of the provider registry (provider_catalog.h)
// and is immutable afterwards, so one client serves any number of threads at
// once. Each call is one HTTP exchange (retried on connection failures, 408,
// 429 and 5xx); nothing is streamed to the caller. Failures come back as
// LlmError naming the provider, the model and the status, never the
// credential or the reply body.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zembrota::provider_catalog {

// A credential held so that it cannot end up in a log line or a message by
// accident: it has no stream operator and no conversion to text.
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string value) : value_(std::move(value)) {}
  const std::string& reveal() const { return value_; }
  bool empty() const { return value_.empty(); }

 private:
  std::string value_;
};

struct ToolCall {
  std::string id;
  std::string name;
  // The arguments as the model sent them: an object as a rule; a text when
  // the model wrote something that does not read as JSON.
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
};

// One message of a conversation with a model: what a provider is sent and
// what an agent run keeps (the ask, the model's turns with their tool calls,
// the tools' answers).
struct ChatMessage {
  enum class Role { System, Human, AI, Tool };
  Role role = Role::Human;
  // The text. A message given as a list of parts also carries the text of its
  // "text" parts here, so that every provider reads `content` alone.
  std::string content;
  // The content as a list of parts ({"type": "text", "text": ...}, ...) when
  // a model or a tool gave one; empty: `content` is the whole content.
  std::vector<nlohmann::ordered_json> parts = {};
  std::vector<ToolCall> tool_calls = {};  // AI messages that ask for tools
  std::string tool_call_id = {};          // Tool messages: the call they answer
  std::string tool_name = {};             // Tool messages: the tool that answered
  // Tool messages only: the content is HTML that one of the module's own
  // tools made (already sanitized), to be shown as it is.
  bool trusted_html = false;

  static ChatMessage system(std::string text) { return {Role::System, std::move(text)}; }
  static ChatMessage human(std::string text) { return {Role::Human, std::move(text)}; }
  static ChatMessage ai(std::string text, std::vector<ToolCall> calls = {}) {
    ChatMessage m{Role::AI, std::move(text)};
    m.tool_calls = std::move(calls);
    return m;
  }
  static ChatMessage tool(std::string text, std::string call_id, std::string name) {
    ChatMessage m{Role::Tool, std::move(text)};
    m.tool_call_id = std::move(call_id);
    m.tool_name = std::move(name);
    return m;
  }
  // A message whose content is a list of parts (`content`: their text).
  static ChatMessage with_parts(Role role, std::vector<nlohmann::ordered_json> parts);

  bool is_ai() const { return role == Role::AI; }
};

// A tool the model may call: its name, what it does, and a JSON schema of its
// arguments (an object schema).
struct ToolSpec {
  std::string name;
  std::string description;
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
};

struct InvokeOptions {
  std::vector<ToolSpec> tools = {};
  // The name of one of `tools` that the model must call (where the API can
  // force a call; elsewhere the tools are offered and the instruction says so).
  std::string required_tool = {};
};

struct TokenCounts {
  long long input = 0;
  long long output = 0;
};

struct ChatReply {
  std::string content;
  std::vector<ToolCall> tool_calls;
  // The counts as the provider reported them (0 when it reported none).
  TokenCounts usage;
};

// What went wrong with a call, for callers that react differently.
enum class LlmErrorKind {
  Authentication,  // 401 or 403: the credential was refused
  RateLimited,     // 429 after the retries
  Server,          // 5xx after the retries
  Request,         // another 4xx: the request was refused
  Timeout,         // no answer within the read time-out
  Connection,      // no connection (refused, reset, unresolved host, TLS failure)
  Malformed,       // a 2xx reply the client cannot read
  NoCredential,    // the call needs a credential and the client has none
};

class LlmError : public std::runtime_error {
 public:
  LlmError(LlmErrorKind kind, std::string provider, std::string model, int status, const std::string& what);
  LlmErrorKind kind() const { return kind_; }
  const std::string& provider() const { return provider_; }
  const std::string& model() const { return model_; }
  // The HTTP status, 0 when no reply came.
  int status() const { return status_; }
  // "<provider> (status <n>)" or "<provider> (<kind>)": what an answer card may
  // show of a failed call.
  std::string short_description() const;

 private:
  LlmErrorKind kind_;
  std::string provider_;
  std::string model_;
  int status_;
};

// "authentication refused", "rate limited", ...
std::string llm_error_kind_text(LlmErrorKind kind);
// True for the failures of a model that could not be reached: no connection,
// no answer in time, server errors or a rate limit that outlasted the
// retries (not a refused credential or request, nor an unreadable reply).
bool model_unreachable(LlmErrorKind kind);

enum class ClientKind {
  Chat,        // message lists in, chat replies out (token counts as usage metadata)
  Completion,  // one prompt text in, generated text out (token counts in the call result)
};

class LlmClient {
 public:
  virtual ~LlmClient() = default;

  virtual ChatReply invoke(const std::vector<ChatMessage>& messages, const InvokeOptions& options = {}) const = 0;
  // One human message.
  ChatReply invoke(std::string_view text) const;

  // The registry id of the provider ("openai", "deepseek", ...).
  const std::string& provider() const { return provider_; }
  const std::string& model() const { return model_; }
  // The client class it stands for ("ChatOpenAI", "ChatOllama", "WatsonxLLM", ...).
  const std::string& class_name() const { return class_name_; }
  ClientKind kind() const { return kind_; }
  // The construction parameters, without the credential: {"model": ...,
  // "temperature": 0.7, "base_url": ...}; what the factory chose.
  const nlohmann::ordered_json& parameters() const { return parameters_; }
  bool has_credential() const { return credential_.has_value(); }

 protected:
  LlmClient(std::string provider, std::string class_name, ClientKind kind, std::string model,
            nlohmann::ordered_json parameters, std::optional<Secret> credential);
  const std::optional<Secret>& credential() const { return credential_; }
  // Throws LlmError(NoCredential) when the client was built without one.
  const Secret& required_credential() const;

 private:
  std::string provider_;
  std::string class_name_;
  ClientKind kind_;
  std::string model_;
  nlohmann::ordered_json parameters_;
  std::optional<Secret> credential_;
};

using LlmClientPtr = std::shared_ptr<const LlmClient>;

// Structured output: the model is made to call `tool` (forced where the API
// allows it) and the arguments of its first call of that tool come back.
// Throws LlmError(Malformed) when the reply holds no such call or its
// arguments are not a JSON object; the reply's usage is reported as usual.
nlohmann::ordered_json invoke_structured(const LlmClient& client, const std::vector<ChatMessage>& messages,
                                         const ToolSpec& tool);

}  // namespace zembrota::provider_catalog
