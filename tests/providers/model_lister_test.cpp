// Live model listing against scripted catalogues: the fallback answers and
// their notes, the six-hour cache, and how each catalogue reply is read.
#include <gtest/gtest.h>

#include "hostkit/http.h"
#include "modules/nlp/answering/model_lister/model_lister.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "providers/llm_settings_fixture.h"
#include "providers/provider_test_support.h"
#include "support/log_capture.h"
#include "support/scripted_llm_server.h"

namespace ml = zembrota::model_lister;
namespace pc = zembrota::provider_catalog;
using testsupport::ScriptedReply;

namespace {


class ModelListing : public llmtest::LlmSettings {
 protected:
  testsupport::ScriptedLlmServer server;
  pc::ScopedFixedHost openai{pc::FixedHost::OpenAI, server.base_url()};
  pc::ScopedFixedHost gemini{pc::FixedHost::Gemini, server.base_url()};
  double clock = 1'700'000'000.0;
  void SetUp() override {
    llmtest::LlmSettings::SetUp();
    ml::set_wall_clock_for_tests([this] { return clock; });
  }
};

TEST_F(ModelListing, ProvidersWithoutLiveListingGetTheirSuggestedModels) {
  testsupport::LogCapture log;
  for (const std::string id : {"azure_openai", " Bedrock "}) {
    ml::ModelListResult r = ml::list_models(id);
    EXPECT_EQ(r.source, "fallback");
    EXPECT_EQ(r.models, pc::get_provider_spec(id).static_models);
    EXPECT_EQ(r.note, "Live model list unavailable for this provider; showing suggested models.");
  }
  EXPECT_TRUE(log.lines().empty()) << "no credential lookup, no request, no log line";
  EXPECT_TRUE(server.requests().empty());
  ml::ModelListResult r = ml::list_models("azure_openai");
  r.models.clear();
  EXPECT_EQ(ml::list_models("azure_openai").models.size(), 5u) << "an answer is a copy";
}

TEST_F(ModelListing, AnUnknownIdFailsWithTheIdAsGiven) {
  for (const std::string id : {"", " Nope ", "Azure OpenAI"}) {
    try {
      ml::list_models(id);
      ADD_FAILURE() << "expected a failure for '" << id << "'";
    } catch (const ml::UnknownProviderError& e) {
      EXPECT_EQ(std::string(e.what()), "Unknown provider '" + id + "'");
    }
  }
}

TEST_F(ModelListing, ALiveListIsCachedForSixHours) {
  set_env("OPENAI_API_KEY", "sk-list");
  server.script("/v1/models", {{.body = R"({"data": [{"id": "gpt-b"}, {"id": "gpt-a"}, {"id": "gpt-b"}]})"},
                               {.body = R"({"data": [{"id": "gpt-new"}]})"},
                               {.status = 500}});
  ml::ModelListResult first = ml::list_models(" OpenAI ");
  EXPECT_EQ(first.provider, "openai");
  EXPECT_EQ(first.source, "live");
  EXPECT_EQ(first.models, (std::vector<std::string>{"gpt-b", "gpt-a", "gpt-b"}));
  EXPECT_FALSE(first.note);
  EXPECT_EQ(server.requests("/v1/models").at(0).header("authorization"), "Bearer sk-list");

  // Fresh: served from the cache, even without the credential now.
  testsupport::ScopedEnv gone("OPENAI_API_KEY", std::nullopt);
  clock += 21599;
  EXPECT_EQ(ml::list_models("openai").models, first.models);
  EXPECT_EQ(server.requests("/v1/models").size(), 1u);
  // Exactly six hours old: expired (and without a credential now, the fallback).
  clock += 1;
  EXPECT_EQ(ml::list_models("openai").note, "Live model list unavailable: no API key configured for this provider.");
}

TEST_F(ModelListing, AForcedRefreshThatFailsKeepsTheCachedList) {
  set_env("OPENAI_API_KEY", "sk-list");
  server.script("/v1/models", {{.body = R"({"data": [{"id": "gpt-a"}]})"}, {.status = 503}});
  ml::list_models("openai");
  testsupport::LogCapture log;
  ml::ModelListResult forced = ml::list_models("openai", true);
  EXPECT_EQ(forced.source, "fallback");
  EXPECT_EQ(forced.note, "Live model list unavailable right now; showing suggested models.");
  EXPECT_EQ(log.count_colored("Model listing for provider 'openai' failed, falling back to suggested models: HTTP 503",
                              "YELLOW"),
            1u);
  ml::ModelListResult cached = ml::list_models("openai");
  EXPECT_EQ(cached.source, "live");
  EXPECT_EQ(cached.models, std::vector<std::string>{"gpt-a"});
}

TEST_F(ModelListing, AnEmptyCatalogueIsAFailure) {
  set_env("OPENAI_API_KEY", "sk-list");
  server.script("/v1/models", {{.body = R"({"data": []})"}});
  testsupport::LogCapture log;
  ml::ModelListResult r = ml::list_models("openai");
  EXPECT_EQ(r.source, "fallback");
  EXPECT_EQ(r.note, "Live model list unavailable right now; showing suggested models.");
  ASSERT_EQ(log.count("Model listing for provider 'openai' failed"), 1u);
  for (const auto& line : log.lines())
    if (line.find("Model listing") != std::string::npos) {
      EXPECT_TRUE(line.ends_with("empty model list")) << line;
    }
  server.script("/v1/models", {{.body = R"({"data": [{"id": "x"}]})"}});
  EXPECT_EQ(ml::list_models("openai").source, "live") << "nothing was cached";
}

TEST_F(ModelListing, WatsonxNeedsTheCredentialButNeverSendsIt) {
  write_settings("[LLM]\nwatsonx_url = " + server.base_url() + "/\n");
  EXPECT_EQ(ml::list_models("watsonx.ai").note, "Live model list unavailable: no API key configured for this provider.");
  EXPECT_TRUE(server.requests().empty());
  set_env("WATSONX_AI_API_KEY", "wx-key");
  server.script("//ml/v1/foundation_model_specs",
                {{.body = R"({"resources": [{"model_id": "ibm/granite"}, {"model_id": ""}, {"label": "x"}]})"}});
  ml::ModelListResult r = ml::list_models("watsonx.ai");
  EXPECT_EQ(r.models, std::vector<std::string>{"ibm/granite"});
  const auto request = server.requests().back();
  EXPECT_EQ(request.path, "//ml/v1/foundation_model_specs") << "the setting's trailing '/' stays";
  EXPECT_EQ(request.params.find("version")->second, "2024-01-01");
  EXPECT_EQ(request.header("authorization"), "");
  EXPECT_EQ(request.body.find("wx-key"), std::string::npos);
}

TEST_F(ModelListing, OllamaNeedsNoCredentialAndFallsBackWhenUnreachable) {
  write_settings("[LLM]\nollama_base_url = http://127.0.0.1:" + std::to_string(llmtest::closed_loopback_port()) + "\n");
  testsupport::LogCapture log;
  ml::ModelListResult r = ml::list_models("ollama");
  EXPECT_EQ(r.note, "Live model list unavailable right now; showing suggested models.");
  EXPECT_FALSE(log.contains("Obtaining LLM API Key")) << "no credential lookup";
  write_settings("[LLM]\nollama_base_url = " + server.base_url() + "\n");
  server.script("/api/tags", {{.body = R"({"models": [{"name": "llama3:latest"}, {"name": "phi3"}]})"}});
  EXPECT_EQ(ml::list_models("ollama").models, (std::vector<std::string>{"llama3:latest", "phi3"}));
}

TEST_F(ModelListing, OpenAICompatibleCatalogueAddressesDropTrailingSlashes) {
  set_env("QWEN_API_KEY", "q-key");
  write_settings("[LLM]\nqwen_base_url =   " + server.base_url() + "/compatible-mode/v1//  \n");
  server.script("/compatible-mode/v1/models", {{.body = R"({"data": [{"id": "qwen-max"}]})"}});
  EXPECT_EQ(ml::list_models("qwen").models, std::vector<std::string>{"qwen-max"});
  EXPECT_EQ(server.requests().back().header("authorization"), "Bearer q-key");
  zembrota::data_substrate::Config blank;
  blank.read_string("[LLM]\nqwen_base_url =   \n", "t.ini");
  EXPECT_EQ(ml::_config_get(blank, "qwen_base_url", "dflt"), "dflt");
  zembrota::data_substrate::Config none;
  EXPECT_EQ(ml::_config_get(none, "qwen_base_url", "dflt"), "dflt");
  testsupport::ScopedEnv env("qwen_base_url", "never-read");
  EXPECT_EQ(ml::_config_get(none, "qwen_base_url"), "");
}

TEST_F(ModelListing, CatalogueRepliesAreReadByTheirFixedRules) {
  zembrota::data_substrate::Config config;
  struct Case {
    std::string name;
    ScriptedReply reply;
    std::optional<std::vector<std::string>> ids;  // none: the fetch fails
  };
  const std::vector<Case> cases = {
      {"duplicates stay", {.body = R"({"data": [{"id": "a"}, {"id": "a"}]})"}, std::vector<std::string>{"a", "a"}},
      {"missing, null and empty ids", {.body = R"({"data": [{"id": null}, {}, {"id": ""}, {"id": "b"}]})"},
       std::vector<std::string>{"b"}},
      {"no list member", {.body = R"({"object": "list"})"}, std::vector<std::string>{}},
      {"empty object as list", {.body = R"({"data": {}})"}, std::vector<std::string>{}},
      {"empty text as list", {.body = R"({"data": ""})"}, std::vector<std::string>{}},
      {"null list", {.body = R"({"data": null})"}, std::nullopt},
      {"an entry that is no object", {.body = R"({"data": [{"id": "a"}, "b"]})"}, std::nullopt},
      {"a top-level array", {.body = R"([{"id": "a"}])"}, std::nullopt},
      {"not JSON", {.body = "<html>"}, std::nullopt},
      {"401", {.status = 401, .body = R"({"data": [{"id": "a"}]})"}, std::nullopt},
      {"a redirect is not followed",
       {.status = 302, .body = R"({"data": [{"id": "a"}]})", .headers = {{"Location", "/v2/models"}}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.script("/v1/models", {c.reply});
    server.script("/v2/models", {{.body = R"({"data": [{"id": "elsewhere"}]})"}});
    try {
      auto ids = ml::_fetch_openai_models(std::string("sk-secret-list"), config);
      ASSERT_TRUE(c.ids) << "expected a failure";
      EXPECT_EQ(ids, *c.ids);
    } catch (const std::exception& e) {
      EXPECT_FALSE(c.ids) << e.what();
      EXPECT_EQ(std::string(e.what()).find("sk-secret-list"), std::string::npos);
    }
  }
  EXPECT_TRUE(server.requests("/v2/models").empty());
}

TEST_F(ModelListing, GeminiNamesAreShortenedAfterTheirFirstSlash) {
  zembrota::data_substrate::Config config;
  server.script("/v1beta/models",
                {{.body = R"({"models": [{"name": "models/gemini-pro"}, {"name": "tuned/a/b"}, {"name": "plain"},
                                         {"name": "trailing/"}, {"displayName": "x"}]})"},
                 {.body = R"({"models": [{"name": 7}]})"}});
  EXPECT_EQ(ml::_fetch_gemini_models(std::string("g-key"), config),
            (std::vector<std::string>{"gemini-pro", "a/b", "plain"}));
  const auto request = server.requests().back();
  EXPECT_EQ(request.header("x-goog-api-key"), "g-key");
  EXPECT_TRUE(request.params.empty()) << "the key never travels in the address";
  EXPECT_THROW(ml::_fetch_gemini_models(std::string("g-key"), config), std::exception);
}

}  // namespace

namespace {

TEST_F(ModelListing, TheConsoleRouteAnswersTheListOrNotFound) {
  hostkit::http::Server host;
  host.mount("/api", ml::ai_config_models_router());
  host.set_authenticator([](const hostkit::http::Request&) { return hostkit::http::User{1, "admin", "Admin"}; });
  auto call = [&](const std::string& path, std::vector<std::pair<std::string, std::string>> query = {}) {
    hostkit::http::Request request{.method = "GET", .path = path, .query = std::move(query)};
    return host.handle(request);
  };
  auto fallback = call("/api/ai-config/models/Bedrock");
  EXPECT_EQ(fallback.status, 200);
  const auto body = nlohmann::ordered_json::parse(fallback.body);
  EXPECT_EQ(body["provider"], "bedrock");
  EXPECT_EQ(body["source"], "fallback");
  EXPECT_EQ(body["models"].size(), 4u);
  EXPECT_EQ(body["note"], "Live model list unavailable for this provider; showing suggested models.");
  std::vector<std::string> keys;
  for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"provider", "source", "models", "note"}));

  set_env("OPENAI_API_KEY", "sk-route");
  server.script("/v1/models", {{.body = R"({"data": [{"id": "gpt-a"}]})"}, {.body = R"({"data": [{"id": "gpt-b"}]})"}});
  EXPECT_EQ(nlohmann::json::parse(call("/api/ai-config/models/openai").body)["models"], nlohmann::json({"gpt-a"}));
  EXPECT_EQ(nlohmann::json::parse(call("/api/ai-config/models/openai").body)["note"], nullptr);
  EXPECT_EQ(nlohmann::json::parse(call("/api/ai-config/models/openai", {{"refresh", "true"}}).body)["models"],
            nlohmann::json({"gpt-b"}));

  auto unknown = call("/api/ai-config/models/NoSuch");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(nlohmann::json::parse(unknown.body)["detail"], "Unknown provider 'NoSuch'");
}

}  // namespace

namespace {

TEST_F(ModelListing, TheConsoleRouteIsForAdministratorsOnly) {
  set_env("OPENAI_API_KEY", "sk-route");
  server.script("/v1/models", {{.body = R"({"data": [{"id": "gpt-a"}]})"}});
  struct Case {
    std::string who;
    std::optional<hostkit::http::User> user;
    int status;
  };
  const Case cases[] = {{"nobody signed in", std::nullopt, 401},
                        {"a user without the Admin role", hostkit::http::User{2, "ana", "User"}, 403}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    hostkit::http::Server host;
    host.mount("/api", ml::ai_config_models_router());
    host.set_authenticator([&](const hostkit::http::Request&) { return c.user; });
    hostkit::http::Request request{.method = "GET", .path = "/api/ai-config/models/openai"};
    EXPECT_EQ(host.handle(request).status, c.status);
  }
  EXPECT_TRUE(server.requests().empty()) << "no catalogue is asked for a refused caller";
}

}  // namespace
