// The LLM clients of the module, built from the [LLM] settings through the
// provider registry: the credential lookup, the chat client and the
// table-analysis client (each kept while the [LLM] settings it was built from
// stay the same, in whichever configuration file they change, and until
// reset_llm_client_cache) and the long-reasoning client (built at every call).
//
// A missing credential is never an error here: it comes back as a false flag
// beside a missing client, and each caller decides what to show. Credentials
// are read only from the environment variables the registry names and are
// never logged.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/base/provider_catalog/llm_client.h"

namespace zembrota::provider_catalog {

// The model of the table-analysis client when it falls back to "openai".
inline constexpr const char* _PANDASAI_FALLBACK_MODEL = "gpt-4o-mini";

struct ApiKeyLookup {
  std::optional<std::string> api_key;  // none when not found or not needed
  bool found = false;
};

// The credential of the provider `llm_type` (unknown ids: "openai"): none and
// true for a provider that needs none; else the value of the first of its
// variables that is set (even when empty) and true; else none and false.
ApiKeyLookup obtain_llm_api_key(const std::string& llm_type = "openai");
// The same lookup without a log line, for checks made on every page.
ApiKeyLookup find_llm_api_key(const std::string& llm_type);

struct ChatLlm {
  provider_catalog::LlmClientPtr client;  // null without a credential
  bool found = false;
  std::string llm_type;  // the [LLM] llm_type read in this call
};

// The kept chat client, or a new one built from [LLM] llm_type, llm_model and
// llm_temperature (each required: a missing key throws
// data_substrate::ConfigMissingError, even when a client is kept) when no
// client is kept or any [LLM] setting differs from those it was built from
// (a provider's address, the model, ...). A kept missing credential stays
// until a reset or a change of the settings. A factory failure reaches the
// caller and keeps nothing.
ChatLlm obtain_chat_llm();

// A new long-reasoning client from [LLM] lrm_type and lrm_model at temperature
// 0.2; any failure while building is logged and gives no client and false.
ChatLlm obtain_chat_lrm();

struct PandasAiLlm {
  provider_catalog::LlmClientPtr client;
  bool found = false;
};

// The kept table-analysis client (kept as the chat client is), or a new one: the provider's own when it
// has one and its credential is set, else OpenAI's with _PANDASAI_FALLBACK_MODEL.
PandasAiLlm obtain_pandasai_llm();

// Empties both kept slots; the next obtain_chat_llm / obtain_pandasai_llm build anew.
void reset_llm_client_cache();

}  // namespace zembrota::provider_catalog
