// The chat model as the AI-assist routes and their status routes see it. A
// provider that does not answer in time is reported as such, never as a
// model that is not configured.
#pragma once

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/llm_client.h"

namespace zembrota::nl_endpoints::detail {

// {"llm_available": bool}; when the provider did not answer in time also
// "detail" with the time-out text.
nlohmann::ordered_json llm_status();

// The chat model of an AI-assist request. HttpError 503 "No LLM is
// configured" without one; 504 with the time-out text when the provider did
// not answer within [nlp] ask_suggester_llm_timeout_seconds.
provider_catalog::LlmClientPtr required_chat_llm();

}  // namespace zembrota::nl_endpoints::detail
