/*
 * Holds what the provider clients share. A client's own invoke does the exchange; the one-text
 * overload and invoke_structured both go through it, the latter adding the search for the demanded
 * tool call. Failures raised here are LlmError, whose message is put together once, at
 * construction, from the kind, provider, model and status. No state is kept outside the objects.
 */
#include "modules/nlp/base/provider_catalog/llm_client.h"

namespace zembrota::provider_catalog {
namespace {

// With status 429 and an empty `what`, openai and model m give "openai call with model 'm' failed:
// HTTP 429 (rate limited)". Status 0 means no reply, so the HTTP part is left out.
std::string error_text(LlmErrorKind kind, const std::string& provider, const std::string& model, int status,
                       const std::string& what) {
  std::string text = provider + " call with model '" + model + "' failed: ";
  if (status > 0) text += "HTTP " + std::to_string(status) + " ";
  text += "(" + llm_error_kind_text(kind) + ")";
  if (!what.empty()) text += ": " + what;
  return text;
}

}  // namespace

bool model_unreachable(LlmErrorKind kind) {
  return kind == LlmErrorKind::Connection || kind == LlmErrorKind::Timeout || kind == LlmErrorKind::Server ||
         kind == LlmErrorKind::RateLimited;
}

std::string llm_error_kind_text(LlmErrorKind kind) {
  switch (kind) {
    case LlmErrorKind::Authentication: return "authentication refused";
    case LlmErrorKind::RateLimited: return "rate limited";
    case LlmErrorKind::Server: return "server error";
    case LlmErrorKind::Request: return "request refused";
    case LlmErrorKind::Timeout: return "time-out";
    case LlmErrorKind::Connection: return "connection failed";
    case LlmErrorKind::Malformed: return "malformed reply";
    case LlmErrorKind::NoCredential: return "no credential";
  }
  // Reached only by a value outside the enumerators; a new kind needs its own case above or it
  // reads as plain "error".
  return "error";
}

// The base is initialised first, so the message is built while `provider` and `model` still hold
// their text; the moves come after.
LlmError::LlmError(LlmErrorKind kind, std::string provider, std::string model, int status, const std::string& what)
    : std::runtime_error(error_text(kind, provider, model, status, what)),
      kind_(kind),
      provider_(std::move(provider)),
      model_(std::move(model)),
      status_(status) {}

std::string LlmError::short_description() const {
  if (status_ > 0) return provider_ + " (status " + std::to_string(status_) + ")";
  return provider_ + " (" + llm_error_kind_text(kind_) + ")";
}

LlmClient::LlmClient(std::string provider, std::string class_name, ClientKind kind, std::string model,
                     nlohmann::ordered_json parameters, std::optional<Secret> credential)
    : provider_(std::move(provider)),
      class_name_(std::move(class_name)),
      kind_(kind),
      model_(std::move(model)),
      parameters_(std::move(parameters)),
      credential_(std::move(credential)) {}

ChatMessage ChatMessage::with_parts(Role role, std::vector<nlohmann::ordered_json> parts) {
  ChatMessage m{role, {}};
  // Texts are joined without a separator and other parts are skipped: "a", an image, "b" gives
  // "ab". `parts` is moved only after this loop has read it.
  for (const auto& part : parts)
    if (part.is_object() && part.value("type", "") == "text" && part.contains("text") && part["text"].is_string())
      m.content += part["text"].get<std::string>();
  m.parts = std::move(parts);
  return m;
}

ChatReply LlmClient::invoke(std::string_view text) const { return invoke({ChatMessage::human(std::string(text))}); }

const Secret& LlmClient::required_credential() const {
  // The reference returned below points into the client, so it must not outlive it.
  if (!credential_) throw LlmError(LlmErrorKind::NoCredential, provider_, model_, 0, "no API key was configured");
  return *credential_;
}

nlohmann::ordered_json invoke_structured(const LlmClient& client, const std::vector<ChatMessage>& messages,
                                         const ToolSpec& tool) {
  ChatReply reply = client.invoke(messages, {.tools = {tool}, .required_tool = tool.name});
  for (const ToolCall& call : reply.tool_calls) {
    if (call.name != tool.name) continue;
    // The first call of the tool decides: if its arguments are no object, later calls are not
    // tried.
    if (!call.args.is_object())
      throw LlmError(LlmErrorKind::Malformed, client.provider(), client.model(), 0,
                     "the arguments of '" + tool.name + "' are not an object");
    return call.args;
  }
  throw LlmError(LlmErrorKind::Malformed, client.provider(), client.model(), 0,
                 "the reply holds no call of '" + tool.name + "'");
}

}  // namespace zembrota::provider_catalog
