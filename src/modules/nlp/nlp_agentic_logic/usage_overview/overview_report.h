// The data of the Executions Usage & Savings report: the stamped answers of
// the six buckets, what each really used (baseline less saved) and saved,
// summed per month, per plan (plan-less answers under their bucket's label)
// or per answering method, and the KPI totals in tokens and money.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/frame.h"

namespace zembrota::usage_overview {

using DateBound = std::optional<std::string>;

// creation_date, execution_mode, executed_plan_name,
// agentic_baseline_input_tokens, agentic_baseline_output_tokens,
// saved_input_tokens, saved_output_tokens, baseline_source.
const std::vector<std::string>& overview_frame_columns();

// One row per answer of a bucket's mode; the empty eight-column frame when
// there is none or the read fails (logged).
Frame _query_execution_overview_dataframe();
// The same rows, shared by the calls of one report page: a read is reused
// while the answers keep their count, last id and token sums, for 5 seconds
// at most (page_rows.cpp).
std::shared_ptr<const Frame> page_rows();
// Drops the kept read (tests that change rows behind the fingerprint's back).
void forget_page_rows();

// Labels (distinct non-blank texts of `group_col`, by code point) and the 26
// series of _series_keys, one whole number per label. Rows whose baseline
// source is null or "none" take part in nothing; "planner" rows stay out of
// the two baseline totals.
std::pair<std::vector<std::string>, nlohmann::ordered_json> _summarise_execution_overview_by(
    const std::optional<Frame>& df, const std::string& group_col);
// {"months": ["Dec-2024", ...], then the 26 series}.
nlohmann::ordered_json aggregate_execution_overview_monthly(const std::optional<Frame>& df);
// {"plans": plan names and bucket labels, then the 26 series}.
nlohmann::ordered_json aggregate_execution_overview_by_plan(const std::optional<Frame>& df);
// {"methods": bucket labels, then the 26 series}.
nlohmann::ordered_json aggregate_execution_overview_by_method(const std::optional<Frame>& df);

// "total_tokens_used", "total_tokens_saved", "total_monetary_value_used",
// "total_monetary_value_saved" (6 decimals), "input_rate", "output_rate",
// "currency", over every row of the range.
nlohmann::ordered_json build_execution_overview_summary(const DateBound& start_date = std::nullopt,
                                                        const DateBound& end_date = std::nullopt);

}  // namespace zembrota::usage_overview
