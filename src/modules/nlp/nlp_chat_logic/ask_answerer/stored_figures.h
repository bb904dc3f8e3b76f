// The five figures a replayed answer takes from its stored row: its
// confidence and the saved and consumed tokens, as the columns hold them.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

namespace zembrota::ask_answerer {

// "answer_confidence", "saved_input_tokens", "saved_output_tokens",
// "consumed_input_tokens", "consumed_output_tokens" of the answer `eid`
// (null where a column is missing or empty); none when there is no such row.
std::optional<nlohmann::ordered_json> stored_answer_figures(long long eid);

}  // namespace zembrota::ask_answerer
