/*
 * Reads the stamped answers of the deterministic modes and sums them, either into overall totals
 * or into series per week, month or plan. The rows come from _query_ledger_dataframe, are narrowed
 * by date, and then go to build_savings_summary's own loops or to summarise, where the
 * aggregations differ only in the row key they supply. The totals take in each row of the window,
 * whereas the series leave out rows without a baseline source or a usable key, so the two need not
 * add up to the same figures.
 */
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings_report.h"

#include <functional>
#include <map>
#include <set>

#include "modules/nlp/nlp_agentic_logic/plan_ledger/date_window.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/report_rows.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"

namespace zembrota::plan_ledger {
namespace {

using json = nlohmann::ordered_json;

// The charts look the series up by these names, so a renamed entry has to change there and in
// summarise as well.
const char* const kSeries[] = {"det_input", "det_output", "agp_input", "agp_output", "baseline_total"};

// Creates each series even when there are no groups, so that readers find an empty array instead
// of a missing key.
json empty_series() {
  json out = json::object();
  for (const char* name : kSeries) out[name] = json::array();
  return out;
}

// Folds a null source into "none", so that one comparison skips both.
std::string text_or_none(const hostkit::Value& cell) { return category_text(cell).value_or(BASELINE_SOURCE_NONE); }

// The core: rows with a usable baseline and a non-blank key, summed per key.
std::pair<std::vector<std::string>, json> summarise(const Frame& df, const RowKey& key_of) {
  const SavingsColumns columns(df);
  // Binds by position: the names must stay in the declaration order of SavingsColumns, as all six
  // have the same type and a swap would still compile.
  const auto& [modes, sources, base_in, base_out, saved_in, saved_out] = columns;
  struct Sums {
    double det_in = 0, det_out = 0, agp_in = 0, agp_out = 0, baseline = 0;
  };
  // The zero-padded week and month keys therefore come out in chronological order too.
  std::map<std::string, Sums> groups;  // ordered by code point
  for (std::size_t r = 0; r < df.rows(); ++r) {
    const std::string source = text_or_none(sources[r]);
    if (source == BASELINE_SOURCE_NONE) continue;
    const auto key = key_of(r);
    if (!key || blank(*key)) continue;
    // Creates the group on first use, so the skips above must come first; otherwise a label with
    // nothing but zeros would appear.
    Sums& sums = groups[*key];
    const auto mode = category_text(modes[r]);
    // A missing mode equals none of these names. Such a row adds no savings, but it still has its
    // group and can add its baseline below.
    if (mode == EXECUTION_MODE_FULL_DETERMINISTIC || mode == EXECUTION_MODE_TOOL_CHAINER) {
      sums.det_in += token_number(saved_in[r]);
      sums.det_out += token_number(saved_out[r]);
    } else if (mode == EXECUTION_MODE_AGENTIC_PLANNER_DETERMINISTIC) {
      sums.agp_in += token_number(saved_in[r]);
      sums.agp_out += token_number(saved_out[r]);
    }
    // A "measured" row with 900 input and 100 output tokens adds 1000 here, while a "planner" row
    // contributes only its savings.
    if (source != BASELINE_SOURCE_PLANNER) sums.baseline += token_number(base_in[r]) + token_number(base_out[r]);
  }
  std::vector<std::string> labels;
  json series = empty_series();
  // Labels and values are appended in the same pass, which keeps entry i of each series belonging
  // to label i.
  for (const auto& [label, sums] : groups) {
    labels.push_back(label);
    series["det_input"].push_back(truncated(sums.det_in));
    series["det_output"].push_back(truncated(sums.det_out));
    series["agp_input"].push_back(truncated(sums.agp_in));
    series["agp_output"].push_back(truncated(sums.agp_out));
    series["baseline_total"].push_back(truncated(sums.baseline));
  }
  return {std::move(labels), std::move(series)};
}

}  // namespace

const std::vector<std::string>& savings_frame_columns() {
  static const std::vector<std::string> columns = {
      "creation_date",      "execution_mode",      "executed_plan_name", "agentic_baseline_input_tokens",
      "agentic_baseline_output_tokens", "saved_input_tokens", "saved_output_tokens", "baseline_source"};
  return columns;
}

Frame _query_ledger_dataframe() {
  // Must run before the select, which names the savings columns and would fail on a table without
  // them.
  ensure_savings_columns();
  const auto select = answers_in_modes(savings_frame_columns(),
                                       {EXECUTION_MODE_FULL_DETERMINISTIC, EXECUTION_MODE_TOOL_CHAINER,
                                        EXECUTION_MODE_AGENTIC_PLANNER_DETERMINISTIC});
  return read_report_rows(select, savings_frame_columns(), "⚠️ Could not query savings data: ");
}

json build_savings_summary(const DateBound& start_date, const DateBound& end_date) {
  const auto df = _filter_df_by_date_range(_query_ledger_dataframe(), start_date, end_date);
  double saved_in = 0, saved_out = 0, baseline = 0;
  long long executions = 0;
  // With no rows the sums stay 0, but the active plans are still counted below.
  if (!no_rows(df)) {
    for (const auto& cell : df->column("saved_input_tokens")) saved_in += token_number(cell);
    for (const auto& cell : df->column("saved_output_tokens")) saved_out += token_number(cell);
    // Adds the baselines whatever their source, "planner" included, unlike the baseline_total
    // series.
    for (const char* column : {"agentic_baseline_input_tokens", "agentic_baseline_output_tokens"})
      for (const auto& cell : df->column(column)) baseline += token_number(cell);
    executions = static_cast<long long>(df->rows());
  }
  long long active = 0;
  const json registry = load_registry();
  for (const auto& plan : registry)
    if (plan.is_object() && plan.value("status", json()) == "Active") ++active;
  // Each part is cut before the total is formed, so the total matches the two figures shown: 10.6
  // and 5.6 give 10 + 5 = 15, not 16.
  const long long input = truncated(saved_in), output = truncated(saved_out);
  return {{"total_tokens_saved_input", input}, {"total_tokens_saved_output", output},
          {"total_tokens_saved", input + output},  {"active_plan_count", active},
          {"total_executions", executions},        {"total_baseline_tokens", truncated(baseline)}};
}

std::pair<std::vector<std::string>, json> _summarise_savings_by(const std::optional<Frame>& df,
                                                                const std::string& group_col) {
  if (no_rows(df)) return {{}, empty_series()};
  // Points into df, which outlives the key because summarise finishes before this function
  // returns.
  const auto* keys = &df->column(group_col);
  return summarise(*df, [keys](std::size_t r) { return category_text((*keys)[r]); });
}

json aggregate_weekly_savings(const std::optional<Frame>& df) {
  if (no_rows(df)) return labelled_series("weeks", {}, empty_series());
  const auto [labels, series] = summarise(*df, by_creation_date(*df, iso_week_key));
  return labelled_series("weeks", labels, series);
}

json aggregate_monthly_savings(const std::optional<Frame>& df) {
  if (no_rows(df)) return labelled_series("months", {}, empty_series());
  auto [keys, series] = summarise(*df, by_creation_date(*df, month_key));
  // Labels are changed only after grouping, because the display form does not sort by time:
  // "Apr-2025" would come before "Dec-2024".
  for (auto& key : keys) key = month_label(key);
  return labelled_series("months", keys, series);
}

json aggregate_savings_by_plan(const std::optional<Frame>& df) {
  // Rows without a plan name have no key and drop out here, though they can still count by week or
  // month.
  const auto [labels, series] = _summarise_savings_by(df, "executed_plan_name");
  return labelled_series("plans", labels, series);
}

}  // namespace zembrota::plan_ledger
