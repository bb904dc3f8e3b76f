#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "modules/nlp/base/provider_catalog/factories.h"
#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "modules/nlp/base/similarity_core/text.h"

namespace zembrota::provider_catalog {
namespace {

using Models = std::vector<std::string>;

std::vector<ProviderSpec> registry_records() {
  using namespace detail;
  std::vector<ProviderSpec> specs;
  specs.push_back({"watsonx.ai", "IBM watsonx.ai", "WATSONX_AI_API_KEY", true, &_watsonx_chat_factory,
                   ClientFactory(&_watsonx_lrm_factory), ClientFactory(&_watsonx_pandasai_factory), true,
                   Models{"ibm/granite-4-h-small", "ibm/granite-8b-code-instruct", "ibm/granite-guardian-3-8b",
                          "meta-llama/llama-3-3-70b-instruct", "meta-llama/llama-4-maverick-17b-128e-instruct-fp8",
                          "mistralai/mistral-medium-2505", "mistralai/mistral-small-3-1-24b-instruct-2503",
                          "openai/gpt-oss-120b"},
                   {}});
  specs.push_back({"openai", "OpenAI", "OPENAI_API_KEY", true, &_openai_chat_factory, ClientFactory(&_openai_lrm_factory),
                   ClientFactory(&_openai_pandasai_factory), true,
                   Models{"gpt-4o", "gpt-4o-mini", "gpt-4-turbo", "gpt-4", "gpt-3.5-turbo", "o3-mini", "o1", "o1-mini"},
                   {}});
  specs.push_back({"ollama", "Ollama", std::nullopt, false, &_ollama_chat_factory, ClientFactory(&_ollama_lrm_factory),
                   ClientFactory(&_ollama_pandasai_factory), true,
                   Models{"llama3", "llama3:70b", "mistral", "mixtral", "gemma", "phi3", "codellama"}, {}});
  specs.push_back({"anthropic", "Anthropic (Claude)", "ANTHROPIC_API_KEY", true, &_anthropic_chat_factory, std::nullopt,
                   std::nullopt, true,
                   Models{"claude-sonnet-4-5", "claude-opus-4-5", "claude-haiku-4-5", "claude-3-5-sonnet-latest",
                          "claude-3-5-haiku-latest"},
                   {}});
  specs.push_back({"deepseek", "DeepSeek", "DEEPSEEK_API_KEY", true,
                   _make_openai_compatible_chat_factory("deepseek_base_url", std::string(kDeepSeekDefaultBaseUrl)),
                   std::nullopt, std::nullopt, true, Models{"deepseek-chat", "deepseek-reasoner"}, {}});
  specs.push_back({"qwen", "Qwen (Alibaba)", "QWEN_API_KEY", true,
                   _make_openai_compatible_chat_factory("qwen_base_url", std::string(kQwenDefaultBaseUrl)), std::nullopt,
                   std::nullopt, true, Models{"qwen-plus", "qwen-max", "qwen-turbo", "qwen2.5-72b-instruct"}, {}});
  specs.push_back({"kimi", "Kimi (Moonshot)", "KIMI_API_KEY", true,
                   _make_openai_compatible_chat_factory("kimi_base_url", std::string(kKimiDefaultBaseUrl)), std::nullopt,
                   std::nullopt, true, Models{"kimi-k2-0905-preview", "moonshot-v1-8k", "moonshot-v1-32k"}, {}});
  specs.push_back({"gemini", "Google Gemini", "GOOGLE_API_KEY", true, &_gemini_chat_factory, std::nullopt, std::nullopt,
                   true, Models{"gemini-2.5-pro", "gemini-2.5-flash", "gemini-2.0-flash"}, Models{"GEMINI_API_KEY"}});
  specs.push_back({"mistral", "Mistral AI", "MISTRAL_API_KEY", true, &_mistral_chat_factory, std::nullopt, std::nullopt,
                   true, Models{"mistral-large-latest", "mistral-medium-latest", "mistral-small-latest", "codestral-latest"},
                   {}});
  specs.push_back({"azure_openai", "Azure OpenAI", "AZURE_OPENAI_API_KEY", true, &_azure_openai_chat_factory,
                   std::nullopt, std::nullopt, false,
                   Models{"gpt-4o", "gpt-4o-mini", "gpt-4-turbo", "gpt-4", "gpt-35-turbo"}, {}});
  specs.push_back({"bedrock", "Amazon Bedrock", std::nullopt, false, &_bedrock_chat_factory, std::nullopt, std::nullopt,
                   false,
                   Models{"anthropic.claude-sonnet-4-5-20250929-v1:0", "anthropic.claude-3-5-sonnet-20241022-v2:0",
                          "meta.llama3-3-70b-instruct-v1:0", "amazon.titan-text-premier-v1:0"},
                   {}});
  return specs;
}

}  // namespace

const ProviderSpec* ProviderRegistry::find(std::string_view provider_id) const {
  auto it = std::find_if(specs_.begin(), specs_.end(), [&](const ProviderSpec& s) { return s.provider_id == provider_id; });
  return it == specs_.end() ? nullptr : &*it;
}

const ProviderSpec& ProviderRegistry::at(std::string_view provider_id) const {
  if (const ProviderSpec* spec = find(provider_id)) return *spec;
  throw std::out_of_range("no provider '" + std::string(provider_id) + "' in the registry");
}

const ProviderRegistry& PROVIDER_REGISTRY() {
  static const ProviderRegistry registry(registry_records());
  return registry;
}

std::string normalize_provider_id(std::optional<std::string_view> provider_id) {
  std::string id = similarity_core::text::strip(provider_id.value_or(""));
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return id;
}

const ProviderSpec& get_provider_spec(std::optional<std::string_view> provider_id) {
  const ProviderRegistry& registry = PROVIDER_REGISTRY();
  if (const ProviderSpec* spec = registry.find(normalize_provider_id(provider_id))) return *spec;
  return registry.at("openai");
}

std::string _config_get(const data_substrate::Config& config, std::string_view key,
                        std::optional<std::string_view> env_var, std::string_view default_value) {
  std::string value;
  if (config.has_section("LLM")) value = config.find("LLM", key).value_or("");
  value = similarity_core::text::strip(value);
  if (!value.empty()) return value;
  if (env_var && !env_var->empty()) {
    if (const char* from_env = std::getenv(std::string(*env_var).c_str())) return from_env;
  }
  return std::string(default_value);
}

}  // namespace zembrota::provider_catalog
