// What an answer card says when its language model call failed, in the
// page's language: that the model could not be reached (no connection, no
// answer in time, server errors, a rate limit that outlasted the retries),
// or else the error the call met, with the provider and the status or the
// kind of failure. Never a reply body or a credential.
#pragma once

#include <string>

#include "modules/nlp/base/provider_catalog/llm_client.h"

namespace zembrota::ask_answerer {

std::string model_call_failure_text(const provider_catalog::LlmError& error);

}  // namespace zembrota::ask_answerer
