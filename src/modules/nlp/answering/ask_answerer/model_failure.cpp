/*
 * Turns a failed model call into one translated sentence: the error's kind picks the opening, and
 * the provider with its status or failure follows in brackets. Placeholders are filled after
 * translation, so a translation may place them where its grammar needs them.
 */
#include "modules/nlp/answering/ask_answerer/model_failure.h"

#include "hostkit/i18n.h"

namespace zembrota::ask_answerer {
namespace {

using hostkit::_;

// Replaces the first occurrence only; a text without the placeholder comes back unchanged.
std::string filled(std::string text, const std::string& placeholder, const std::string& value) {
  if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

// "deepseek (status 500)", "deepseek (connection failed)", translated.
std::string what_failed(const provider_catalog::LlmError& error) {
  // A status of zero or less is not shown; the kind of failure stands in its place.
  if (error.status() > 0)
    return filled(filled(_("{provider} (status {status})"), "{provider}", error.provider()), "{status}",
                  std::to_string(error.status()));
  return filled(filled(_("{provider} ({failure})"), "{provider}", error.provider()), "{failure}",
                _(provider_catalog::llm_error_kind_text(error.kind())));
}

}  // namespace

std::string model_call_failure_text(const provider_catalog::LlmError& error) {
  if (provider_catalog::model_unreachable(error.kind()))
    return _("I could not answer your request, because the language model could not be reached:") + " " +
           what_failed(error);
  return _("Unfortunately, I could not answer your asks, because of the following error:") + " " + what_failed(error);
}

}  // namespace zembrota::ask_answerer
