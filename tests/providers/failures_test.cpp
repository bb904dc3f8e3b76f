// What a call does when the provider misbehaves: which replies are retried and
// how long it waits, which typed error comes back, and that the credential
// shows up in no error and no log line whatever happens.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/clients.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "providers/provider_test_support.h"
#include "support/log_capture.h"
#include "support/scripted_llm_server.h"
#include "support/test_support.h"

namespace pc = zembrota::provider_catalog;
using std::chrono::milliseconds;
using testsupport::ScopedEnv;
using testsupport::ScriptedLlmServer;
using testsupport::ScriptedReply;

namespace {

constexpr const char* kKey = "sk-live-9f8e7d6c5b4a-secret";

using llmtest::config_of;

// Short time-outs, and waits recorded instead of slept.
struct TestPolicy {
  std::vector<milliseconds> waits;
  pc::ScopedTransportPolicy scoped{pc::TransportPolicy{
      .connect_timeout = milliseconds(500),
      .read_timeout = milliseconds(300),
      .sleep = [this](milliseconds ms) { waits.push_back(ms); }}};
};


pc::LlmClientPtr deepseek_at(const std::string& base) {
  return pc::PROVIDER_REGISTRY().at("deepseek").chat_factory("deepseek-chat", 0.2, std::string(kKey),
                                                             config_of("[LLM]\ndeepseek_base_url = " + base + "\n"));
}

TEST(ProviderFailures, RetryWhatMayPassAndTypeWhatCannot) {
  const std::string ok = testsupport::openai_reply("fine");
  // The provider echoes the key in its refusal, as some do.
  const std::string echo = std::string(R"({"error": {"message": "Incorrect API key provided: )") + kKey + "\"}}";
  struct Case {
    std::string name;
    std::vector<ScriptedReply> replies;
    std::optional<pc::LlmErrorKind> error;  // none: the call succeeds
    int status;
    std::size_t requests;
    std::vector<milliseconds> waits;
  };
  const std::vector<Case> cases = {
      {"401 is not retried", {{.status = 401, .body = echo}}, pc::LlmErrorKind::Authentication, 401, 1, {}},
      {"403 is not retried", {{.status = 403, .body = echo}}, pc::LlmErrorKind::Authentication, 403, 1, {}},
      {"400 is not retried", {{.status = 400, .body = echo}}, pc::LlmErrorKind::Request, 400, 1, {}},
      {"429 then 200 waits as Retry-After says",
       {{.status = 429, .headers = {{"Retry-After", "3"}}}, {.body = ok}}, std::nullopt, 200, 2, {milliseconds(3000)}},
      {"Retry-After is capped at ten seconds",
       {{.status = 429, .headers = {{"Retry-After", "120"}}}, {.body = ok}}, std::nullopt, 200, 2, {milliseconds(10000)}},
      {"429 three times", {{.status = 429}}, pc::LlmErrorKind::RateLimited, 429, 3, {milliseconds(500), milliseconds(1000)}},
      {"500 three times", {{.status = 500, .body = echo}}, pc::LlmErrorKind::Server, 500, 3,
       {milliseconds(500), milliseconds(1000)}},
      {"503 then 200", {{.status = 503}, {.body = ok}}, std::nullopt, 200, 2, {milliseconds(500)}},
      {"408 twice then 200", {{.status = 408}, {.status = 408}, {.body = ok}}, std::nullopt, 200, 3,
       {milliseconds(500), milliseconds(1000)}},
      {"malformed JSON", {{.body = "{\"choices\": [ oops"}}, pc::LlmErrorKind::Malformed, 0, 1, {}},
      {"JSON without choices", {{.body = R"({"id": "x"})"}}, pc::LlmErrorKind::Malformed, 0, 1, {}},
      {"a hung server times out once", {{.hang = true}}, pc::LlmErrorKind::Timeout, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLlmServer server;
    server.script("/v1/chat/completions", c.replies);
    TestPolicy policy;
    testsupport::LogCapture log;
    auto client = deepseek_at(server.base_url() + "/v1");
    try {
      pc::ChatReply reply = client->invoke("q");
      EXPECT_FALSE(c.error) << "expected a failure";
      EXPECT_EQ(reply.content, "fine");
    } catch (const pc::LlmError& e) {
      ASSERT_TRUE(c.error) << e.what();
      EXPECT_EQ(e.kind(), *c.error) << e.what();
      EXPECT_EQ(e.status(), c.status);
      EXPECT_EQ(e.provider(), "deepseek");
      EXPECT_EQ(e.model(), "deepseek-chat");
      const std::string what = e.what();
      EXPECT_NE(what.find("deepseek"), std::string::npos) << what;
      EXPECT_NE(what.find("deepseek-chat"), std::string::npos) << what;
      if (c.status) { EXPECT_NE(what.find(std::to_string(c.status)), std::string::npos) << what; }
      EXPECT_EQ(what.find("sk-live"), std::string::npos) << what;
      EXPECT_EQ(e.short_description().find("sk-live"), std::string::npos);
    }
    EXPECT_EQ(server.requests().size(), c.requests);
    EXPECT_EQ(policy.waits, c.waits);
    EXPECT_EQ(log.text().find("sk-live"), std::string::npos);
  }
}

// The ask's deadline bounds every call: a hung provider is left when it
// passes (not after the read time-out), no call or retry starts after it,
// and a nested ask never moves it later.
TEST(ProviderFailures, TheAsksDeadlineBoundsEveryCallAndEveryRetry) {
  const auto in = [](milliseconds ms) { return std::chrono::steady_clock::now() + ms; };
  std::vector<milliseconds> waits;
  pc::ScopedTransportPolicy slow{pc::TransportPolicy{.read_timeout = milliseconds(20000),
                                                     .sleep = [&waits](milliseconds ms) { waits.push_back(ms); }}};
  auto kind_of_failure = [](const pc::LlmClientPtr& client) -> std::optional<pc::LlmErrorKind> {
    try {
      client->invoke("q");
      return std::nullopt;
    } catch (const pc::LlmError& e) {
      return e.kind();
    }
  };
  {
    ScriptedLlmServer hung;
    hung.script("/v1/chat/completions", {{.hang = true}});
    const pc::ScopedLlmCallsDeadline deadline(in(milliseconds(300)));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(kind_of_failure(deepseek_at(hung.base_url() + "/v1")), pc::LlmErrorKind::Timeout);
    EXPECT_LT(std::chrono::steady_clock::now() - started, milliseconds(5000));
    EXPECT_EQ(hung.requests().size(), 1u);
  }
  {
    ScriptedLlmServer fine;
    fine.script("/v1/chat/completions", {{.body = testsupport::openai_reply("fine")}});
    const pc::ScopedLlmCallsDeadline passed(in(milliseconds(-1)));
    const pc::ScopedLlmCallsDeadline later(in(milliseconds(60000)));
    EXPECT_EQ(kind_of_failure(deepseek_at(fine.base_url() + "/v1")), pc::LlmErrorKind::Timeout)
        << "a nested, later deadline does not extend the ask's";
    EXPECT_TRUE(fine.requests().empty()) << "no call starts after the deadline";
  }
  {
    ScriptedLlmServer busy;
    busy.script("/v1/chat/completions", {{.status = 429, .headers = {{"Retry-After", "3"}}}});
    const pc::ScopedLlmCallsDeadline deadline(in(milliseconds(1000)));
    EXPECT_EQ(kind_of_failure(deepseek_at(busy.base_url() + "/v1")), pc::LlmErrorKind::RateLimited);
    EXPECT_EQ(busy.requests().size(), 1u) << "a retry that would wait past the deadline is not made";
    EXPECT_TRUE(waits.empty());
  }
}

TEST(ProviderFailures, ARefusedConnectionIsRetriedThenReported) {
  TestPolicy policy;
  auto client = deepseek_at("http://127.0.0.1:" + std::to_string(llmtest::closed_loopback_port()) + "/v1");
  try {
    client->invoke("q");
    FAIL() << "expected a failure";
  } catch (const pc::LlmError& e) {
    EXPECT_EQ(e.kind(), pc::LlmErrorKind::Connection) << e.what();
    EXPECT_EQ(e.status(), 0);
    EXPECT_EQ(std::string(e.what()).find("sk-live"), std::string::npos);
  }
  EXPECT_EQ(policy.waits, (std::vector<milliseconds>{milliseconds(500), milliseconds(1000)}));
}

TEST(ProviderFailures, AnAddressWithUserInformationIsRefusedWithoutShowingIt) {
  TestPolicy policy;
  auto client = deepseek_at("http://user:pa55word@127.0.0.1:9/v1");
  try {
    client->invoke("q");
    FAIL() << "expected a failure";
  } catch (const pc::LlmError& e) {
    EXPECT_EQ(std::string(e.what()).find("pa55word"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(policy.waits.empty());
}

// For every shape and every failure, the key stays out of the error and the log.
TEST(ProviderFailures, NoShapeShowsItsKeyInAnyFailure) {
  ScriptedLlmServer server;
  pc::ScopedFixedHost anthropic{pc::FixedHost::Anthropic, server.base_url()};
  pc::ScopedFixedHost gemini{pc::FixedHost::Gemini, server.base_url()};
  pc::ScopedFixedHost iam{pc::FixedHost::IbmIam, server.base_url()};
  pc::ScopedFixedHost openai{pc::FixedHost::OpenAI, server.base_url()};
  pc::ScopedFixedHost mistral{pc::FixedHost::Mistral, server.base_url()};
  const auto config = config_of("[LLM]\nazure_endpoint = " + server.base_url() + "\nwatsonx_url = " + server.base_url() +
                                "\nqwen_base_url = " + server.base_url() + "/v1\nkimi_base_url = " + server.base_url() +
                                "/v1\n");
  const std::string echo = std::string("{\"error\": \"bad key ") + kKey + "\"}";
  const std::vector<ScriptedReply> failures = {{.status = 401, .body = echo}, {.status = 500, .body = echo},
                                               {.status = 429, .body = echo}, {.body = echo},
                                               {.body = "not json " + std::string(kKey)}, {.hang = true}};
  TestPolicy policy;
  testsupport::LogCapture log;
  const std::vector<std::string> paths = {"/v1/chat/completions", "/openai/deployments/gpt-4o/chat/completions",
                                          "/v1/messages", "/v1beta/models/gpt-4o:generateContent", "/ml/v1/text/chat",
                                          "/identity/token"};
  for (const ScriptedReply& failure : failures) {
    for (const auto& path : paths) server.script(path, {failure});
    for (const std::string provider : {"openai", "qwen", "kimi", "mistral", "azure_openai", "anthropic", "gemini", "watsonx.ai"}) {
      SCOPED_TRACE(provider + " status " + std::to_string(failure.status));
      pc::detail::clear_watsonx_token_cache();
      auto client = pc::PROVIDER_REGISTRY().at(provider).chat_factory("gpt-4o", 0.2, std::string(kKey), config);
      try {
        client->invoke("q");
        ADD_FAILURE() << "expected a failure";
      } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).find("sk-live"), std::string::npos) << e.what();
      }
    }
  }
  EXPECT_EQ(log.text().find("sk-live"), std::string::npos);
}

}  // namespace
