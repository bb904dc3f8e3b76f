// The provider registry: its fixed table, the id lookup and the factories'
// settings accessor.
#include <gtest/gtest.h>

#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "providers/provider_test_support.h"
#include "support/test_support.h"

namespace pc = zembrota::provider_catalog;
using testsupport::ScopedEnv;

namespace {

using llmtest::config_of;

// One pass over the registry sorts the ids into a vector per trait, and the vectors are compared
// whole. The expected lists therefore fix both membership and iteration order: adding, dropping or
// moving a provider means editing them.
TEST(ProviderRegistry, HoldsTheElevenProvidersInTheirOrderWithTheirTraits) {
  std::vector<std::string> ids, needs_key, lists_live, has_lrm, has_pandasai;
  for (const pc::ProviderSpec& spec : pc::PROVIDER_REGISTRY()) {
    ids.push_back(spec.provider_id);
    if (spec.requires_api_key) needs_key.push_back(spec.provider_id);
    if (spec.supports_live_model_listing) lists_live.push_back(spec.provider_id);
    if (spec.lrm_factory) has_lrm.push_back(spec.provider_id);
    if (spec.pandasai_factory) has_pandasai.push_back(spec.provider_id);
    // A key variable is named exactly when a key is required, so ollama and bedrock, absent from
    // the list of those needing one, must name none.
    EXPECT_EQ(spec.api_key_env_var.has_value(), spec.requires_api_key) << spec.provider_id;
    EXPECT_FALSE(spec.static_models.empty()) << spec.provider_id;
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"watsonx.ai", "openai", "ollama", "anthropic", "deepseek", "qwen", "kimi",
                                           "gemini", "mistral", "azure_openai", "bedrock"}));
  EXPECT_EQ(needs_key, (std::vector<std::string>{"watsonx.ai", "openai", "anthropic", "deepseek", "qwen", "kimi", "gemini",
                                                 "mistral", "azure_openai"}));
  EXPECT_EQ(lists_live, (std::vector<std::string>{"watsonx.ai", "openai", "ollama", "anthropic", "deepseek", "qwen",
                                                  "kimi", "gemini", "mistral"}));
  EXPECT_EQ(has_lrm, (std::vector<std::string>{"watsonx.ai", "openai", "ollama"}));
  // Compared with the list just checked rather than a second literal, so the two factories must
  // come in pairs.
  EXPECT_EQ(has_pandasai, has_lrm);
  const pc::ProviderSpec& gemini = pc::PROVIDER_REGISTRY().at("gemini");
  EXPECT_EQ(gemini.api_key_env_var, "GOOGLE_API_KEY");
  EXPECT_EQ(gemini.api_key_env_var_aliases, std::vector<std::string>{"GEMINI_API_KEY"});
  // The alias is gemini's alone; a second provider given one fails here under its id.
  for (const pc::ProviderSpec& spec : pc::PROVIDER_REGISTRY())
    if (spec.provider_id != "gemini") { EXPECT_TRUE(spec.api_key_env_var_aliases.empty()) << spec.provider_id; }
  EXPECT_EQ(pc::PROVIDER_REGISTRY().at("azure_openai").static_models.size(), 5u);
  EXPECT_EQ(pc::PROVIDER_REGISTRY().at("bedrock").static_models.size(), 4u);
}

// Trimming and lower-casing touch the ends and the letters, not what lies between: "Azure OpenAI"
// becomes "azure openai", which is not "azure_openai", and so falls back to openai. "watsonx"
// falls back too, since a mere prefix of an id does not match.
TEST(ProviderRegistry, LooksIdsUpTrimmedAndLowerCasedWithOpenAIForTheRest) {
  struct Case {
    std::optional<std::string> id;
    std::string expected;
  };
  const Case cases[] = {
      {"WATSONX.AI", "watsonx.ai"}, {"  watsonx.ai\t", "watsonx.ai"}, {"Ollama", "ollama"},
      {"OpenAI", "openai"},        {std::nullopt, "openai"},         {"", "openai"},
      {"   ", "openai"},           {"Azure OpenAI", "openai"},       {"watsonx", "openai"},
      {" DeepSeek ", "deepseek"},
  };
  for (const Case& c : cases) {
    // The view points into the string held by the case table, which outlives the call. A case
    // without an id leaves it nullopt, so no id and an empty id are tried as separate inputs.
    std::optional<std::string_view> id;
    if (c.id) id = *c.id;
    EXPECT_EQ(pc::get_provider_spec(id).provider_id, c.expected) << (c.id ? *c.id : "<none>");
  }
}

TEST(ProviderRegistry, ConfigGetPrefersTheSettingThenTheEnvironmentThenTheDefault) {
  // The blanks around "word" must not reach the caller, and "blank" has nothing but blanks for a
  // value. The second text holds the same key under another section, which must not be found.
  const auto with_value = config_of("[LLM]\nkey =   word  \nblank =    \n");
  const auto no_section = config_of("[nlp]\nkey = other\n");
  {
    ScopedEnv env("ZEMBROTA_TEST_VAR", "from-env");
    EXPECT_EQ(pc::_config_get(with_value, "key", "ZEMBROTA_TEST_VAR", "dflt"), "word");
    EXPECT_EQ(pc::_config_get(with_value, "blank", "ZEMBROTA_TEST_VAR", "dflt"), "from-env");
    EXPECT_EQ(pc::_config_get(with_value, "missing", "ZEMBROTA_TEST_VAR", "dflt"), "from-env");
    EXPECT_EQ(pc::_config_get(with_value, "missing", "", "dflt"), "dflt") << "an empty variable name skips the environment";
    EXPECT_EQ(pc::_config_get(no_section, "key", "ZEMBROTA_TEST_VAR", "dflt"), "from-env");
  }
  {
    // Unlike a setting, a value from the environment comes back with its blanks kept.
    ScopedEnv env("ZEMBROTA_TEST_VAR", "  padded  ");
    EXPECT_EQ(pc::_config_get(with_value, "blank", "ZEMBROTA_TEST_VAR"), "  padded  ");
  }
  {
    ScopedEnv env("ZEMBROTA_TEST_VAR", "");
    EXPECT_EQ(pc::_config_get(with_value, "blank", "ZEMBROTA_TEST_VAR", "dflt"), "") << "set but empty is not the default";
  }
  // From here the variable is unset, not empty, which is the case that reaches the default. The
  // earlier values sit in blocks of their own so that none is still in force here.
  ScopedEnv unset("ZEMBROTA_TEST_VAR", std::nullopt);
  EXPECT_EQ(pc::_config_get(no_section, "key", "ZEMBROTA_TEST_VAR", "dflt"), "dflt");
  // With neither a variable name nor a default given, a missing setting yields the empty string.
  EXPECT_EQ(pc::_config_get(no_section, "key"), "");
}

}  // namespace
