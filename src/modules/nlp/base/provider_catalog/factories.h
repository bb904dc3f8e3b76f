// The client factories the registry names, one per provider and use.
#pragma once

#include "modules/nlp/base/provider_catalog/provider_catalog.h"

namespace zembrota::provider_catalog::detail {

#define ZEMBROTA_FACTORY(name)                                                                    \
  LlmClientPtr name(const std::string& model, const Temperature& temperature,                    \
                    const std::optional<std::string>& api_key, const data_substrate::Config& config)
ZEMBROTA_FACTORY(_openai_chat_factory);
ZEMBROTA_FACTORY(_watsonx_chat_factory);
ZEMBROTA_FACTORY(_ollama_chat_factory);
ZEMBROTA_FACTORY(_anthropic_chat_factory);
ZEMBROTA_FACTORY(_gemini_chat_factory);
ZEMBROTA_FACTORY(_mistral_chat_factory);
ZEMBROTA_FACTORY(_azure_openai_chat_factory);
ZEMBROTA_FACTORY(_bedrock_chat_factory);
ZEMBROTA_FACTORY(_openai_lrm_factory);
ZEMBROTA_FACTORY(_watsonx_lrm_factory);
ZEMBROTA_FACTORY(_ollama_lrm_factory);
ZEMBROTA_FACTORY(_openai_pandasai_factory);
ZEMBROTA_FACTORY(_watsonx_pandasai_factory);
ZEMBROTA_FACTORY(_ollama_pandasai_factory);
#undef ZEMBROTA_FACTORY

ClientFactory make_openai_compatible_factory(std::string provider, std::string base_url_ini_key,
                                             std::string default_base_url);

// The temperature as a number: a number as it is, a text read as Python's
// float() reads it (compat::ValueError for a text that is no number).
double converted_temperature(const Temperature& temperature);

}  // namespace zembrota::provider_catalog::detail
