// The Bedrock Converse shape: turns of typed content blocks, the system text
// apart, tool calls as "toolUse" blocks; each request signed with AWS
// Signature Version 4 for the service "bedrock".
#include "modules/nlp/base/provider_catalog/clients.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/sigv4.h"
#include "modules/nlp/base/provider_catalog/usage.h"

namespace zembrota::provider_catalog::detail {
namespace {

// The search resumes behind the inserted text, so a replacement that itself contains `what` is not
// expanded again. `what` must not be empty: find would match at each position and the loop would
// not end.
std::string replace_all(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// Signs its own requests instead of using post_json: the signature in the headers depends on the
// exact body bytes, while post_json serialises the body after its headers are given. request_body
// shapes the outgoing turns and read_reply the answer.
class BedrockClient : public LlmClient {
 public:
  BedrockClient(ClientSetup setup, std::string region, std::optional<double> temperature)
      : LlmClient(std::move(setup.provider), std::move(setup.class_name), ClientKind::Chat, std::move(setup.model),
                  std::move(setup.parameters), std::move(setup.credential)),
        region_(std::move(region)),
        temperature_(temperature) {}

  ChatReply invoke(const std::vector<ChatMessage>& messages, const InvokeOptions& options) const override {
    // Keys are resolved in each call and not taken from the setup's credential; without them the
    // call ends before a request is built.
    std::optional<AwsCredentials> credentials = resolve_aws_credentials();
    if (!credentials)
      throw LlmError(LlmErrorKind::NoCredential, provider(), model(), 0,
                     "no AWS keys in the environment or the shared credentials file");
    // Serialised once: the signature covers a hash of these bytes, so the same string must be both
    // signed and sent.
    const std::string body = request_body(messages, options).dump();
    const std::string origin = replace_all(fixed_host(FixedHost::Bedrock), "{region}", region_);
    // The model id becomes a single path segment, so reserved characters in it must be encoded.
    // The signature and the URL both use this one string.
    const std::string path = "/model/" + percent_encode(model()) + "/converse";
    const std::string authority = origin.substr(origin.find("://") + 3);
    SigV4Request to_sign{.method = "POST",
                         .path = path,
                         .query = "",
                         .headers = {{"content-type", "application/json"}, {"host", authority}},
                         .payload = body,
                         .region = region_,
                         .service = "bedrock",
                         .amz_date = amz_date_now()};
    // Reuses the date held in the request, so the signed header, the signature and the sent header
    // share one clock reading. Appended here, the names stay lowercase and in alphabetical order,
    // as the canonical form of Signature Version 4 lists them.
    to_sign.headers.emplace_back("x-amz-date", to_sign.amz_date);
    // Temporary credentials bring a session token, which has to be signed as well as sent; hence
    // the same test again when the outgoing headers are built.
    if (!credentials->session_token.empty()) to_sign.headers.emplace_back("x-amz-security-token", credentials->session_token);
    const SigV4Signature signature = sign_v4(to_sign, *credentials);
    std::vector<std::pair<std::string, std::string>> headers = {{"Host", authority},
                                                                {"X-Amz-Date", to_sign.amz_date},
                                                                {"Authorization", signature.authorization}};
    if (!credentials->session_token.empty()) headers.emplace_back("X-Amz-Security-Token", credentials->session_token);
    HttpResponse response =
        send_llm_request({.url = origin + path, .headers = std::move(headers), .body = body}, provider(), model());
    // With exceptions off, a body that is not JSON yields a discarded value, so both failures
    // leave as the same Malformed error. The object check also lets read_reply call value(), which
    // throws on anything but an object.
    nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, /*allow_exceptions=*/false);
    if (reply.is_discarded() || !reply.is_object()) malformed(*this, "the reply is not a JSON object");
    return read_reply(reply);
  }

 private:
  nlohmann::ordered_json request_body(const std::vector<ChatMessage>& messages, const InvokeOptions& options) const {
    nlohmann::ordered_json turns = nlohmann::ordered_json::array();
    nlohmann::ordered_json system = nlohmann::ordered_json::array();
    for (const ChatMessage& m : messages) {
      switch (m.role) {
        // Each system message stays a block of its own, in order, with no joining of texts.
        case ChatMessage::Role::System: system.push_back({{"text", m.content}}); break;
        case ChatMessage::Role::Human: turns.push_back({{"role", "user"}, {"content", {{{"text", m.content}}}}}); break;
        case ChatMessage::Role::Tool:
          // A tool result is a user turn here too. The innermost braces make an array holding one
          // text block, since toolResult takes a list of content blocks and not a plain string.
          turns.push_back({{"role", "user"},
                           {"content",
                            {{{"toolResult", {{"toolUseId", m.tool_call_id}, {"content", {{{"text", m.content}}}}}}}}}});
          break;
        case ChatMessage::Role::AI: {
          nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
          if (!m.content.empty()) blocks.push_back({{"text", m.content}});
          for (const ToolCall& call : m.tool_calls)
            blocks.push_back({{"toolUse", {{"toolUseId", call.id}, {"name", call.name}, {"input", call.args}}}});
          turns.push_back({{"role", "assistant"}, {"content", std::move(blocks)}});
          break;
        }
      }
    }
    nlohmann::ordered_json body{{"messages", std::move(turns)}};
    if (!system.empty()) body["system"] = std::move(system);
    // Converse takes the temperature inside inferenceConfig; the whole object is left out when
    // none was set, while 0.0 is sent.
    if (temperature_) body["inferenceConfig"] = {{"temperature", *temperature_}};
    if (!options.tools.empty()) {
      nlohmann::ordered_json tools = nlohmann::ordered_json::array();
      for (const ToolSpec& tool : options.tools)
        tools.push_back({{"toolSpec",
                          {{"name", tool.name}, {"description", tool.description}, {"inputSchema", {{"json", tool.parameters}}}}}});
      // Assigned before toolChoice is added below, because this assignment replaces the whole
      // toolConfig object.
      body["toolConfig"] = {{"tools", std::move(tools)}};
      if (!options.required_tool.empty()) body["toolConfig"]["toolChoice"] = {{"tool", {{"name", options.required_tool}}}};
    }
    return body;
  }

  ChatReply read_reply(const nlohmann::json& reply) const {
    const nlohmann::json output = reply.value("output", nlohmann::json::object());
    // A wrongly typed "output" becomes a null message instead of making value() throw, so it ends
    // in the malformed error below.
    const nlohmann::json message = output.is_object() ? output.value("message", nlohmann::json()) : nlohmann::json();
    // The order of the tests matters: operator[] on a const JSON value requires the key to exist,
    // so contains must come first.
    if (!message.is_object() || !message.contains("content") || !message["content"].is_array())
      malformed(*this, "the reply has no output message");
    ChatReply out;
    for (const auto& block : message["content"]) {
      if (!block.is_object()) malformed(*this, "a content block is not an object");
      // Converse blocks have no "type" field; the key that is present tells the kind. Blocks with
      // neither "text" nor "toolUse" are passed over.
      if (auto text = block.find("text"); text != block.end() && text->is_string()) out.content += text->get<std::string>();
      if (auto use = block.find("toolUse"); use != block.end() && use->is_object()) {
        ToolCall call{use->value("toolUseId", ""), use->value("name", "")};
        if (auto input = use->find("input"); input != use->end()) call.args = nlohmann::ordered_json(*input);
        out.tool_calls.push_back(std::move(call));
      }
    }
    const nlohmann::json usage = reply.value("usage", nlohmann::json::object());
    out.usage = {count_of(usage, "inputTokens"), count_of(usage, "outputTokens")};
    // The camel-case counters of the reply are reported under the same input_tokens and
    // output_tokens names as in the other clients, with the raw usage object kept beside them.
    report_call_usage({.model = model(),
                       .usage_metadata = nlohmann::ordered_json{{"input_tokens", out.usage.input},
                                                                {"output_tokens", out.usage.output}},
                       .llm_output = nlohmann::ordered_json{{"usage", nlohmann::ordered_json(usage)}}});
    return out;
  }

  std::string region_;
  std::optional<double> temperature_;
};

}  // namespace

LlmClientPtr make_bedrock_client(ClientSetup setup, std::string region, std::optional<double> temperature) {
  return std::make_shared<BedrockClient>(std::move(setup), std::move(region), temperature);
}

}  // namespace zembrota::provider_catalog::detail
