/*
 * Reads the answers of the bucketed execution modes and adds up their token columns, per label for
 * the charts and overall for the summary. The monthly, plan and method aggregations differ only in
 * the key function they give to summarise, which does the filtering, grouping and summing. Sums
 * are held by position in the order of _series_keys, so that list, the mode table and the offsets
 * in summarise have to change together. The summary runs its own loop over the date-filtered rows
 * and adds the money values.
 */
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_report.h"

#include <algorithm>
#include <functional>
#include <map>

#include "modules/nlp/nlp_agentic_logic/plan_ledger/date_window.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/report_rows.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings_report.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/buckets.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::usage_overview {
namespace {

namespace pl = plan_ledger;
using json = nlohmann::ordered_json;
using pl::no_rows;
using pl::RowKey;

// Every series name is present even without rows, so a caller finds the same keys in an empty
// result as in a filled one.
json empty_series() {
  json out = json::object();
  for (const auto& name : _series_keys()) out[name] = json::array();
  return out;
}

// Groups the rows by the text `key_of` returns for a row index and gives the labels with one value
// per label in every series. The labels come out in the sort order of the key text, because the
// groups live in a std::map.
std::pair<std::vector<std::string>, json> summarise(const Frame& df, const RowKey& key_of) {
  const pl::SavingsColumns columns(df);
  const auto& [modes, sources, base_in, base_out, saved_in, saved_out] = columns;
  const auto series_names = _series_keys();
  // Execution mode -> its bucket's position in the bucket order.
  std::map<std::string, std::size_t, std::less<>> bucket_positions;
  for (std::size_t b = 0; b < _BUCKET_KEY_TO_EXECUTION_MODE().size(); ++b)
    bucket_positions.emplace(_BUCKET_KEY_TO_EXECUTION_MODE()[b].second, b);
  std::map<std::string, std::vector<double>> groups;  // label -> one sum per series name
  for (std::size_t r = 0; r < df.rows(); ++r) {
    const auto source = pl::category_text(sources[r]);
    // A row without a baseline source, or with the source marked as none, is left out altogether
    // and cannot create a group either.
    if (!source || *source == pl::BASELINE_SOURCE_NONE) continue;
    const auto key = key_of(r);
    if (!key || pl::blank(*key)) continue;
    auto& sums = groups[*key];
    // Fills a new group with zeros; for a group already seen the size is unchanged and its sums
    // stay.
    sums.resize(series_names.size(), 0.0);
    const double b_in = pl::token_number(base_in[r]), b_out = pl::token_number(base_out[r]);
    const double s_in = pl::token_number(saved_in[r]), s_out = pl::token_number(saved_out[r]);
    // A mode cell that is not text, or names no bucket, adds nothing to the bucket series, though
    // the row may still count towards the baseline totals.
    const auto bucket = modes[r].is_text() ? bucket_positions.find(modes[r].as_text()) : bucket_positions.end();
    if (bucket != bucket_positions.end()) {
      // Four slots per bucket: "toolchain" is at position 2, so its used_in, used_out, saved_in
      // and saved_out sums are at 8, 9, 10 and 11.
      const std::size_t at = 4 * bucket->second;
      // Usage is derived as baseline minus savings: a baseline of 1000 with 700 saved counts as
      // 300 used.
      sums[at] += b_in - s_in;
      sums[at + 1] += b_out - s_out;
      sums[at + 2] += s_in;
      sums[at + 3] += s_out;
    }
    // Rows with the planner source have been added to their bucket but stay out of the baseline
    // totals, so a group's totals can be smaller than its used and saved sums together.
    if (*source != pl::BASELINE_SOURCE_PLANNER) {
      sums[series_names.size() - 2] += b_in;
      sums[series_names.size() - 1] += b_out;
    }
  }
  std::vector<std::string> labels;
  json series = empty_series();
  for (const auto& [label, sums] : groups) {
    labels.push_back(label);
    // Truncation is applied to the finished sum and not to single rows, so fractions can still add
    // up across a group.
    for (std::size_t i = 0; i < series_names.size(); ++i) series[series_names[i]].push_back(pl::truncated(sums[i]));
  }
  return {std::move(labels), std::move(series)};
}

// The row's bucket label (in the request's locale), or its mode text when
// the mode has no bucket; each mode is looked up once per aggregation.
class BucketOrMode {
 public:
  // The returned reference stays valid while further modes are added, since std::map does not move
  // its elements. Labels are translated when first stored, so an instance should live no longer
  // than one aggregation in one locale.
  const std::string& operator()(const hostkit::Value& mode_cell) {
    const std::string mode = pl::category_text(mode_cell).value_or("");
    auto it = labels_.find(mode);
    if (it == labels_.end()) {
      const auto bucket = _bucket_key_for_mode(mode);
      it = labels_.emplace(mode, bucket ? bucket_label(*bucket) : mode).first;
    }
    return it->second;
  }

 private:
  std::map<std::string, std::string> labels_;
};

}  // namespace

const std::vector<std::string>& overview_frame_columns() { return pl::savings_frame_columns(); }

Frame _query_execution_overview_dataframe() {
  // Comes before the select is built and run, because the select names the savings columns.
  pl::ensure_savings_columns();
  std::vector<std::string> modes;
  for (const auto& [key, mode] : _BUCKET_KEY_TO_EXECUTION_MODE()) modes.push_back(mode);
  const auto select = pl::answers_in_modes(overview_frame_columns(), modes);
  return pl::read_report_rows(select, overview_frame_columns(), "⚠️ Could not query executions overview data: ");
}

std::pair<std::vector<std::string>, json> _summarise_execution_overview_by(const std::optional<Frame>& df,
                                                                            const std::string& group_col) {
  if (no_rows(df)) return {{}, empty_series()};
  // The key function holds a pointer into the frame; that works because summarise finishes before
  // this function returns. Rows whose cell gives no text or a blank one are dropped there.
  const auto* keys = &df->column(group_col);
  return summarise(*df, [keys](std::size_t r) { return pl::category_text((*keys)[r]); });
}

json aggregate_execution_overview_monthly(const std::optional<Frame>& df) {
  if (no_rows(df)) return pl::labelled_series("months", {}, empty_series());
  auto [keys, series] = summarise(*df, pl::by_creation_date(*df, pl::month_key));
  // Labels replace the month keys only after grouping, so the order is that of the keys; grouping
  // by the label text would sort the months by their wording.
  for (auto& key : keys) key = pl::month_label(key);
  return pl::labelled_series("months", keys, series);
}

json aggregate_execution_overview_by_plan(const std::optional<Frame>& df) {
  if (no_rows(df)) return pl::labelled_series("plans", {}, empty_series());
  const auto* plans = &df->column("executed_plan_name");
  const auto* modes = &df->column("execution_mode");
  BucketOrMode bucket_or_mode;
  const auto [labels, series] =
      summarise(*df, [plans, modes, &bucket_or_mode](std::size_t r) -> std::optional<std::string> {
        const auto plan = pl::category_text((*plans)[r]);
        if (plan && !pl::blank(*plan)) return plan;
        return bucket_or_mode((*modes)[r]);
      });
  return pl::labelled_series("plans", labels, series);
}

json aggregate_execution_overview_by_method(const std::optional<Frame>& df) {
  if (no_rows(df)) return pl::labelled_series("methods", {}, empty_series());
  const auto* modes = &df->column("execution_mode");
  BucketOrMode bucket_or_mode;
  const auto [labels, series] = summarise(
      *df, [modes, &bucket_or_mode](std::size_t r) -> std::optional<std::string> { return bucket_or_mode((*modes)[r]); });
  return pl::labelled_series("methods", labels, series);
}

// Unlike summarise, this looks at neither baseline source nor bucket: every row in the date range
// counts, so its totals need not equal the sum of a chart's series. Without rows the totals are 0
// and the rates and currency are still reported.
json build_execution_overview_summary(const DateBound& start_date, const DateBound& end_date) {
  const auto df = pl::_filter_df_by_date_range(*page_rows(), start_date, end_date);
  double used_in = 0, used_out = 0, saved_in = 0, saved_out = 0;
  if (!no_rows(df))
    for (std::size_t r = 0; r < df->rows(); ++r) {
      const double s_in = pl::token_number(df->at(r, "saved_input_tokens"));
      const double s_out = pl::token_number(df->at(r, "saved_output_tokens"));
      used_in += pl::token_number(df->at(r, "agentic_baseline_input_tokens")) - s_in;
      used_out += pl::token_number(df->at(r, "agentic_baseline_output_tokens")) - s_out;
      saved_in += s_in;
      saved_out += s_out;
    }
  // Cut to whole tokens before pricing, so the money values belong to the reported counts. Input
  // and output are cut separately: 1.6 and 1.6 give 1 + 1 = 2, not 3.
  const long long ui = pl::truncated(used_in), uo = pl::truncated(used_out);
  const long long si = pl::truncated(saved_in), so = pl::truncated(saved_out);
  const auto [input_rate, output_rate] = get_monetary_rates();
  // Rounded to six decimals, ties to even. 1000 input and 200 output tokens at the default rates
  // give 0.0005 + 0.0003 = 0.0008.
  const double money_used = compat::round_half_even(static_cast<double>(ui) * input_rate + static_cast<double>(uo) * output_rate, 6);
  const double money_saved = compat::round_half_even(static_cast<double>(si) * input_rate + static_cast<double>(so) * output_rate, 6);
  return {{"total_tokens_used", ui + uo},
          {"total_tokens_saved", si + so},
          {"total_monetary_value_used", money_used},
          {"total_monetary_value_saved", money_saved},
          {"input_rate", input_rate},
          {"output_rate", output_rate},
          {"currency", get_monetary_currency()}};
}

}  // namespace zembrota::usage_overview
