/*
 * Reports the LLM tokens saved by answers recorded in the native query mode, as totals and as two
 * bar charts. Each report reads the rows afresh, cuts them to the date window, turns the token
 * cells into numbers and sums them over everything, by month or by action label. The aggregates
 * are JSON objects of parallel arrays, which chart_of hands to the figure builder to become an
 * HTML fragment. An empty window gives zero totals or an empty-state fragment.
 */
#include "modules/nlp/nlp_agentic_logic/query_ledger/native_savings.h"

#include <algorithm>
#include <map>

#include "hostkit/i18n.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/date_window.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/report_rows.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_agentic_logic/query_ledger/query_ledger.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/charts/figure.h"
#include "modules/nlp/platform/result_views/charts/report_chart.h"

namespace zembrota::query_ledger {
namespace {

namespace plotly = result_views::plotly;
namespace report_chart = result_views::report_chart;
using json = nlohmann::ordered_json;
using hostkit::_;
using plan_ledger::token_number;
using plan_ledger::truncated;
using plan_ledger::no_rows;

constexpr const char* kEmptyMessage =
    "No native analytical answers recorded yet. Ask analytical queries, charts or summaries to start tracking the LLM "
    "tokens saved.";

std::string trimmed(const std::string& text) {
  // For "  a b " the first kept position is 2 and the last is 4, so three characters, "a b", are
  // taken. Blank text returns early because substr would throw on npos.
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// The action a stored value names: the first element of a non-empty JSON
// list, else the value's own text.
std::string stored_action(const hostkit::Value& raw) {
  if (raw.is_null()) return "";
  const std::string text = raw.is_text() ? raw.as_text() : compat::py_str(raw);
  // A plain action name is usually not valid JSON, so a parse error here is expected and falls
  // through to the text itself. An empty list also falls through and yields "[]", while a list
  // starting with null yields an empty action.
  try {
    const json parsed = compat::json_loads(text);
    if (parsed.is_array() && !parsed.empty()) {
      const json& first = parsed.front();
      if (first.is_null()) return "";
      return first.is_string() ? first.get<std::string>() : compat::py_str(first);
    }
  } catch (const std::exception&) {
  }
  return text;
}

// Per label: (input, output) sums, labels by code point.
json summed(const char* label_key, const std::map<std::string, std::pair<double, double>>& groups) {
  json labels = json::array(), input = json::array(), output = json::array();
  for (const auto& [label, sums] : groups) {
    labels.push_back(label);
    // The finished sum is truncated, not each row, so fractions from several rows can add up
    // first.
    input.push_back(truncated(sums.first));
    output.push_back(truncated(sums.second));
  }
  return {{label_key, std::move(labels)}, {"input", std::move(input)}, {"output", std::move(output)}};
}

// Keeps the label, "input" and "output" keys with empty arrays, so chart_of can read them without
// a special case.
json empty_sums(const char* label_key) { return summed(label_key, {}); }

// The label key must be the one the aggregate was built with, because operator[] on a const JSON
// object requires the key to exist. Title, axis title and empty message are translated here, so
// callers pass the untranslated texts.
std::string chart_of(const json& aggregated, const char* label_key, const char* title, const char* axis_title) {
  return _build_query_ledger_figure_html(aggregated[label_key].get<std::vector<std::string>>(), aggregated["input"],
                                         aggregated["output"],
                                         {.title = _(title), .xaxis_title = _(axis_title), .empty_message = _(kEmptyMessage)});
}

}  // namespace

// The select and the row reader both take this one list, which keeps the requested columns and the
// frame's columns in step.
const std::vector<std::string>& native_savings_columns() {
  static const std::vector<std::string> columns = {"creation_date",       "action_to_execute",
                                                   "saved_input_tokens",  "saved_output_tokens",
                                                   "agentic_baseline_input_tokens", "agentic_baseline_output_tokens"};
  return columns;
}

Frame _query_native_savings_dataframe() {
  // Must stay ahead of the select, which names the savings columns.
  plan_ledger::ensure_savings_columns();
  const auto select = plan_ledger::answers_in_modes(native_savings_columns(), {EXECUTION_MODE_NATIVE_NL_QUERY});
  return plan_ledger::read_report_rows(select, native_savings_columns(), "⚠️ Could not query NL query savings data: ");
}

std::string _normalise_action_label(const hostkit::Value& raw) {
  // Both the list form and the bare form end up trimmed and in lower case, so ["Chart"] and "
  // chart " compare as "chart". The keys of the label table therefore have to be lower case to
  // match. An action not in the table is shown as its lower-case text, and an empty one as
  // "other".
  const std::string act = ascii_lower(trimmed(stored_action(raw)));
  for (const auto& [action, label] : _ACTION_TYPE_LABELS())
    if (action == act) return _(label);
  return _(act.empty() ? std::string("other") : act);
}

// Changes the frame in place and returns the same reference. The sums below read these two columns
// with as_real, so this must run first; the baseline columns are left as they were.
Frame& _coerce_saved_columns(Frame& df) {
  for (const char* column : {"saved_input_tokens", "saved_output_tokens"})
    for (auto& cell : df.column(column)) cell = hostkit::Value(token_number(cell));
  return df;
}

json build_savings_summary(const DateBound& start_date, const DateBound& end_date) {
  auto df = plan_ledger::_filter_df_by_date_range(_query_native_savings_dataframe(), start_date, end_date);
  // These zeros are what the summary reports when no rows fall in the window.
  long long input = 0, output = 0, count = 0, baseline = 0;
  if (!no_rows(df)) {
    Frame rows = *df;
    _coerce_saved_columns(rows);
    double in = 0, out = 0, base = 0;
    for (const auto& cell : rows.column("saved_input_tokens")) in += cell.as_real();
    for (const auto& cell : rows.column("saved_output_tokens")) out += cell.as_real();
    // The baseline is what the rows say a text-to-query model run would
    // have spent, read from their own baseline columns (not assumed equal
    // to what they saved).
    for (const char* column : {"agentic_baseline_input_tokens", "agentic_baseline_output_tokens"})
      for (const auto& cell : rows.column(column)) base += token_number(cell);
    input = truncated(in);
    output = truncated(out);
    baseline = truncated(base);
    // Counts every row in the window, including those that saved no tokens.
    count = static_cast<long long>(rows.rows());
  }
  // The total adds the two whole numbers already truncated, so the three figures agree: 120 input
  // and 30 output report 150.
  return {{"total_tokens_saved", input + output},
          {"total_tokens_saved_input", input},
          {"total_tokens_saved_output", output},
          {"total_queries_answered", count},
          {"total_baseline_tokens", baseline}};
}

json aggregate_savings_by_month(const std::optional<Frame>& df) {
  if (no_rows(df)) return empty_sums("months");
  // A copy, since the caller's frame is const and the coercion writes into its cells.
  Frame rows = *df;
  _coerce_saved_columns(rows);
  std::map<std::string, std::pair<double, double>> by_key;
  const auto& created = rows.column("creation_date");
  for (std::size_t r = 0; r < rows.rows(); ++r) {
    const auto stamp = plan_ledger::read_time_stamp(created[r]);
    // A row without a readable creation date belongs to no month and is left out here, though the
    // grouping by action type still counts it.
    if (!stamp) continue;
    auto& sums = by_key[plan_ledger::month_key(*stamp)];
    sums.first += rows.at(r, "saved_input_tokens").as_real();
    sums.second += rows.at(r, "saved_output_tokens").as_real();
  }
  json out = summed("months", by_key);
  // Labels replace the keys only after summing, so the months keep the order of their keys and not
  // the order of the label texts.
  for (auto& label : out["months"]) label = plan_ledger::month_label(label.get<std::string>());
  return out;
}

json aggregate_savings_by_action_type(const std::optional<Frame>& df) {
  if (no_rows(df)) return empty_sums("actions");
  Frame rows = *df;
  _coerce_saved_columns(rows);
  std::map<std::string, std::pair<double, double>> by_label;
  for (std::size_t r = 0; r < rows.rows(); ++r) {
    // Grouping is by the finished label, so different stored spellings of one action share a bar:
    // rows of 100/20 and 50/10 tokens under one label give 150/30.
    auto& sums = by_label[_normalise_action_label(rows.at(r, "action_to_execute"))];
    sums.first += rows.at(r, "saved_input_tokens").as_real();
    sums.second += rows.at(r, "saved_output_tokens").as_real();
  }
  return summed("actions", by_label);
}

// Both series must run parallel to the labels, one value for each. The bars lie flat, with token
// counts along x and labels along y, so texts.xaxis_title ends up as the title of the vertical
// axis.
std::string _build_query_ledger_figure_html(const std::vector<std::string>& labels, const json& input_series,
                                            const json& output_series, const QueryLedgerFigureTexts& texts) {
  if (labels.empty()) return report_chart::empty_state_fragment(texts.empty_message);
  plotly::Figure figure;
  auto add_bar = [&](const json& values, const char* name, const char* color) {
    plotly::Trace bar(plotly::TraceType::Bar);
    bar.x(values).y(json(labels)).orientation("h").name(_(name)).marker_color(color);
    figure.add_trace(std::move(bar));
  };
  add_bar(input_series, "Input tokens saved", "#1677ff");
  add_bar(output_series, "Output tokens saved", "#52c41a");
  json category_axis = report_chart::titled_axis(texts.xaxis_title);
  // Makes Plotly treat the labels as plain categories; left to itself it may read month-like
  // labels as dates.
  category_axis["type"] = "category";
  // Plotly places the first category at the bottom of a vertical axis; reversing it puts the first
  // label on top.
  category_axis["autorange"] = "reversed";
  // The height grows by 70 for each label above a floor of 400: four labels come to 380 and get
  // 400, five get 450.
  figure.update_layout({{"title", report_chart::title_block(texts.title)},
                        {"xaxis", report_chart::titled_axis(_("Tokens"))},
                        {"yaxis", category_axis},
                        {"barmode", "group"},
                        {"height", std::max(400, 100 + 70 * static_cast<int>(labels.size()))},
                        {"legend", report_chart::legend_above(1.04, 11)},
                        {"margin", {{"l", 60}, {"r", 20}, {"t", 140}, {"b", 60}}},
                        {"template", report_chart::plotly_white_template()}});
  return report_chart::chart_fragment(figure, report_chart::display_config());
}

std::string build_savings_by_month_chart_html(const DateBound& start_date, const DateBound& end_date) {
  const json aggregated = aggregate_savings_by_month(
      plan_ledger::_filter_df_by_date_range(_query_native_savings_dataframe(), start_date, end_date));
  return chart_of(aggregated, "months", "Estimated LLM token savings from native analytical answers (by month)", "Month");
}

std::string build_savings_by_action_type_chart_html(const DateBound& start_date, const DateBound& end_date) {
  // Rows are filtered by date before they are grouped, so an action type with no answers in the
  // window has no bar.
  const json aggregated = aggregate_savings_by_action_type(
      plan_ledger::_filter_df_by_date_range(_query_native_savings_dataframe(), start_date, end_date));
  return chart_of(aggregated, "actions", "Estimated LLM token savings from native analytical answers (by action type)",
                  "Action type");
}

}  // namespace zembrota::query_ledger
