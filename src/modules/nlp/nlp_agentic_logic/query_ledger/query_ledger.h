// Token savings of native analytical queries: which action words earn them
// and what a text-to-query answer by a language model would have spent.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>

namespace zembrota::query_ledger {

// "query", "chart", "card", "summarize", "decompose" (compared exactly).
const std::set<std::string>& SAVINGS_ELIGIBLE_ACTIONS();

// (input, output) tokens a text-to-query answer would spend: [nlp]
// text_to_query_estimated_input_tokens (15000) and
// text_to_query_estimated_output_tokens (700), each overridden by the key of
// the same name followed by "_" and the action (trimmed, lower-cased); a
// blank value counts as 0. A configuration failure is logged and the figures
// read so far are returned. Never throws.
std::pair<long long, long long> get_estimate_for_action(const std::optional<std::string>& action = std::nullopt);

}  // namespace zembrota::query_ledger
