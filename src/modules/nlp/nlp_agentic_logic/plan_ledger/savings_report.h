// The Deterministic Savings report: the stamped executions of the three
// deterministic modes (plans, tool chains, agentic planner + deterministic
// executor), their KPI summary, and their savings summed per ISO week, month
// or plan for the charts. Everything is read anew from the host database at
// each call; date bounds are ISO dates ("YYYY-MM-DD", the end day whole).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/frame.h"

namespace zembrota::plan_ledger {

using DateBound = std::optional<std::string>;

// creation_date, execution_mode, executed_plan_name,
// agentic_baseline_input_tokens, agentic_baseline_output_tokens,
// saved_input_tokens, saved_output_tokens, baseline_source.
const std::vector<std::string>& savings_frame_columns();

// One row per answer of a deterministic mode, in the database's order; the
// empty frame of the eight columns when there is none or the read fails.
Frame _query_ledger_dataframe();

// "total_tokens_saved_input", "total_tokens_saved_output",
// "total_tokens_saved", "active_plan_count" (registry plans whose status is
// "Active", whatever the dates), "total_executions", and
// "total_baseline_tokens": what the rows' fully agentic baselines add up to
// (input + output), so that a card can set the savings against it.
nlohmann::ordered_json build_savings_summary(const DateBound& start_date = std::nullopt,
                                             const DateBound& end_date = std::nullopt);

// Labels (the distinct non-blank texts of `group_col`, by code point) and the
// series "det_input", "det_output" (full deterministic and tool-chain
// savings), "agp_input", "agp_output" (agentic planner savings) and
// "baseline_total" (the baselines of the rows whose source is not "planner"),
// one whole number per label. Rows whose baseline source is null or "none"
// take part in nothing.
std::pair<std::vector<std::string>, nlohmann::ordered_json> _summarise_savings_by(const std::optional<Frame>& df,
                                                                                  const std::string& group_col);
// {"weeks": ["2025-W03", ...], then the five series}; rows whose creation
// date cannot be read drop out.
nlohmann::ordered_json aggregate_weekly_savings(const std::optional<Frame>& df);
// {"months": ["Dec-2024", "Jan-2025", ...] (chronological), then the five series}.
nlohmann::ordered_json aggregate_monthly_savings(const std::optional<Frame>& df);
// {"plans": plan names, then the five series}.
nlohmann::ordered_json aggregate_savings_by_plan(const std::optional<Frame>& df);

}  // namespace zembrota::plan_ledger
