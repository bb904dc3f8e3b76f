// Token savings of native analytical queries: which action words earn them
// and what a text-to-query answer by a language model would have spent.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/value.h"

namespace zembrota::query_ledger {

// The execution mode and baseline source of native analytical answers, kept
// apart from the deterministic-plan modes so the two reports never count one
// answer twice.
inline constexpr const char* EXECUTION_MODE_NATIVE_NL_QUERY = "native_nl_query";
inline constexpr const char* BASELINE_SOURCE_TEXT_TO_QUERY_ESTIMATE = "text_to_query_estimate";
inline constexpr long long _DEFAULT_INPUT_TOKENS_PER_ANSWER = 15000;
inline constexpr long long _DEFAULT_OUTPUT_TOKENS_PER_ANSWER = 700;

// Action word -> English display label (translated where shown): "query"
// "Queries", "chart" "Charts", "card" "Cards / Dashboards", "summarize"
// "Summaries", "decompose" "Decompositions".
const std::vector<std::pair<std::string, std::string>>& _ACTION_TYPE_LABELS();

// "query", "chart", "card", "summarize", "decompose" (compared exactly).
const std::set<std::string>& SAVINGS_ELIGIBLE_ACTIONS();

// (input, output) tokens a text-to-query answer would spend: [nlp]
// text_to_query_estimated_input_tokens (15000) and
// text_to_query_estimated_output_tokens (700), each overridden by the key of
// the same name followed by "_" and the action (trimmed, lower-cased). A
// value that is no whole number (a blank one too) is logged as a warning and
// the figures read before it are returned (15000 and 700 when it is the
// first). Never throws.
std::pair<long long, long long> get_estimate_for_action(const std::optional<std::string>& action = std::nullopt);

// Stamps the native answer `nlanswer_eid` (an integer or its digit text;
// none, 0 or "" does nothing) with the estimate of its action: no plan, mode
// "native_nl_query", baseline = saved = the estimate, source
// "text_to_query_estimate", consumed 0. One update in a session of its own;
// logs "📊 Stamped NL query savings ..." only when a row changed, else a
// YELLOW warning. Never throws.
void stamp_native_query_ledger(const hostkit::Value& nlanswer_eid, const std::optional<std::string>& action_to_execute);

}  // namespace zembrota::query_ledger
