// The Gemini generateContent shape: turns of "user" and "model" parts, the
// system text as a system instruction, tool calls as function calls. The key
// travels in the x-goog-api-key header, never in the address.
#include "modules/nlp/base/provider_catalog/clients.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/usage.h"

namespace zembrota::provider_catalog::detail {
namespace {

// Gemini reads a subset of JSON schema; keys outside it make the call fail.
nlohmann::ordered_json gemini_schema(const nlohmann::ordered_json& schema) {
  // A value that is not an object, such as a plain true, passes through unchanged, which also ends
  // the recursion.
  if (!schema.is_object()) return schema;
  static const char* const kKept[] = {"type", "description", "properties", "required", "items", "enum", "nullable", "format"};
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // Walking the kept keys and not the schema's own puts the output in this fixed order and drops
  // the rest, such as "additionalProperties", at each level the recursion reaches.
  for (const char* key : kKept) {
    auto it = schema.find(key);
    if (it == schema.end()) continue;
    if (std::string_view(key) == "properties" && it->is_object()) {
      nlohmann::ordered_json properties = nlohmann::ordered_json::object();
      // Property names are the tool's own words and must not be filtered: a property called
      // "title" stays, while a "title" key inside its schema goes.
      for (const auto& [name, sub] : it->items()) properties[name] = gemini_schema(sub);
      out[key] = std::move(properties);
    } else if (std::string_view(key) == "items") {
      out[key] = gemini_schema(*it);
    } else {
      out[key] = *it;
    }
  }
  return out;
}

// Keeps no conversation: each invoke builds the whole body from the messages it is given, so the
// caller has to pass the full history every time.
class GeminiClient : public LlmClient {
 public:
  GeminiClient(ClientSetup setup, std::optional<double> temperature)
      : LlmClient(std::move(setup.provider), std::move(setup.class_name), ClientKind::Chat, std::move(setup.model),
                  std::move(setup.parameters), std::move(setup.credential)),
        temperature_(temperature) {}

  ChatReply invoke(const std::vector<ChatMessage>& messages, const InvokeOptions& options) const override {
    const Secret& key = required_credential();
    nlohmann::ordered_json body;
    nlohmann::ordered_json contents = nlohmann::ordered_json::array();
    nlohmann::ordered_json system_parts = nlohmann::ordered_json::array();
    for (const ChatMessage& m : messages) {
      switch (m.role) {
        // System texts are collected apart from the turns. They keep their order among themselves
        // but lose their place in the conversation.
        case ChatMessage::Role::System: system_parts.push_back({{"text", m.content}}); break;
        // The extra pair of braces makes "parts" an array holding one object; with one pair fewer,
        // nlohmann::json would build a plain object.
        case ChatMessage::Role::Human: contents.push_back({{"role", "user"}, {"parts", {{{"text", m.content}}}}}); break;
        case ChatMessage::Role::Tool:
          // A tool's result goes back as a user turn and is tied to its call by the tool's name,
          // since no call id is sent.
          contents.push_back(
              {{"role", "user"},
               {"parts", {{{"functionResponse", {{"name", m.tool_name}, {"response", {{"content", m.content}}}}}}}}});
          break;
        case ChatMessage::Role::AI: {
          nlohmann::ordered_json parts = nlohmann::ordered_json::array();
          // A turn that consists of tool calls alone gets no empty text part.
          if (!m.content.empty()) parts.push_back({{"text", m.content}});
          for (const ToolCall& call : m.tool_calls)
            parts.push_back({{"functionCall", {{"name", call.name}, {"args", call.args}}}});
          contents.push_back({{"role", "model"}, {"parts", std::move(parts)}});
          break;
        }
      }
    }
    body["contents"] = std::move(contents);
    // The optional fields are left out altogether when there is nothing to say, not sent as null
    // or empty.
    if (!system_parts.empty()) body["systemInstruction"] = {{"parts", std::move(system_parts)}};
    if (temperature_) body["generationConfig"] = {{"temperature", *temperature_}};
    if (!options.tools.empty()) {
      nlohmann::ordered_json declarations = nlohmann::ordered_json::array();
      for (const ToolSpec& tool : options.tools)
        declarations.push_back(
            {{"name", tool.name}, {"description", tool.description}, {"parameters", gemini_schema(tool.parameters)}});
      // All declarations share one entry of the tools array. The required tool is looked at inside
      // this branch alone, so without tools it has no effect; mode "ANY" makes the model call a
      // function, and the name list narrows that to the one required.
      body["tools"] = {{{"functionDeclarations", std::move(declarations)}}};
      if (!options.required_tool.empty())
        body["toolConfig"] = {
            {"functionCallingConfig", {{"mode", "ANY"}, {"allowedFunctionNames", {options.required_tool}}}}};
    }
    std::string name = model();
    // The path below adds "models/" itself, so a name that already has the prefix loses those 7
    // characters: "models/abc" and "abc" give the same address. This must come before
    // percent_encode, which works on the bare name.
    if (name.rfind("models/", 0) == 0) name.erase(0, 7);
    const std::string url = fixed_host(FixedHost::Gemini) + "/v1beta/models/" + percent_encode(name) + ":generateContent";
    return read_reply(post_json(*this, url, {{"x-goog-api-key", key.reveal()}}, body));
  }

 private:
  // Reads the first candidate and ignores the others. Text parts are joined without a separator,
  // and function calls are collected in the order they arrive.
  ChatReply read_reply(const nlohmann::json& reply) const {
    auto candidates = reply.find("candidates");
    if (candidates == reply.end() || !candidates->is_array() || candidates->empty())
      malformed(*this, "the reply has no candidates");
    const nlohmann::json& candidate = (*candidates)[0];
    if (!candidate.is_object()) malformed(*this, "a candidate is not an object");
    ChatReply out;
    // A candidate without content counts as an empty reply, not as a malformed one; its usage is
    // still reported below.
    const nlohmann::json content = candidate.value("content", nlohmann::json::object());
    if (auto parts = content.find("parts"); parts != content.end() && parts->is_array()) {
      int n = 0;
      for (const auto& part : *parts) {
        if (!part.is_object()) malformed(*this, "a part is not an object");
        if (auto text = part.find("text"); text != part.end() && text->is_string()) out.content += text->get<std::string>();
        // Not an else branch: a part that holds both a text and a call gives both.
        if (auto call = part.find("functionCall"); call != part.end() && call->is_object()) {
          // The ids are made up here and count calls, not parts: a text part followed by two calls
          // gives "call_0" and "call_1". They start at 0 again with each reply, so they are unique
          // within one reply only.
          ToolCall tool_call{"call_" + std::to_string(n++), call->value("name", "")};
          if (auto args = call->find("args"); args != call->end()) tool_call.args = nlohmann::ordered_json(*args);
          out.tool_calls.push_back(std::move(tool_call));
        }
      }
    }
    const nlohmann::json usage = reply.value("usageMetadata", nlohmann::json::object());
    out.usage = {count_of(usage, "promptTokenCount"), count_of(usage, "candidatesTokenCount")};
    // The same two counts are reported under two sets of names, once as input and output tokens
    // and once under names close to Gemini's own.
    report_call_usage({.model = model(),
                       .usage_metadata = nlohmann::ordered_json{{"input_tokens", out.usage.input},
                                                                {"output_tokens", out.usage.output}},
                       .llm_output = nlohmann::ordered_json{{"prompt_token_count", out.usage.input},
                                                            {"candidates_token_count", out.usage.output}}});
    return out;
  }

  // When empty, generationConfig is not sent and the service's own default applies.
  std::optional<double> temperature_;
};

}  // namespace

LlmClientPtr make_gemini_client(ClientSetup setup, std::optional<double> temperature) {
  return std::make_shared<GeminiClient>(std::move(setup), temperature);
}

}  // namespace zembrota::provider_catalog::detail
