// The Natural Language Analytical Queries report: the native answers stamped
// with their text-to-query estimate, their KPI summary, their savings summed
// per month and per action type, and the two charts drawn from those sums.
// Everything is read anew at each call; date bounds are ISO dates (the end
// day whole). Labels are translated in the request's locale.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/value.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::query_ledger {

using DateBound = std::optional<std::string>;

// creation_date, action_to_execute, saved_input_tokens, saved_output_tokens.
const std::vector<std::string>& native_savings_columns();

// One row per answer of mode "native_nl_query"; the empty four-column frame
// when there is none or the read fails (logged).
Frame _query_native_savings_dataframe();

// The translated display label of a stored action: the first element of a
// JSON pair or list, or the text itself, trimmed and lower-cased, through
// _ACTION_TYPE_LABELS; an empty action is "other".
std::string _normalise_action_label(const hostkit::Value& raw);

// The two saved columns as numbers (anything else 0), in place.
Frame& _coerce_saved_columns(Frame& df);

// "total_tokens_saved", "total_tokens_saved_input",
// "total_tokens_saved_output", "total_queries_answered", and
// "total_baseline_tokens" (what the rows' own baseline columns add up to).
nlohmann::ordered_json build_savings_summary(const DateBound& start_date = std::nullopt,
                                             const DateBound& end_date = std::nullopt);

// {"months": ["Dec-2024", ...], "input": [...], "output": [...]}: rows whose
// creation date cannot be read drop out.
nlohmann::ordered_json aggregate_savings_by_month(const std::optional<Frame>& df);
// {"actions": translated labels by their text, "input": [...], "output": [...]}.
nlohmann::ordered_json aggregate_savings_by_action_type(const std::optional<Frame>& df);

struct QueryLedgerFigureTexts {
  std::string title;
  std::string xaxis_title;  // titles the category (vertical) axis
  std::string empty_message;
};
// Two grouped horizontal bars per label (input and output tokens saved);
// only the empty-state message when there is no label.
std::string _build_query_ledger_figure_html(const std::vector<std::string>& labels,
                                            const nlohmann::ordered_json& input_series,
                                            const nlohmann::ordered_json& output_series,
                                            const QueryLedgerFigureTexts& texts);

std::string build_savings_by_month_chart_html(const DateBound& start_date = std::nullopt,
                                              const DateBound& end_date = std::nullopt);
std::string build_savings_by_action_type_chart_html(const DateBound& start_date = std::nullopt,
                                                    const DateBound& end_date = std::nullopt);

}  // namespace zembrota::query_ledger
