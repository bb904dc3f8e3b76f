// The Ollama shapes: /api/chat for the chat client and /api/generate for the
// completion client. The server may answer with one JSON object or with a
// stream of them, one per line; the pieces are joined and the reply counts
// only once a line says "done": true (a stream cut before it is a failure).
#include <sstream>

#include "modules/nlp/base/provider_catalog/clients.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/usage.h"

namespace zembrota::provider_catalog::detail {
namespace {

// What join_chunks gathers over all lines of a body, whether the server sent one object or many.
struct JoinedReply {
  std::string text;
  std::vector<ToolCall> tool_calls;
  nlohmann::ordered_json final_chunk;  // the "done" line, without its text
};

// `text_of` picks a chunk's piece of text (message.content or response).
template <typename TextOf>
JoinedReply join_chunks(const LlmClient& client, const std::string& body, TextOf text_of) {
  JoinedReply out;
  std::istringstream lines(body);
  std::string line;
  bool done = false;
  // Stops at the first done line, so whatever follows it is not read. getline also delivers a last
  // line that lacks its newline.
  while (!done && std::getline(lines, line)) {
    // Blank lines are tolerated; "\r" is in the set because getline leaves it behind when lines
    // end in CRLF.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // Parsing without exceptions yields a discarded value on bad JSON, so the failure is reported
    // through malformed like the others. Each object must fit on one line.
    nlohmann::ordered_json chunk = nlohmann::ordered_json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (chunk.is_discarded() || !chunk.is_object()) malformed(client, "a line of the reply is not a JSON object");
    // The mere presence of the key fails the call, and text joined from earlier lines is dropped
    // with it.
    if (chunk.contains("error")) malformed(client, "the server reported an error in its reply");
    // Taken before the done check, so text carried by the last line counts too.
    out.text += text_of(chunk);
    // Tool calls may arrive in any line's message; lines without a message object simply add none.
    if (auto message = chunk.find("message"); message != chunk.end() && message->is_object()) {
      if (auto calls = message->find("tool_calls"); calls != message->end() && calls->is_array()) {
        for (const auto& call : *calls) {
          auto function = call.find("function");
          if (!call.is_object() || function == call.end() || !function->is_object())
            malformed(client, "a tool call has no function");
          // The id is made from the position in the whole reply, across lines: the first call is
          // "call_0", the next "call_1". It is unique within one reply only, since the next reply
          // starts at 0 again.
          ToolCall tool_call{"call_" + std::to_string(out.tool_calls.size()), function->value("name", "")};
          // Absent arguments leave the empty object ToolCall starts with. A string is converted by
          // arguments_from_text; another value is kept as it is, even if it is no object, which
          // invoke_structured checks for itself.
          if (auto args = function->find("arguments"); args != function->end())
            tool_call.args = args->is_string() ? arguments_from_text(args->get<std::string>()) : *args;
          out.tool_calls.push_back(std::move(tool_call));
        }
      }
    }
    // Only the boolean true ends the reply; the text "true" or the number 1 does not.
    if (auto flag = chunk.find("done"); flag != chunk.end() && flag->is_boolean() && flag->get<bool>()) {
      done = true;
      // The text and tool calls are already in `out`, so they are removed here to keep them out of
      // the usage report that carries this chunk. Erasing an absent key does nothing.
      chunk.erase("message");
      chunk.erase("response");
      out.final_chunk = std::move(chunk);
    }
  }
  // An empty body ends here as well, as does one cut between two lines.
  if (!done) malformed(client, "the reply ended before the server said it was done");
  return out;
}

// A missing or non-integer count becomes 0: 42 gives 42, while 42.0 or "42" gives 0.
long long chunk_count(const nlohmann::ordered_json& chunk, const char* key) {
  auto it = chunk.find(key);
  return it != chunk.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

// One class for both endpoints; the kind given at construction picks the path for the client's
// whole life.
class OllamaClient : public LlmClient {
 public:
  OllamaClient(ClientSetup setup, ClientKind kind, std::string base_url, std::optional<double> temperature)
      : LlmClient(std::move(setup.provider), std::move(setup.class_name), kind, std::move(setup.model),
                  std::move(setup.parameters), std::move(setup.credential)),
        base_url_(std::move(base_url)),
        temperature_(temperature) {}

  // This declaration hides the base's one-text overload on this type, and the default for
  // `options` is the one declared in LlmClient. Callers get both by holding an LlmClientPtr.
  ChatReply invoke(const std::vector<ChatMessage>& messages, const InvokeOptions& options) const override {
    // generate takes no options, so tools and a required tool have no effect on a completion
    // client.
    return kind() == ClientKind::Chat ? chat(messages, options) : generate(messages);
  }

 private:
  ChatReply chat(const std::vector<ChatMessage>& messages, const InvokeOptions& options) const {
    nlohmann::ordered_json body{{"model", model()}};
    nlohmann::ordered_json turns = nlohmann::ordered_json::array();
    for (const ChatMessage& m : messages) {
      nlohmann::ordered_json turn;
      switch (m.role) {
        case ChatMessage::Role::System: turn = {{"role", "system"}, {"content", m.content}}; break;
        case ChatMessage::Role::Human: turn = {{"role", "user"}, {"content", m.content}}; break;
        case ChatMessage::Role::Tool: turn = {{"role", "tool"}, {"content", m.content}}; break;
        case ChatMessage::Role::AI: {
          turn = {{"role", "assistant"}, {"content", m.content}};
          if (!m.tool_calls.empty()) {
            nlohmann::ordered_json calls = nlohmann::ordered_json::array();
            // The arguments go out as a JSON value, not as text, and the call's id is not sent.
            for (const ToolCall& call : m.tool_calls)
              calls.push_back({{"function", {{"name", call.name}, {"arguments", call.args}}}});
            turn["tool_calls"] = std::move(calls);
          }
          break;
        }
      }
      turns.push_back(std::move(turn));
    }
    // Ollama cannot force a tool: the instruction asks for the call instead.
    if (!options.required_tool.empty())
      turns.push_back({{"role", "system"},
                       {"content", "Answer only by calling the tool '" + options.required_tool + "'."}});
    // Moved in only now, because the instruction above has to be the last turn.
    body["messages"] = std::move(turns);
    if (!options.tools.empty()) body["tools"] = openai_tools(options.tools);
    body["stream"] = false;
    // Without a temperature the whole "options" object is left out, and the server's own setting
    // applies.
    if (temperature_) body["options"] = {{"temperature", *temperature_}};
    const std::string url = strip_trailing_slashes(base_url_) + "/api/chat";
    // Method and content type come from the HttpRequest defaults, POST and JSON. No header is set,
    // so a credential in the setup is not sent.
    HttpResponse response = send_llm_request({.url = url, .body = body.dump()}, provider(), model());
    // Missing or non-text content counts as an empty piece, since a line may carry only tool calls
    // or the final counts.
    JoinedReply joined = join_chunks(*this, response.body, [](const nlohmann::ordered_json& chunk) {
      auto message = chunk.find("message");
      if (message == chunk.end() || !message->is_object()) return std::string();
      auto content = message->find("content");
      return content != message->end() && content->is_string() ? content->get<std::string>() : std::string();
    });
    ChatReply out{std::move(joined.text), std::move(joined.tool_calls),
                  {chunk_count(joined.final_chunk, "prompt_eval_count"), chunk_count(joined.final_chunk, "eval_count")}};
    // Reached only after a complete reply; a failed exchange or a malformed body throws earlier
    // and reports nothing.
    report_call_usage({.model = model(),
                       .usage_metadata = nlohmann::ordered_json{{"input_tokens", out.usage.input},
                                                                {"output_tokens", out.usage.output}},
                       .generation_infos = {{joined.final_chunk}}});
    return out;
  }

  ChatReply generate(const std::vector<ChatMessage>& messages) const {
    std::string prompt;
    // Roles are dropped and the texts joined by a blank line: "a" and "b" give "a\n\nb". The
    // separator waits until the prompt has text, so empty leading messages add none.
    for (const ChatMessage& m : messages) prompt += (prompt.empty() ? "" : "\n\n") + m.content;
    nlohmann::ordered_json body{{"model", model()}, {"prompt", prompt}, {"stream", false}};
    if (temperature_) body["options"] = {{"temperature", *temperature_}};
    const std::string url = strip_trailing_slashes(base_url_) + "/api/generate";
    HttpResponse response = send_llm_request({.url = url, .body = body.dump()}, provider(), model());
    JoinedReply joined = join_chunks(*this, response.body, [](const nlohmann::ordered_json& chunk) {
      auto text = chunk.find("response");
      return text != chunk.end() && text->is_string() ? text->get<std::string>() : std::string();
    });
    // The tool calls are left empty whatever the server sent.
    ChatReply out{std::move(joined.text), {},
                  {chunk_count(joined.final_chunk, "prompt_eval_count"), chunk_count(joined.final_chunk, "eval_count")}};
    // A completion client reports its counts only in its call result.
    report_call_usage({.model = model(), .generation_infos = {{joined.final_chunk}}});
    return out;
  }

  std::string base_url_;
  std::optional<double> temperature_;
};

}  // namespace

LlmClientPtr make_ollama_chat_client(ClientSetup setup, std::string base_url, std::optional<double> temperature) {
  return std::make_shared<OllamaClient>(std::move(setup), ClientKind::Chat, std::move(base_url), temperature);
}

LlmClientPtr make_ollama_completion_client(ClientSetup setup, std::string base_url) {
  // No temperature is passed, so requests of this client carry no "options".
  return std::make_shared<OllamaClient>(std::move(setup), ClientKind::Completion, std::move(base_url), std::nullopt);
}

}  // namespace zembrota::provider_catalog::detail
