// Every API shape against a scripted provider on 127.0.0.1: the request it
// sends (address, credential header, message form, forced tool), the text and
// tool calls it reads back, and the token counts it reports.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/clients.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "modules/nlp/base/provider_catalog/sigv4.h"
#include "modules/nlp/base/provider_catalog/usage.h"
#include "providers/provider_test_support.h"
#include "support/scripted_llm_server.h"
#include "support/test_support.h"

namespace pc = zembrota::provider_catalog;
using nlohmann::json;
using testsupport::RecordedRequest;
using testsupport::ScopedEnv;
using testsupport::ScriptedLlmServer;
using testsupport::ScriptedReply;

namespace {

// Given to the factories as the explicit credential and compared with the header each service
// uses. The watsonx token test spells the same text out inside a form body, so a change here has
// to be made there too.
constexpr const char* kKey = "sk-test-4b1d-secret";

using llmtest::config_of;

// A reply in a shape's form: text, or one tool call, with 11 input and 7 output tokens.
struct Replies {
  // Takes the whole answer; a builder may split it over several chunks, as the Ollama one does,
  // and the client has to put it together again.
  std::function<std::string(const std::string& text)> text;
  // Arguments come in as JSON, and each builder encodes them as its API does: a string for the
  // OpenAI form, a nested object for the others.
  std::function<std::string(const std::string& tool, const json& args)> tool;
};

// One row of the table that both EveryShape tests walk. A test scripts a reply under the path,
// builds the client, invokes it and hands the recorded request to the check. Clients are made by a
// function because the server's address is known only once the fixture exists.
struct Shape {
  std::string name;
  // Used twice, to script the reply and to look up the recorded request, so it has to be written
  // the way the server matches it. The Bedrock row therefore has a plain colon here, while its
  // signature is made over %3A.
  std::string path;  // where the call goes
  std::function<pc::LlmClientPtr(const ScriptedLlmServer&)> client;
  Replies replies;
  // Checks the credential and the shape-specific form of a request.
  std::function<void(const RecordedRequest&, bool forced)> check;
};

// The extra braces matter: nlohmann reads a list as an object only when each element is a pair
// that starts with a string. One more level turns the block into a list holding one object, which
// is what content must be.
std::string anthropic_text(const std::string& text) {
  return json{{"content", {{{"type", "text"}, {"text", text}}}}, {"usage", {{"input_tokens", 11}, {"output_tokens", 7}}}}.dump();
}
// The only content block is the call, with its input as a nested object, so no text comes along
// with it.
std::string anthropic_tool(const std::string& tool, const json& args) {
  return json{{"content", {{{"type", "tool_use"}, {"id", "tu_1"}, {"name", tool}, {"input", args}}}},
              {"usage", {{"input_tokens", 11}, {"output_tokens", 7}}}}
      .dump();
}
// The caller passes the finished parts list, so one envelope serves both text and functionCall
// replies with the same counts.
std::string gemini_parts(const json& parts) {
  return json{{"candidates", {{{"content", {{"role", "model"}, {"parts", parts}}}}}},
              {"usageMetadata", {{"promptTokenCount", 11}, {"candidatesTokenCount", 7}}}}
      .dump();
}
// Builds two newline-terminated JSON lines. Only the second has done set to true and the counts,
// so a client that stops after the first line has neither the full text nor the 11 and 7 tokens.
// The last message is passed whole so that it can also hold tool_calls.
std::string ollama_chunks(const json& last_message, const std::string& first_piece) {
  return json{{"message", {{"role", "assistant"}, {"content", first_piece}}}, {"done", false}}.dump() + "\n" +
         json{{"message", last_message}, {"done", true}, {"prompt_eval_count", 11}, {"eval_count", 7}}.dump() + "\n";
}
// Wraps a ready list of blocks, text or toolUse, in the Converse envelope, whose usage keys are
// spelled in camel case.
std::string bedrock_blocks(const json& blocks) {
  return json{{"output", {{"message", {{"role", "assistant"}, {"content", blocks}}}}},
              {"usage", {{"inputTokens", 11}, {"outputTokens", 7}}}}
      .dump();
}

// Builds the table afresh for each test. Rows whose API has an address setting put the server's
// URL in their config; the Anthropic, Gemini and Bedrock rows ignore the server argument and rely
// on the fixture's host overrides. A row added here is run by both EveryShape tests, so it needs a
// text reply, a tool reply and a check that handles forced and unforced requests.
std::vector<Shape> shapes() {
  // The OpenAI form carries arguments as a JSON string, hence the dump; the client has to parse it
  // a second time to get the object back.
  auto openai_tool = [](const std::string& tool, const json& args) {
    return testsupport::openai_reply("", {{tool, args.dump()}});
  };
  auto openai_text = [](const std::string& text) { return testsupport::openai_reply(text); };
  // Captured by value in the row below, because the stored check runs after this function has
  // returned and its locals are gone.
  auto bearer = [](const RecordedRequest& r, bool forced) {
    EXPECT_EQ(r.header("authorization"), std::string("Bearer ") + kKey);
    json body = json::parse(r.body);
    // The inner parentheses are required: the preprocessor does not treat braces as grouping, so
    // the commas would otherwise split the macro's arguments.
    EXPECT_EQ(body["messages"][0], (json{{"role", "system"}, {"content", "Be brief."}}));
    EXPECT_EQ(body["messages"][1], (json{{"role", "user"}, {"content", "How are you?"}}));
    if (forced) { EXPECT_EQ(body["tool_choice"]["function"]["name"], "submit"); }
  };
  std::vector<Shape> out;
  out.push_back({"openai-compatible (deepseek)", "/v1/chat/completions",
                 [](const ScriptedLlmServer& s) {
                   // The temperature goes in as text and must reach the body as the number 0.3.
                   // The base URL ends in a slash, yet the expected path has a single one before
                   // chat, so the client must not double it when joining.
                   return pc::PROVIDER_REGISTRY().at("deepseek").chat_factory(
                       "deepseek-chat", std::string("0.3"), std::string(kKey),
                       config_of("[LLM]\ndeepseek_base_url = " + s.base_url() + "/v1/\n"));
                 },
                 {openai_text, openai_tool},
                 [bearer](const RecordedRequest& r, bool forced) {
                   bearer(r, forced);
                   json body = json::parse(r.body);
                   EXPECT_EQ(body["model"], "deepseek-chat");
                   EXPECT_EQ(body["temperature"], 0.3);
                 }});
  out.push_back({"azure openai", "/openai/deployments/dep-1/chat/completions",
                 [](const ScriptedLlmServer& s) {
                   // The model and the deployment differ on purpose: dep-1 has to show up in the
                   // path, and gpt-4o must not take its place.
                   return pc::PROVIDER_REGISTRY().at("azure_openai").chat_factory(
                       "gpt-4o", std::string("0"), std::string(kKey),
                       config_of("[LLM]\nazure_endpoint = " + s.base_url() + "\nazure_deployment = dep-1\n"));
                 },
                 {openai_text, openai_tool},
                 [](const RecordedRequest& r, bool) {
                   EXPECT_EQ(r.header("api-key"), kKey);
                   // Azure takes the key in its own api-key header, so the bearer form used by the
                   // other OpenAI-style services must not be sent as well.
                   EXPECT_EQ(r.header("authorization"), "");
                   EXPECT_EQ(r.params.find("api-version")->second, "2024-10-21");
                   // The deployment in the path already selects the model, so the body names none.
                   EXPECT_FALSE(json::parse(r.body).contains("model"));
                 }});
  out.push_back({"anthropic", "/v1/messages",
                 [](const ScriptedLlmServer&) {
                   return pc::PROVIDER_REGISTRY().at("anthropic").chat_factory("claude-x", 0.5, std::string(kKey),
                                                                               config_of(""));
                 },
                 {anthropic_text, anthropic_tool},
                 [](const RecordedRequest& r, bool forced) {
                   EXPECT_EQ(r.header("x-api-key"), kKey);
                   EXPECT_EQ(r.header("anthropic-version"), "2023-06-01");
                   json body = json::parse(r.body);
                   // The row sets no limit, so the client has to supply this one itself; the
                   // Messages API rejects a request without max_tokens.
                   EXPECT_EQ(body["max_tokens"], 4096);
                   EXPECT_EQ(body["system"], "Be brief.");
                   // Compares the whole list, not just its first entry. The system text belongs in
                   // the top-level field, and a system turn left in here as well would fail.
                   EXPECT_EQ(body["messages"], (json{{{"role", "user"}, {"content", "How are you?"}}}));
                   if (forced) { EXPECT_EQ(body["tool_choice"], (json{{"type", "tool"}, {"name", "submit"}})); }
                 }});
  out.push_back({"gemini", "/v1beta/models/gemini-x:generateContent",
                 [](const ScriptedLlmServer&) {
                   return pc::PROVIDER_REGISTRY().at("gemini").chat_factory("gemini-x", 0.5, std::string(kKey),
                                                                            config_of(""));
                 },
                 {[](const std::string& text) { return gemini_parts({{{"text", text}}}); },
                  [](const std::string& tool, const json& args) {
                    return gemini_parts({{{"functionCall", {{"name", tool}, {"args", args}}}}});
                  }},
                 [](const RecordedRequest& r, bool forced) {
                   EXPECT_EQ(r.header("x-goog-api-key"), kKey);
                   // An address tends to end up in logs, so the key goes in a header and the query
                   // stays empty.
                   EXPECT_TRUE(r.params.empty()) << "the key never travels in the address";
                   json body = json::parse(r.body);
                   EXPECT_EQ(body["systemInstruction"]["parts"][0]["text"], "Be brief.");
                   EXPECT_EQ(body["contents"][0]["parts"][0]["text"], "How are you?");
                   if (forced) {
                     // Gemini forces a tool by restricting the allowed names, so forcing one means
                     // a list that holds only that name.
                     EXPECT_EQ(body["toolConfig"]["functionCallingConfig"]["allowedFunctionNames"], json({"submit"}));
                   }
                 }});
  out.push_back({"ollama chat", "/api/chat",
                 [](const ScriptedLlmServer& s) {
                   // No credential is passed, and the check below makes sure that no authorization
                   // header appears.
                   return pc::PROVIDER_REGISTRY().at("ollama").chat_factory(
                       "llama3", 0.5, std::nullopt, config_of("[LLM]\nollama_base_url = " + s.base_url() + "\n"));
                 },
                 {[](const std::string& text) {
                    // Splits after three characters, so "Hello there" arrives as "Hel" and "lo
                    // there". A shorter text would make substr throw std::out_of_range, so
                    // scripted answers need at least three characters.
                    return ollama_chunks({{"role", "assistant"}, {"content", text.substr(3)}}, text.substr(0, 3));
                  },
                  [](const std::string& tool, const json& args) {
                    // The call sits in the closing chunk and its arguments are an object, so the
                    // client must collect tool calls from the done line and not parse them as a
                    // string.
                    return ollama_chunks(
                        {{"role", "assistant"}, {"content", ""}, {"tool_calls", {{{"function", {{"name", tool}, {"arguments", args}}}}}}},
                        "");
                  }},
                 [](const RecordedRequest& r, bool forced) {
                   EXPECT_EQ(r.header("authorization"), "");
                   json body = json::parse(r.body);
                   // The request asks for one unstreamed reply, but the scripted answer still
                   // comes as two lines, so the reader must accept chunks whatever it asked for.
                   EXPECT_EQ(body["stream"], false);
                   EXPECT_EQ(body["messages"][1]["content"], "How are you?");
                   // Looks only for the tool being offered; unlike the other rows, it expects no
                   // field that names a forced choice.
                   if (forced) { EXPECT_EQ(body["tools"][0]["function"]["name"], "submit"); }
                 }});
  out.push_back({"watsonx.ai chat", "/ml/v1/text/chat",
                 [](const ScriptedLlmServer& s) {
                   // The key given here never reaches the chat endpoint. The client trades it at
                   // /identity/token, scripted by the fixture, for the token that the check
                   // expects in the bearer header.
                   return pc::PROVIDER_REGISTRY().at("watsonx.ai").chat_factory(
                       "ibm/granite", 0.5, std::string(kKey),
                       config_of("[LLM]\nwatsonx_url = " + s.base_url() + "\nwatsonx_project_id = p-9\n"));
                 },
                 {openai_text, openai_tool},
                 [](const RecordedRequest& r, bool forced) {
                   EXPECT_EQ(r.header("authorization"), "Bearer iam-token-1");
                   EXPECT_EQ(r.params.find("version")->second, "2024-10-08");
                   json body = json::parse(r.body);
                   EXPECT_EQ(body["model_id"], "ibm/granite");
                   EXPECT_EQ(body["project_id"], "p-9");
                   // The config sets no limit, so 500 is the client's own value, the same one the
                   // watsonx completion client sends as max_new_tokens.
                   EXPECT_EQ(body["max_tokens"], 500);
                   if (forced) { EXPECT_EQ(body["tool_choice"]["function"]["name"], "submit"); }
                 }});
  out.push_back({"bedrock converse", "/model/anthropic.claude-v2:1/converse",
                 [](const ScriptedLlmServer&) {
                   // No credential is passed: the keys come from the AWS variables set by the
                   // fixture, and the region from this config.
                   return pc::PROVIDER_REGISTRY().at("bedrock").chat_factory(
                       "anthropic.claude-v2:1", 0.5, std::nullopt, config_of("[LLM]\naws_region = eu-west-1\n"));
                 },
                 {[](const std::string& text) { return bedrock_blocks({{{"text", text}}}); },
                  [](const std::string& tool, const json& args) {
                    return bedrock_blocks({{{"toolUse", {{"toolUseId", "t1"}, {"name", tool}, {"input", args}}}}});
                  }},
                 [](const RecordedRequest& r, bool forced) {
                   const std::string auth = r.header("authorization");
                   // Searching backwards from position 0 can match only at the very start, so this
                   // is a prefix test.
                   EXPECT_EQ(auth.rfind("AWS4-HMAC-SHA256 Credential=AKIDTEST/", 0), 0u) << auth;
                   // The credential scope has to carry the configured region; a client that fell
                   // back to a default region would fail here.
                   EXPECT_NE(auth.find("/eu-west-1/bedrock/aws4_request"), std::string::npos) << auth;
                   EXPECT_NE(auth.find("SignedHeaders=content-type;host;x-amz-date"), std::string::npos) << auth;
                   // The signature matches one made over what arrived.
                   pc::detail::SigV4Request again{.method = "POST",
                                                  .path = "/model/anthropic.claude-v2%3A1/converse",
                                                  .query = "",
                                                  .headers = {{"content-type", r.header("content-type")},
                                                              {"host", r.header("host")},
                                                              {"x-amz-date", r.header("x-amz-date")}},
                                                  .payload = r.body,
                                                  .region = "eu-west-1",
                                                  .service = "bedrock",
                                                  .amz_date = r.header("x-amz-date")};
                   // Signs again with the host, date and body that arrived and the fixture's keys.
                   // If the client changed a byte of these between signing and sending, the two
                   // signatures would differ. The path is given in its encoded form because that
                   // is what gets signed.
                   auto expected = pc::detail::sign_v4(again, {"AKIDTEST", pc::Secret("bedrock-secret"), ""});
                   EXPECT_EQ(auth, expected.authorization);
                   json body = json::parse(r.body);
                   EXPECT_EQ(body["system"][0]["text"], "Be brief.");
                   if (forced) { EXPECT_EQ(body["toolConfig"]["toolChoice"]["tool"]["name"], "submit"); }
                 }});
  return out;
}

// Members are built in the order written and destroyed in reverse. The server must stay first,
// since the host overrides below call its base_url() while they are being built.
struct ProviderClients : ::testing::Test {
  ScriptedLlmServer server;
  pc::ScopedFixedHost anthropic{pc::FixedHost::Anthropic, server.base_url()};
  pc::ScopedFixedHost gemini{pc::FixedHost::Gemini, server.base_url()};
  // Catches the token exchange of the watsonx clients, which goes to a fixed host and not to the
  // watsonx_url setting.
  pc::ScopedFixedHost iam{pc::FixedHost::IbmIam, server.base_url()};
  pc::ScopedFixedHost bedrock{pc::FixedHost::Bedrock, server.base_url()};
  // These values must match the ones the Bedrock check signs with. The session token is unset so
  // that one from the developer's shell cannot change the signature.
  ScopedEnv aws_key{"AWS_ACCESS_KEY_ID", "AKIDTEST"}, aws_secret{"AWS_SECRET_ACCESS_KEY", "bedrock-secret"},
      aws_token{"AWS_SESSION_TOKEN", std::nullopt};
  // The order matters: the checks expect the system text at index 0 and the question at index 1
  // wherever an API keeps both in one list.
  const std::vector<pc::ChatMessage> messages = {pc::ChatMessage::system("Be brief."),
                                                 pc::ChatMessage::human("How are you?")};
  // The token cache lives outside the fixture, so a token left by an earlier test would hide the
  // exchange and upset the request counts. The reply here lets any watsonx client get its token
  // without further setup.
  ProviderClients() {
    pc::detail::clear_watsonx_token_cache();
    server.script("/identity/token", {{.body = R"({"access_token": "iam-token-1", "expires_in": 3600})"}});
  }
};

// Replies differ in field names, but the client must turn each into the same content, the same
// counts and one usage report.
TEST_F(ProviderClients, EveryShapeSendsItsFormAndReadsTextAndUsage) {
  for (const Shape& shape : shapes()) {
    SCOPED_TRACE(shape.name);
    server.script(shape.path, {{.body = shape.replies.text("Hello there")}});
    std::vector<pc::CallUsage> reported;
    // The listener holds a reference to the vector of this iteration, so it must be taken off
    // again before the iteration ends.
    auto listener = std::make_shared<const pc::UsageListener>([&](const pc::CallUsage& u) { reported.push_back(u); });
    auto token = pc::usage_listener_var().set(listener);
    pc::ChatReply reply = shape.client(server)->invoke(messages);
    pc::usage_listener_var().reset(token);
    EXPECT_EQ(reply.content, "Hello there");
    EXPECT_TRUE(reply.tool_calls.empty());
    EXPECT_EQ(reply.usage.input, 11);
    EXPECT_EQ(reply.usage.output, 7);
    // One call gives one report. This asserts rather than expects because the next lines index the
    // first element.
    ASSERT_EQ(reported.size(), 1u);
    ASSERT_TRUE(reported[0].usage_metadata);
    // Whatever the service calls them, promptTokenCount, prompt_eval_count or inputTokens, the
    // counts are reported under these two names. An ordered_json also compares key order, so input
    // has to come first.
    EXPECT_EQ(*reported[0].usage_metadata, (nlohmann::ordered_json{{"input_tokens", 11}, {"output_tokens", 7}}));
    auto sent = server.requests(shape.path);
    ASSERT_FALSE(sent.empty());
    // The last request for this path is the one just made; the watsonx token exchange has a path
    // of its own and cannot be mistaken for it.
    shape.check(sent.back(), false);
  }
}

// Uses one client for two calls: the first reply contains the tool call, the second only text. The
// same request must therefore give a result once and an error once.
TEST_F(ProviderClients, EveryShapeForcesTheStructuredAnswerToolAndFailsWithoutIt) {
  const pc::ToolSpec submit{"submit", "Submit the answer.",
                            {{"type", "object"},
                             {"properties", {{"answer", {{"type", "string"}}}, {"has_answer", {{"type", "boolean"}}}}},
                             {"required", {"answer"}}}};
  // The result must equal this object for each shape, whether the arguments travelled as a string
  // or as an object, and has_answer must stay a boolean.
  const json args = {{"answer", "42"}, {"has_answer", true}};
  for (const Shape& shape : shapes()) {
    SCOPED_TRACE(shape.name);
    // The replies are used in order, so the one with the call has to come first.
    server.script(shape.path, {{.body = shape.replies.tool("submit", args)}, {.body = shape.replies.text("No tool here")}});
    auto client = shape.client(server);
    EXPECT_EQ(pc::invoke_structured(*client, messages, submit), args);
    shape.check(server.requests(shape.path).back(), true);
    try {
      pc::invoke_structured(*client, messages, submit);
      // Records the failure without leaving the test, so the remaining shapes still run.
      ADD_FAILURE() << "a reply without the call must fail the attempt";
    } catch (const pc::LlmError& e) {
      // The HTTP exchange itself succeeded; it is the answer that lacks the required form. The
      // error must also name the provider of the client that made the call.
      EXPECT_EQ(e.kind(), pc::LlmErrorKind::Malformed);
      EXPECT_EQ(e.provider(), client->provider());
    }
  }
}

TEST_F(ProviderClients, OllamaJoinsChunksAndRefusesAStreamCutBeforeDone) {
  const std::string base = "[LLM]\nollama_base_url = " + server.base_url() + "\n";
  auto chat = pc::PROVIDER_REGISTRY().at("ollama").chat_factory("llama3", 0.5, std::nullopt, config_of(base));
  // The "\n" stands outside each raw string because an escape inside one would stay a backslash
  // and an n. These pieces join to "The answer is 5.", and only the last line has counts.
  const std::string chunks =
      R"({"message": {"content": "The "}, "done": false})" "\n"
      R"({"message": {"content": "answer "}, "done": false})" "\n"
      R"({"message": {"content": "is 5."}, "done": true, "prompt_eval_count": 30, "eval_count": 4})" "\n";
  // The second reply drops everything from the last message object on, leaving two complete lines
  // and no done. The third breaks the connection part way. The complete reply must come first, for
  // the call that is expected to succeed.
  server.script("/api/chat", {{.body = chunks, .content_type = "application/x-ndjson"},
                              {.body = chunks.substr(0, chunks.rfind("{\"message\""))},
                              {.body = chunks, .cut_after = 60}});
  // A cut connection is retried like any other; no real waiting here.
  pc::ScopedTransportPolicy policy(pc::TransportPolicy{.sleep = [](std::chrono::milliseconds) {}});
  pc::ChatReply reply = chat->invoke("q");
  EXPECT_EQ(reply.content, "The answer is 5.");
  EXPECT_EQ(reply.usage.input, 30);
  EXPECT_EQ(reply.usage.output, 4);
  // The first round meets the reply without done, the second the broken connection. Returning the
  // partial text "The answer " would count as a failure.
  for (int cut = 0; cut < 2; ++cut) {
    try {
      chat->invoke("q");
      ADD_FAILURE() << "a reply without done must fail";
    } catch (const pc::LlmError& e) {
      // Both kinds are accepted in both rounds, so the test does not fix which cut leads to which
      // kind.
      EXPECT_TRUE(e.kind() == pc::LlmErrorKind::Malformed || e.kind() == pc::LlmErrorKind::Connection) << e.what();
    }
  }
}

TEST_F(ProviderClients, CompletionClientsReportTheirCountsInTheCallResult) {
  const std::string settings = "[LLM]\nollama_base_url = " + server.base_url() + "\nwatsonx_url = " + server.base_url() + "\n";
  // The text is split inside a word, so a client that put a space or newline between chunks would
  // not produce "Fourty".
  server.script("/api/generate",
                {{.body = R"({"response": "Four", "done": false})" "\n"
                          R"({"response": "ty", "done": true, "prompt_eval_count": 50, "eval_count": 7})" "\n"}});
  server.script("/ml/v1/text/generation",
                {{.body = R"({"results": [{"generated_text": "Done", "generated_token_count": 30, "input_token_count": 120}]})"}});
  std::vector<pc::CallUsage> reported;
  auto listener = std::make_shared<const pc::UsageListener>([&](const pc::CallUsage& u) { reported.push_back(u); });
  auto token = pc::usage_listener_var().set(listener);
  // The factory is optional; value() throws std::bad_optional_access for a provider that has none,
  // instead of calling an empty one.
  auto ollama = pc::PROVIDER_REGISTRY().at("ollama").pandasai_factory.value()("llama3", 0.5, std::nullopt, config_of(settings));
  EXPECT_EQ(ollama->invoke({pc::ChatMessage::system("S"), pc::ChatMessage::human("Q")}).content, "Fourty");
  auto watsonx = pc::PROVIDER_REGISTRY().at("watsonx.ai").pandasai_factory.value()("ibm/g", std::string("0.1"),
                                                                                    std::string(kKey), config_of(settings));
  EXPECT_EQ(watsonx->invoke("Q").content, "Done");
  // Reset before the assertions, because a failing ASSERT returns at once and would leave a
  // listener that refers to a dead vector.
  pc::usage_listener_var().reset(token);
  // A completion endpoint takes one prompt, so the system and human messages are joined with a
  // blank line between them.
  EXPECT_EQ(json::parse(server.requests("/api/generate").back().body)["prompt"], "S\n\nQ");
  json generation = json::parse(server.requests("/ml/v1/text/generation").back().body);
  EXPECT_EQ(generation["parameters"]["max_new_tokens"], 500);
  ASSERT_EQ(reported.size(), 2u);
  // Completion clients leave usage_metadata unset and pass the service's own fields on: Ollama's
  // in generation_infos, watsonx's in llm_output. Code that adds up tokens has to look in these
  // places too. Reports follow the order of the calls, so Ollama is at 0.
  EXPECT_FALSE(reported[0].usage_metadata);
  EXPECT_EQ(reported[0].generation_infos.at(0).at(0)["prompt_eval_count"], 50);
  EXPECT_FALSE(reported[1].usage_metadata);
  EXPECT_EQ(reported[1].llm_output["token_usage"]["input_token_count"], 120);
}

// Two calls with one key must share a token, while a second key must get its own.
TEST_F(ProviderClients, WatsonxAsksForAnAccessTokenOncePerKey) {
  server.script("/ml/v1/text/chat", {{.body = testsupport::openai_reply("ok")}});
  const auto config = config_of("[LLM]\nwatsonx_url = " + server.base_url() + "\n");
  auto client = pc::PROVIDER_REGISTRY().at("watsonx.ai").chat_factory("ibm/g", 0.5, std::string(kKey), config);
  client->invoke("one");
  client->invoke("two");
  auto token_requests = server.requests("/identity/token");
  ASSERT_EQ(token_requests.size(), 1u);
  EXPECT_NE(token_requests[0].body.find("apikey=sk-test-4b1d-secret"), std::string::npos);
  // The grant type is a URN, and its colons must be sent as %3A in the form body.
  EXPECT_NE(token_requests[0].body.find("grant_type=urn%3Aibm%3Aparams%3Aoauth%3Agrant-type%3Aapikey"), std::string::npos);
  // Only the key differs from the first client, so a second exchange can be due to nothing else.
  // Reusing the first token would run this caller's requests under another key's identity.
  auto other = pc::PROVIDER_REGISTRY().at("watsonx.ai").chat_factory("ibm/g", 0.5, std::string("another-key"), config);
  other->invoke("three");
  EXPECT_EQ(server.requests("/identity/token").size(), 2u);
}

TEST_F(ProviderClients, BedrockWithoutAwsKeysFailsWithoutACall) {
  // Only the key id is removed; the fixture's secret stays set, so this also shows that half a
  // pair is not enough.
  ScopedEnv no_key("AWS_ACCESS_KEY_ID", std::nullopt);
  // Points the lookup at a file that does not exist, so that keys in the developer's own AWS files
  // cannot make the call succeed.
  ScopedEnv no_file("AWS_SHARED_CREDENTIALS_FILE", "/nonexistent/credentials");
  auto client = pc::PROVIDER_REGISTRY().at("bedrock").chat_factory("m", 0.5, std::nullopt, config_of(""));
  try {
    client->invoke("q");
    FAIL() << "expected a failure";
  } catch (const pc::LlmError& e) {
    EXPECT_EQ(e.kind(), pc::LlmErrorKind::NoCredential);
  }
  // The missing key must be noticed before anything is sent, so the server has no request on
  // record.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ProviderClients, AwsKeysComeFromTheSharedCredentialsFileWhenTheEnvironmentHasNone) {
  testsupport::TempDir dir;
  // The two profiles have different keys and only work has a session token, so each value read
  // shows which section it came from.
  auto file = dir.write("credentials", "[default]\naws_access_key_id = AKIDFILE\naws_secret_access_key = s1\n\n"
                                       "[work]\naws_access_key_id = AKIDWORK\naws_secret_access_key = s2\n"
                                       "aws_session_token = tok\n");
  // The fixture sets this variable, and the environment would be used before the file.
  ScopedEnv no_key("AWS_ACCESS_KEY_ID", std::nullopt);
  ScopedEnv path("AWS_SHARED_CREDENTIALS_FILE", file.string());
  {
    // Without AWS_PROFILE the default section applies. The inner block ends this override before
    // the next one is set.
    ScopedEnv profile("AWS_PROFILE", std::nullopt);
    auto c = pc::detail::resolve_aws_credentials();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->access_key_id, "AKIDFILE");
    EXPECT_EQ(c->secret_access_key.reveal(), "s1");
  }
  ScopedEnv profile("AWS_PROFILE", "work");
  auto c = pc::detail::resolve_aws_credentials();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->access_key_id, "AKIDWORK");
  EXPECT_EQ(c->session_token, "tok");
}

}  // namespace
