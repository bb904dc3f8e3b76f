// The figures of a stored answer as its replayed card shows them (the
// method that produced it, its confidence and its token figures), the
// savings stamp of an answer whose tokens were measured, and the keys of a
// stored answer's content beyond the card it replays. They live in
// columns the ledgers add to pn_nlanswer at first use (pn_answer_confidence,
// pn_answering_method, pn_saved_*, pn_consumed_*), not in the answer record's
// model, so they are read from the row itself; this is the one place that
// maps those columns to the keys of an answer mapping.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "hostkit/value.h"

namespace zembrota::ask_answerer {

// Marks the content of a stored answer that holds what was shown when no
// method answered: a language-model method reached its model, which found
// nothing. It is replayed as it was shown (the model is not asked again at
// every visit; clearing the sentence's answers asks again) and never counts
// as an answer.
inline constexpr const char* kUnansweredKey = "unanswered";
// The native-syntax rephrasing offered under the answer, kept in the stored
// content so that the replayed page offers it again.
inline constexpr const char* kNativeSyntaxAlternativeKey = "native_syntax_alternative";

// Whether a stored or returned answer mapping is marked unanswered.
bool marked_unanswered(const nlohmann::ordered_json& content);

// Sets `key` of the stored content of the answer `eid` (a JSON object) to
// `value`; false when there is no such answer or its content is no object.
bool set_stored_content_key(long long eid, const std::string& key, const nlohmann::ordered_json& value);

struct StoredAnswerFigures {
  std::optional<std::string> answering_method;
  std::optional<std::string> answering_method_type;
  std::optional<double> answer_confidence;
  std::optional<double> saved_input_tokens;
  std::optional<double> saved_output_tokens;
  std::optional<double> consumed_input_tokens;
  std::optional<double> consumed_output_tokens;
};

// The figures of the answer `eid`; none when no such answer is stored. A
// column the table does not have yet, or a null cell, leaves its figure empty.
std::optional<StoredAnswerFigures> stored_answer_figures(long long eid);

// The five numbers under the keys of an answer mapping ("answer_confidence",
// "saved_input_tokens", ...), null where a figure is empty.
nlohmann::ordered_json figures_mapping(const StoredAnswerFigures& figures);

// Sets those five keys of `answer` from the stored answer `eid`, when it exists.
void add_stored_figures(nlohmann::ordered_json& answer, long long eid);

// Stamps the answer `eid` as run in `execution_mode` with the consumed tokens
// measured: the baseline is what it consumed, nothing saved. Nothing for
// zero tokens; never throws.
void stamp_measured_consumption(const hostkit::Value& eid, const char* execution_mode, long long input_tokens,
                                long long output_tokens);

}  // namespace zembrota::ask_answerer
