// The provider registry: the single, ordered, read-only table of the eleven
// LLM providers the module supports, with the environment variables that hold
// their credentials, the factories that build their chat, long-reasoning and
// table-analysis clients, and the models to suggest when their catalogue
// cannot be listed live.
//
// Ids are compared trimmed and lower-cased (get_provider_spec); an id the
// registry does not hold means "openai" wherever a record is looked up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::provider_catalog {

// The temperature a factory receives: the settings text ("0.7") or a number
// (the long-reasoning caller's 0.2).
using Temperature = std::variant<std::string, double>;

// Builds a new client: model id (passed on unchanged), temperature,
// credential (none when none was found or none is needed), settings. Throws
// what the settings reader or the temperature conversion throws.
using ClientFactory = std::function<LlmClientPtr(const std::string& model, const Temperature& temperature,
                                                 const std::optional<std::string>& api_key,
                                                 const data_substrate::Config& config)>;

// One provider. Immutable: every field is set when the registry is built.
struct ProviderSpec {
  const std::string provider_id;
  const std::string label;
  const std::optional<std::string> api_key_env_var;
  const bool requires_api_key;
  const ClientFactory chat_factory;
  const std::optional<ClientFactory> lrm_factory;
  const std::optional<ClientFactory> pandasai_factory;
  const bool supports_live_model_listing;
  const std::vector<std::string> static_models;
  const std::vector<std::string> api_key_env_var_aliases;
};

// The table, in its fixed order ("watsonx.ai" first, "bedrock" last).
class ProviderRegistry {
 public:
  explicit ProviderRegistry(std::vector<ProviderSpec> specs) : specs_(std::move(specs)) {}
  // Exact id lookup (callers normalise first); null when absent.
  const ProviderSpec* find(std::string_view provider_id) const;
  bool contains(std::string_view provider_id) const { return find(provider_id) != nullptr; }
  // Throws std::out_of_range for an id the table does not hold.
  const ProviderSpec& at(std::string_view provider_id) const;
  std::size_t size() const { return specs_.size(); }
  auto begin() const { return specs_.cbegin(); }
  auto end() const { return specs_.cend(); }

 private:
  std::vector<ProviderSpec> specs_;
};

// Built once, on first use; never changes afterwards.
const ProviderRegistry& PROVIDER_REGISTRY();

// The id trimmed and lower-cased ("" for none).
std::string normalize_provider_id(std::optional<std::string_view> provider_id);

// The record of the normalised id, or the "openai" record for an unknown,
// empty or absent id. Logs nothing, never throws.
const ProviderSpec& get_provider_spec(std::optional<std::string_view> provider_id);

// The factories' settings accessor: the [LLM] value of `key` trimmed when not
// blank; else the environment variable `env_var` (unchanged, also when empty)
// when it is named and set; else `default_value`.
std::string _config_get(const data_substrate::Config& config, std::string_view key,
                        std::optional<std::string_view> env_var = std::nullopt, std::string_view default_value = "");

// The factory of an OpenAI-compatible provider whose base address is the [LLM]
// key `base_url_ini_key` (default `default_base_url`).
ClientFactory _make_openai_compatible_chat_factory(std::string base_url_ini_key, std::string default_base_url);

// Default addresses of the providers whose address is a setting.
inline constexpr std::string_view kWatsonxDefaultUrl = "https://us-south.ml.cloud.ibm.com";
inline constexpr std::string_view kOllamaDefaultBaseUrl = "http://localhost:11434";
inline constexpr std::string_view kDeepSeekDefaultBaseUrl = "https://api.deepseek.com/v1";
inline constexpr std::string_view kQwenDefaultBaseUrl = "https://dashscope-intl.aliyuncs.com/compatible-mode/v1";
inline constexpr std::string_view kKimiDefaultBaseUrl = "https://api.moonshot.ai/v1";

}  // namespace zembrota::provider_catalog
