/*
 * Both functions probe the chat model and word a time-out through one helper; the first reports
 * the outcome as JSON, the second returns the model or throws.
 */
#include "modules/nlp/nl_endpoints/llm_access.h"

#include "hostkit/http.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"

namespace zembrota::nl_endpoints::detail {

namespace {
std::string late_provider(const std::string& timeout_text) { return "The LLM provider did not answer in time: " + timeout_text; }
}  // namespace

nlohmann::ordered_json llm_status() {
  const auto probe = ask_suggester::_llm_and_availability();
  nlohmann::ordered_json answer = {{"llm_available", probe.available()}};
  if (probe.timed_out) answer["detail"] = late_provider(*probe.timed_out);
  return answer;
}

provider_catalog::LlmClientPtr required_chat_llm() {
  const auto probe = ask_suggester::_llm_and_availability();
  // The time-out is tested first, so a probe that timed out gives 504 and never the 503.
  if (probe.timed_out) throw hostkit::http::HttpError(504, late_provider(*probe.timed_out));
  if (!probe.available()) throw hostkit::http::HttpError(503, "No LLM is configured");
  return probe.llm;
}

}  // namespace zembrota::nl_endpoints::detail
