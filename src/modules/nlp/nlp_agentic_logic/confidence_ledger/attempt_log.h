// The parameters of the "perform" sentence being answered, remembered for the
// request, and the banner with which every answering method logs that it is
// tried on a text (repeating those parameters when they belong to the text).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/context.h"

namespace zembrota::confidence_ledger {

// "zembrota_sentence_parameters": {"sentence_text": lower-cased text,
// "parameters": summary}, none until a "perform" sentence is answered.
hostkit::ContextVar<std::optional<nlohmann::ordered_json>>& _sentence_parameters();

// "<Subject> <attribute>" -> value (a list's words joined by blanks), in
// first-seen order; a name given several different values holds the list of
// them. Entries that are not mappings, or name nothing, are skipped.
nlohmann::ordered_json summarize_sentence_parameters(const std::vector<nlohmann::ordered_json>& attributes_values);

// Replaces the request's remembered parameters.
void remember_sentence_parameters(const std::optional<std::string>& sentence_text,
                                  const std::vector<nlohmann::ordered_json>& attributes_values);

// Logs the 84-underscore line, "🔍 <label> Input: '<text>'" (BLUE), the
// parameters line when there are parameters for this text (BLUE), and the
// underscore line again. Without `parameters`, the remembered ones are shown
// when the trimmed, lower-cased text and the remembered text contain one another.
void log_answering_method_attempt(const std::string& method, const std::optional<std::string>& sentence_text,
                                  const std::optional<nlohmann::ordered_json>& parameters = std::nullopt);

}  // namespace zembrota::confidence_ledger
