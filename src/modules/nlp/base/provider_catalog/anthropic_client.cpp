// The Anthropic messages shape: system text apart from the turns, content as
// typed blocks, tool calls as "tool_use" blocks and a fixed output budget.
#include "modules/nlp/base/provider_catalog/clients.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/usage.h"

namespace zembrota::provider_catalog::detail {
namespace {

// The messages API requires an output budget; this one fits any answer card.
constexpr int kAnthropicMaxTokens = 4096;

// Maps the shared chat messages to one messages request and its typed reply blocks back to a
// ChatReply. invoke builds the body and leaves the exchange to post_json, which returns only JSON
// objects; read_reply relies on that when it looks up keys.
class AnthropicClient : public LlmClient {
 public:
  AnthropicClient(ClientSetup setup, std::optional<double> temperature)
      : LlmClient(std::move(setup.provider), std::move(setup.class_name), ClientKind::Chat, std::move(setup.model),
                  std::move(setup.parameters), std::move(setup.credential)),
        temperature_(temperature) {}

  ChatReply invoke(const std::vector<ChatMessage>& messages, const InvokeOptions& options) const override {
    const Secret& key = required_credential();
    nlohmann::ordered_json body{{"model", model()}, {"max_tokens", kAnthropicMaxTokens}};
    std::string system;
    nlohmann::ordered_json turns = nlohmann::ordered_json::array();
    for (const ChatMessage& m : messages) {
      switch (m.role) {
        // System messages are pulled out of the turn order wherever they stand and joined by a
        // blank line: "A" then "B" gives "A\n\nB". An empty first message leaves no leading
        // separator.
        case ChatMessage::Role::System: system += (system.empty() ? "" : "\n\n") + m.content; break;
        case ChatMessage::Role::Human: turns.push_back({{"role", "user"}, {"content", m.content}}); break;
        // The API knows only user and assistant turns, so a tool result travels as a user turn;
        // tool_use_id ties it to the call it answers.
        case ChatMessage::Role::Tool:
          turns.push_back({{"role", "user"},
                           {"content", {{{"type", "tool_result"}, {"tool_use_id", m.tool_call_id}, {"content", m.content}}}}});
          break;
        case ChatMessage::Role::AI: {
          nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
          // The API refuses empty text blocks, so an assistant turn that only called tools carries
          // just its tool_use blocks.
          if (!m.content.empty()) blocks.push_back({{"type", "text"}, {"text", m.content}});
          for (const ToolCall& call : m.tool_calls)
            blocks.push_back({{"type", "tool_use"}, {"id", call.id}, {"name", call.name}, {"input", call.args}});
          turns.push_back({{"role", "assistant"}, {"content", std::move(blocks)}});
          break;
        }
      }
    }
    if (!system.empty()) body["system"] = system;
    body["messages"] = std::move(turns);
    if (temperature_) body["temperature"] = *temperature_;
    // A required tool is named only when tools are offered; without tools, required_tool has no
    // effect.
    if (!options.tools.empty()) {
      nlohmann::ordered_json tools = nlohmann::ordered_json::array();
      for (const ToolSpec& tool : options.tools)
        tools.push_back({{"name", tool.name}, {"description", tool.description}, {"input_schema", tool.parameters}});
      body["tools"] = std::move(tools);
      if (!options.required_tool.empty()) body["tool_choice"] = {{"type", "tool"}, {"name", options.required_tool}};
    }
    const std::string url = fixed_host(FixedHost::Anthropic) + "/v1/messages";
    nlohmann::json reply =
        post_json(*this, url, {{"x-api-key", key.reveal()}, {"anthropic-version", "2023-06-01"}}, body);
    return read_reply(reply);
  }

 private:
  ChatReply read_reply(const nlohmann::json& reply) const {
    auto content = reply.find("content");
    if (content == reply.end() || !content->is_array()) malformed(*this, "the reply has no content");
    ChatReply out;
    // Text blocks are concatenated in order with no separator; blocks of other types, or with no
    // type, are skipped. An empty array gives an empty reply, not an error.
    for (const auto& block : *content) {
      if (!block.is_object()) malformed(*this, "a content block is not an object");
      const std::string type = block.value("type", "");
      if (type == "text") {
        out.content += block.value("text", "");
      } else if (type == "tool_use") {
        ToolCall call{block.value("id", ""), block.value("name", "")};
        // The reply was parsed into nlohmann::json, which sorts object keys, so the arguments come
        // out in alphabetical order: {"to", "from"} becomes {"from", "to"}.
        if (auto input = block.find("input"); input != block.end()) call.args = nlohmann::ordered_json(*input);
        out.tool_calls.push_back(std::move(call));
      }
    }
    const nlohmann::json usage = reply.value("usage", nlohmann::json::object());
    out.usage = {count_of(usage, "input_tokens"), count_of(usage, "output_tokens")};
    // Reached only once every block has been read, so a malformed reply reports no usage. The raw
    // usage object goes along and keeps counters beyond the two totals.
    report_call_usage({.model = model(),
                       .usage_metadata = nlohmann::ordered_json{{"input_tokens", out.usage.input},
                                                                {"output_tokens", out.usage.output}},
                       .llm_output = nlohmann::ordered_json{{"model", model()}, {"usage", nlohmann::ordered_json(usage)}}});
    return out;
  }

  // Unset leaves "temperature" out of the body; 0.0 is still sent, because the test is on the
  // optional and not on its value.
  std::optional<double> temperature_;
};

}  // namespace

LlmClientPtr make_anthropic_client(ClientSetup setup, std::optional<double> temperature) {
  return std::make_shared<AnthropicClient>(std::move(setup), temperature);
}

}  // namespace zembrota::provider_catalog::detail
