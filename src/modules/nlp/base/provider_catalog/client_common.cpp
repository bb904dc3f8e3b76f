// What the client shapes share: the JSON exchange, the reading of counts and
// tool arguments, and the OpenAI message form that several providers speak.
#include "modules/nlp/base/provider_catalog/clients.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/usage.h"

namespace zembrota::provider_catalog::detail {

// Does not return, as its declaration says, so callers go on to use the checked value straight
// after the test.
void malformed(const LlmClient& client, const std::string& what) {
  throw LlmError(LlmErrorKind::Malformed, client.provider(), client.model(), 0, what);
}

// Callers may use find and value on the result without checking its type. Strings in the body must
// be valid UTF-8, since dump throws on others before anything is sent.
nlohmann::json post_json(const LlmClient& client, const std::string& url,
                         std::vector<std::pair<std::string, std::string>> headers, const nlohmann::ordered_json& body) {
  HttpRequest request{.method = "POST", .url = url, .headers = std::move(headers), .body = body.dump()};
  HttpResponse response = send_llm_request(request, client.provider(), client.model());
  nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, /*allow_exceptions=*/false);
  // Two distinct failures: "<html>" does not parse at all, while "[1]" parses but is no object.
  if (reply.is_discarded()) malformed(client, "the reply is not JSON");
  if (!reply.is_object()) malformed(client, "the reply is not a JSON object");
  return reply;
}

// The text {"a":1} becomes an object with its key order kept; unparsable text such as {"a":
// becomes a JSON string holding it unchanged, so a bad argument list does not fail the reply.
// Callers must therefore not assume an object.
nlohmann::ordered_json arguments_from_text(const std::string& text) {
  nlohmann::ordered_json args = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (args.is_discarded()) return text;
  return args;
}

long long count_of(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return 0;
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return 0;
  // Fractions are cut off, so 12.0 and 12.7 both give 12.
  return it->is_number_float() ? static_cast<long long>(it->get<double>()) : it->get<long long>();
}

// Gives one entry per message in the same order; unlike the Anthropic and Bedrock shapes, system
// messages keep their place among the turns.
nlohmann::ordered_json openai_messages(const std::vector<ChatMessage>& messages) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const ChatMessage& m : messages) {
    nlohmann::ordered_json message;
    switch (m.role) {
      case ChatMessage::Role::System: message = {{"role", "system"}, {"content", m.content}}; break;
      case ChatMessage::Role::Human: message = {{"role", "user"}, {"content", m.content}}; break;
      case ChatMessage::Role::Tool:
        message = {{"role", "tool"}, {"tool_call_id", m.tool_call_id}, {"content", m.content}};
        break;
      case ChatMessage::Role::AI: {
        message = {{"role", "assistant"}, {"content", m.content}};
        // The key is left out when there are no calls, because the API does not accept an empty
        // tool_calls array.
        if (!m.tool_calls.empty()) {
          nlohmann::ordered_json calls = nlohmann::ordered_json::array();
          // This form carries arguments as JSON text inside a string, hence the dump;
          // arguments_from_text does the reverse for replies.
          for (const ToolCall& call : m.tool_calls)
            calls.push_back({{"id", call.id},
                             {"type", "function"},
                             {"function", {{"name", call.name}, {"arguments", call.args.dump()}}}});
          message["tool_calls"] = std::move(calls);
        }
        break;
      }
    }
    out.push_back(std::move(message));
  }
  return out;
}

nlohmann::ordered_json openai_tools(const std::vector<ToolSpec>& tools) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const ToolSpec& tool : tools)
    out.push_back({{"type", "function"},
                   {"function", {{"name", tool.name}, {"description", tool.description}, {"parameters", tool.parameters}}}});
  return out;
}

// Reads the first choice only. `reply` must be a JSON object, as post_json ensures, because
// value() is called on it below.
ChatReply read_openai_reply(const LlmClient& client, const nlohmann::json& reply) {
  auto choices = reply.find("choices");
  // The emptiness test has to precede the [0] access.
  if (choices == reply.end() || !choices->is_array() || choices->empty() || !(*choices)[0].is_object())
    malformed(client, "the reply has no choices");
  auto message = (*choices)[0].find("message");
  if (message == (*choices)[0].end() || !message->is_object()) malformed(client, "the reply has no message");
  ChatReply out;
  // "content" is usually null when the model only calls tools; out.content then stays empty and
  // the reply is still valid.
  if (auto content = message->find("content"); content != message->end() && content->is_string())
    out.content = content->get<std::string>();
  if (auto calls = message->find("tool_calls"); calls != message->end() && calls->is_array()) {
    for (const auto& call : *calls) {
      auto function = call.find("function");
      // On a value that is not an object, find gives end(), so looking up before this test does no
      // harm; the test must still come before `function` is dereferenced.
      if (!call.is_object() || function == call.end() || !function->is_object()) malformed(client, "a tool call has no function");
      ToolCall tool_call;
      tool_call.id = call.value("id", "");
      tool_call.name = function->value("name", "");
      // Arguments normally arrive as text, but an already structured value is taken as it is. When
      // the key is absent, args keeps its default.
      if (auto args = function->find("arguments"); args != function->end())
        tool_call.args = args->is_string() ? arguments_from_text(args->get<std::string>()) : nlohmann::ordered_json(*args);
      out.tool_calls.push_back(std::move(tool_call));
    }
  }
  // An absent usage becomes an empty object and a null one stays null; count_of turns both into
  // zero counts.
  const nlohmann::json usage = reply.value("usage", nlohmann::json::object());
  out.usage = {count_of(usage, "prompt_tokens"), count_of(usage, "completion_tokens")};
  report_call_usage({.model = client.model(),
                     .usage_metadata = nlohmann::ordered_json{{"input_tokens", out.usage.input},
                                                              {"output_tokens", out.usage.output}},
                     .llm_output = nlohmann::ordered_json{{"token_usage", nlohmann::ordered_json(usage)},
                                                          {"model_name", client.model()}}});
  return out;
}

}  // namespace zembrota::provider_catalog::detail
