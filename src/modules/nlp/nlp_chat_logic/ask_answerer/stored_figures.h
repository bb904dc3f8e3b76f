// The figures of a stored answer of a language-model method: the five a
// replayed answer takes from its row (its confidence and the saved and
// consumed tokens), and the savings stamp of an answer whose tokens were
// measured.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "hostkit/value.h"

namespace zembrota::ask_answerer {

// "answer_confidence", "saved_input_tokens", "saved_output_tokens",
// "consumed_input_tokens", "consumed_output_tokens" of the answer `eid`
// (null where a column is missing or empty); none when there is no such row.
std::optional<nlohmann::ordered_json> stored_answer_figures(long long eid);

// Stamps the answer `eid` as run in `execution_mode` with the consumed tokens
// measured: the baseline is what it consumed, nothing saved. Nothing for
// zero tokens; never throws.
void stamp_measured_consumption(const hostkit::Value& eid, const char* execution_mode, long long input_tokens,
                                long long output_tokens);

}  // namespace zembrota::ask_answerer
