// The client factories: which client each builds and with which parameters,
// and where their settings and the temperature come from.
#include <gtest/gtest.h>

#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "modules/nlp/platform/compat.h"
#include "providers/provider_test_support.h"
#include "support/test_support.h"

namespace pc = zembrota::provider_catalog;
using nlohmann::ordered_json;
using testsupport::ScopedEnv;

namespace {

using llmtest::config_of;

// Selects which of a provider's three factories build() calls.
enum class Use { Chat, Lrm, PandasAI };

// An unknown provider makes at() throw, but the Lrm and PandasAI factories are dereferenced
// unchecked, so ask for those only where the provider has them; the tables below do so for openai,
// watsonx.ai and ollama. The same key is passed to each factory, which lets has_credential() show
// whether the factory kept it.
pc::LlmClientPtr build(const std::string& provider, Use use, const pc::Temperature& temperature,
                       const zembrota::data_substrate::Config& config, const std::string& model = "m-1") {
  const pc::ProviderSpec& spec = pc::PROVIDER_REGISTRY().at(provider);
  const pc::ClientFactory& factory = use == Use::Chat ? spec.chat_factory
                                     : use == Use::Lrm ? *spec.lrm_factory
                                                       : *spec.pandasai_factory;
  return factory(model, temperature, std::string("secret-key"), config);
}

// Every variable the factories read, unset for the test.
struct CleanEnvironment {
  // A value left in the shell would replace a default the tests expect; WATSONX_URL, for example,
  // would change the url of the watsonx rows. Declare the struct before building a client, and
  // keep it alive for as long as clients are built.
  ScopedEnv a{"WATSONX_URL", std::nullopt}, b{"WATSONX_PROJECT_ID", std::nullopt}, c{"AZURE_OPENAI_ENDPOINT", std::nullopt},
      d{"AWS_REGION", std::nullopt};
};

TEST(ProviderFactories, BuildTheClientOfTheirRowWithItsParameters) {
  CleanEnvironment clean;
  // Only these two settings are given, so the other addresses and the region in the table are
  // defaults.
  const auto config = config_of("[LLM]\nollama_base_url = http://ollama.test:1\nwatsonx_project_id = proj\n");
  // Shared by the watsonx Chat and PandasAI rows. The Lrm row has its own short set, with 4096 new
  // tokens instead of 500 and no temperature.
  const ordered_json chat_params = {{"decoding_method", "greedy"}, {"max_new_tokens", 500}, {"min_new_tokens", 1},
                                    {"temperature", 0.7},          {"top_k", 50},           {"top_p", 1}};
  struct Case {
    std::string provider;
    Use use;
    std::string class_name;
    ordered_json parameters;
    // False for Ollama and Bedrock: build() hands them a key as well, and their factories must not
    // take it.
    bool gets_credential;
  };
  const std::string wx = std::string(pc::kWatsonxDefaultUrl);
  // Some rows differ from their neighbours on purpose. Ollama's chat client shows no temperature,
  // its Lrm client has a fixed 0.1 and no base_url although one is configured, and OpenAI's Lrm
  // and PandasAI clients have the model alone. Azure uses the model id as its deployment when none
  // is set.
  const Case cases[] = {
      {"openai", Use::Chat, "ChatOpenAI", {{"model", "m-1"}, {"temperature", 0.7}}, true},
      {"watsonx.ai", Use::Chat, "ChatWatsonx",
       {{"model_id", "m-1"}, {"url", wx}, {"project_id", "proj"}, {"params", chat_params}}, true},
      {"ollama", Use::Chat, "ChatOllama", {{"model", "m-1"}, {"base_url", "http://ollama.test:1"}}, false},
      {"anthropic", Use::Chat, "ChatAnthropic", {{"model", "m-1"}, {"temperature", 0.7}}, true},
      {"deepseek", Use::Chat, "ChatOpenAI",
       {{"model", "m-1"}, {"base_url", std::string(pc::kDeepSeekDefaultBaseUrl)}, {"temperature", 0.7}}, true},
      {"qwen", Use::Chat, "ChatOpenAI",
       {{"model", "m-1"}, {"base_url", std::string(pc::kQwenDefaultBaseUrl)}, {"temperature", 0.7}}, true},
      {"kimi", Use::Chat, "ChatOpenAI",
       {{"model", "m-1"}, {"base_url", std::string(pc::kKimiDefaultBaseUrl)}, {"temperature", 0.7}}, true},
      {"gemini", Use::Chat, "ChatGoogleGenerativeAI", {{"model", "m-1"}, {"temperature", 0.7}}, true},
      {"mistral", Use::Chat, "ChatMistralAI", {{"model", "m-1"}, {"temperature", 0.7}}, true},
      {"azure_openai", Use::Chat, "AzureChatOpenAI",
       {{"azure_endpoint", ""}, {"api_version", "2024-10-21"}, {"azure_deployment", "m-1"}, {"temperature", 0.7}}, true},
      {"bedrock", Use::Chat, "ChatBedrockConverse",
       {{"model", "m-1"}, {"region_name", "us-east-1"}, {"temperature", 0.7}}, false},
      {"openai", Use::Lrm, "ChatOpenAI", {{"model", "m-1"}}, true},
      {"watsonx.ai", Use::Lrm, "ChatWatsonx",
       {{"model_id", "m-1"},
        {"url", wx},
        {"project_id", "proj"},
        {"params", {{"decoding_method", "greedy"}, {"max_new_tokens", 4096}}}},
       true},
      {"ollama", Use::Lrm, "ChatOllama", {{"model", "m-1"}, {"temperature", 0.1}}, false},
      {"openai", Use::PandasAI, "PandasAIOpenAI", {{"model", "m-1"}}, true},
      {"watsonx.ai", Use::PandasAI, "WatsonxLLM",
       {{"model_id", "m-1"}, {"url", wx}, {"project_id", "proj"}, {"params", chat_params}}, true},
      {"ollama", Use::PandasAI, "OllamaLLM", {{"model", "m-1"}, {"base_url", "http://ollama.test:1"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.provider + " " + c.class_name);
    // The temperature is passed as text, while the table expects the number 0.7, so each row that
    // shows one also checks the conversion.
    pc::LlmClientPtr client = build(c.provider, c.use, std::string("0.7"), config);
    EXPECT_EQ(client->class_name(), c.class_name);
    EXPECT_EQ(client->provider(), c.provider);
    // Both sides are ordered_json, which compares key order too, so a new parameter must stand at
    // the same position in the table as in the client.
    EXPECT_EQ(client->parameters(), c.parameters);
    EXPECT_EQ(client->has_credential(), c.gets_credential);
    // Parameters may be shown or logged, so the key must not appear anywhere in their serialized
    // form.
    EXPECT_EQ(client->parameters().dump().find("secret-key"), std::string::npos);
  }
}

TEST(ProviderFactories, ConvertTheTemperatureFirstWhereTheyUseIt) {
  const auto config = config_of("[LLM]\n");
  EXPECT_EQ(build("openai", Use::Chat, 0.2, config)->parameters()["temperature"], 0.2);
  // Blanks around the number and exponent notation are accepted: " 1e-1 " becomes 0.1.
  EXPECT_EQ(build("anthropic", Use::Chat, std::string(" 1e-1 "), config)->parameters()["temperature"], 0.1);
  struct Case {
    std::string provider;
    Use use;
    bool fails;
  };
  // The failing rows are the ones whose client is given the caller's temperature. The others leave
  // it out or use a fixed one, so text that is not a number must pass unnoticed there. A factory
  // that starts using the temperature has to change sides here.
  const Case cases[] = {
      {"openai", Use::Chat, true},        {"anthropic", Use::Chat, true},  {"gemini", Use::Chat, true},
      {"mistral", Use::Chat, true},       {"deepseek", Use::Chat, true},   {"azure_openai", Use::Chat, true},
      {"bedrock", Use::Chat, true},       {"watsonx.ai", Use::Chat, true}, {"watsonx.ai", Use::PandasAI, true},
      {"ollama", Use::Chat, false},       {"openai", Use::Lrm, false},     {"watsonx.ai", Use::Lrm, false},
      {"ollama", Use::Lrm, false},        {"openai", Use::PandasAI, false}, {"ollama", Use::PandasAI, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.provider);
    if (c.fails) {
      // The error must come from the factory itself, before a client exists, and not from a later
      // call.
      EXPECT_THROW(build(c.provider, c.use, std::string("warm"), config), zembrota::compat::ValueError);
    }
    else {
      EXPECT_NO_THROW(build(c.provider, c.use, std::string("warm"), config));
    }
  }
}

TEST(ProviderFactories, ReadTheirSettingsFromTheFileTheEnvironmentOrTheDefault) {
  CleanEnvironment clean;
  {
    // The setting is present but blank, which counts as not set, so the deployment falls back to
    // the model id m-1.
    auto client = build("azure_openai", Use::Chat, 0.5, config_of("[LLM]\nazure_deployment =  \n"));
    EXPECT_EQ(client->parameters()["azure_deployment"], "m-1");
    EXPECT_EQ(client->parameters()["azure_endpoint"], "");
    // This variable is not a source for the API version: the built-in one must come back even
    // while it is set.
    ScopedEnv version("AZURE_API_VERSION", "1999-01-01");
    EXPECT_EQ(build("azure_openai", Use::Chat, 0.5, config_of(""))->parameters()["api_version"], "2024-10-21");
  }
  {
    ScopedEnv region("AWS_REGION", "eu-west-3");
    // A blank entry in the file does not hide the environment, so AWS_REGION is used.
    EXPECT_EQ(build("bedrock", Use::Chat, 0.5, config_of("[LLM]\naws_region =\n"))->parameters()["region_name"], "eu-west-3");
    // A filled entry wins over the environment, and the blanks around it are removed.
    EXPECT_EQ(build("bedrock", Use::Chat, 0.5, config_of("[LLM]\naws_region =  ap-south-1 \n"))->parameters()["region_name"],
              "ap-south-1");
    ScopedEnv empty("AWS_REGION", "");
    EXPECT_EQ(build("bedrock", Use::Chat, 0.5, config_of(""))->parameters()["region_name"], "");
  }
  {
    // Each provider reads its own key, so an address set for qwen must leave deepseek and kimi on
    // their defaults.
    const auto config = config_of("[LLM]\nqwen_base_url = http://qwen.test/v1\n");
    EXPECT_EQ(build("qwen", Use::Chat, 0.5, config)->parameters()["base_url"], "http://qwen.test/v1");
    EXPECT_EQ(build("deepseek", Use::Chat, 0.5, config)->parameters()["base_url"], std::string(pc::kDeepSeekDefaultBaseUrl));
    EXPECT_EQ(build("kimi", Use::Chat, 0.5, config)->parameters()["base_url"], std::string(pc::kKimiDefaultBaseUrl));
  }
  {
    // With no url in the file, the variable must win over the built-in default address.
    ScopedEnv url("WATSONX_URL", "https://wx.test");
    auto client = build("watsonx.ai", Use::Chat, 0.5, config_of(""));
    EXPECT_EQ(client->parameters()["url"], "https://wx.test");
    EXPECT_EQ(client->parameters()["project_id"], "");
  }
  // The model id is passed on as it came, blanks included.
  EXPECT_EQ(build("openai", Use::Chat, 0.5, config_of(""), " gpt-x ")->model(), " gpt-x ");
}

}  // namespace
