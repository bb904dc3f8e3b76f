// The figures of a stored answer as its replayed card shows them: the
// method that produced it, its confidence and its token figures. They live in
// columns the ledgers add to pn_nlanswer at first use (pn_answer_confidence,
// pn_answering_method, pn_saved_*, pn_consumed_*), not in the answer record's
// model, so they are read from the row itself; this is the one place that
// maps those columns to the keys of an answer mapping.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zembrota::ask_answerer {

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

}  // namespace zembrota::ask_answerer
