/*
 * Turns the report's rows into Plotly figures and returns them as HTML fragments. The three public
 * builders differ only in the aggregation, the label key, the texts and the orientation they hand
 * to chart(), which filters the rows by date, aggregates them, prices the series and passes both
 * sets to _build_execution_overview_figure_html. That function draws the same traces twice, tokens
 * in row 1 and money in row 2, so both panels share labels, colours and legend groups. Orientation
 * decides which axis carries the values and must be applied alike to traces, hover texts and axes.
 */
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_charts.h"

#include <algorithm>

#include "hostkit/i18n.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/date_window.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/buckets.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_report.h"
#include "modules/nlp/platform/result_views/charts/report_chart.h"

namespace zembrota::usage_overview {
namespace {

namespace plotly = result_views::plotly;
namespace report_chart = result_views::report_chart;
using json = nlohmann::ordered_json;
using hostkit::_;

// A missing series counts as one without values. The result refers either to the static empty
// array or into `series`, which therefore has to outlive it.
const json& values_of(const json& series, const std::string& key) {
  static const json empty = json::array();
  const auto it = series.find(key);
  return it == series.end() ? empty : *it;
}

// The size test comes first because the unsigned subtraction would wrap around for a text shorter
// than the ending.
bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Axis and panel titles show the symbol on its own, so the blank that parts it from an amount is
// cut off: "CHF " becomes "CHF".
std::string symbol_trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

using Aggregation = json (*)(const std::optional<Frame>&);

std::string chart(const std::optional<std::string>& start_date, const std::optional<std::string>& end_date,
                  Aggregation aggregate, const char* labels_key, const char* title, const char* axis_title,
                  const char* orientation) {
  json aggregated = aggregate(plan_ledger::_filter_df_by_date_range(*page_rows(), start_date, end_date));
  // The key has to be the one the aggregation stores its labels under; under another key
  // operator[] would insert a null and the conversion to a vector would throw.
  const auto labels = aggregated[labels_key].get<std::vector<std::string>>();
  // Only number series may remain: _to_monetary_series reads every value as a double and would
  // throw on the label texts. The labels were copied out just before.
  aggregated.erase(labels_key);
  const auto [input_rate, output_rate] = get_monetary_rates();
  return _build_execution_overview_figure_html(labels, aggregated, _to_monetary_series(aggregated, input_rate, output_rate),
                                               {.title = _(title),
                                                .xaxis_title = _(axis_title),
                                                .empty_message = _EMPTY_MESSAGE(),
                                                .orientation = orientation});
}

}  // namespace

json _to_monetary_series(const json& series, double input_rate, double output_rate) {
  json out = json::object();
  for (const auto& [name, values] : series.items()) {
    // "baseline_output_total" does not end in "_out" and is therefore named explicitly;
    // "baseline_input_total" falls through to the input rate. At the default rates 2000 tokens
    // become 0.003 in used_native_out and 0.001 in used_native_in.
    const double rate = ends_with(name, "_out") || name == "baseline_output_total" ? output_rate : input_rate;
    json money = json::array();
    for (const auto& v : values) money.push_back(v.get<double>() * rate);
    out[name] = std::move(money);
  }
  return out;
}

void _add_execution_overview_traces(plotly::Figure& fig, const std::vector<std::string>& labels, const json& series,
                                    const PanelOptions& options) {
  const bool horizontal = options.orientation == "h";
  // Tokens are shown as whole numbers, money with four decimals since a single token is worth far
  // less than a cent at the default rates.
  const std::string format = options.is_monetary ? ":,.4f" : ":,.0f";
  const std::string prefix = options.is_monetary ? options.currency_symbol : "";
  // Plotly fills in the placeholder itself; a horizontal money panel in dollars gets "$%{x:,.4f}".
  // The empty <extra> tag in the hover text suppresses the additional name box beside it.
  const std::string value_placeholder = prefix + (horizontal ? "%{x" : "%{y") + format + "}";
  const std::string category_placeholder = horizontal ? "%{y}" : "%{x}";
  const std::string hover = "%{fullData.name}<br>" + category_placeholder + ": " + value_placeholder + "<extra></extra>";
  const json categories(labels);
  const plotly::Cell cell{options.row, 1};
  // Bars and baseline line both go through here, so their values land on the same axis in either
  // orientation.
  auto place = [&](plotly::Trace& trace, const json& values) {
    if (horizontal) trace.x(values).y(categories);
    else trace.x(categories).y(values);
  };
  for (const auto& [bucket, label] : _bucket_labels()) {
    const BucketColors& colors = bucket_colors(bucket);
    // Only the saved_ series become bars, input before output, which is also their stacking order
    // within a bucket. The used_ series are passed in but not drawn.
    for (const auto& [suffix, word, color] : {std::tuple{"in", _("input"), colors.saved_in},
                                               std::tuple{"out", _("output"), colors.saved_out}}) {
      plotly::Trace bar(plotly::TraceType::Bar);
      // The legend group set below is the same in both panels, so a click on an entry of the one
      // visible legend switches the matching bars in the tokens and the money panel together.
      place(bar, values_of(series, "saved_" + bucket + "_" + suffix));
      bar.name(label + " — " + word + " " + _("saved"))
          .marker_color(color)
          .orientation(horizontal ? "h" : "v")
          .legendgroup(bucket + "-saved-" + suffix)
          .showlegend(options.show_legend)
          .hovertemplate(hover);
      fig.add_trace(std::move(bar), cell);
    }
  }
  const json& input_total = values_of(series, "baseline_input_total");
  const json& output_total = values_of(series, "baseline_output_total");
  json totals = json::array();
  bool any = false;
  // The line shows input and output baseline as one figure per category. Stopping at the shorter
  // array keeps the indexing in range, and a missing series leaves no totals at all.
  for (std::size_t i = 0; i < std::min(input_total.size(), output_total.size()); ++i) {
    const double sum = input_total[i].get<double>() + output_total[i].get<double>();
    any = any || sum != 0.0;
    totals.push_back(sum);
  }
  // With all totals at 0, or none, the panel keeps its bars and gets no line and no legend entry
  // for it.
  if (!any) return;
  // A scatter trace is not touched by the "stack" bar mode, so the line stands at its own value
  // instead of on top of the bars.
  plotly::Trace line(plotly::TraceType::Scatter);
  place(line, totals);
  line.mode("lines+markers")
      .name(_("Would have spent (full agentic baseline)"))
      .line({.color = "#ff4d4f", .width = 2, .dash = "dot"})
      .marker_symbol("diamond")
      .marker_size(8)
      .marker_color("#ff4d4f")
      .legendgroup("baseline")
      .showlegend(options.show_legend)
      .hovertemplate(hover);
  fig.add_trace(std::move(line), cell);
}

std::string _build_execution_overview_figure_html(const std::vector<std::string>& labels, const json& token_series,
                                                  const json& monetary_series, const OverviewFigureTexts& texts) {
  // Without labels there is nothing to draw: the message fragment is returned before the currency
  // is read or a figure is made.
  if (labels.empty()) return report_chart::empty_state_fragment(texts.empty_message);
  const std::string symbol = get_monetary_currency_symbol();
  const std::string money_title = _("Monetary Value") + " (" + symbol_trimmed(symbol) + ") — " +
                                  _("estimated from tokens × the configured rate, not a metered cost");
  plotly::Figure fig = plotly::Figure::make_subplots({.rows = 2,
                                                      .cols = 1,
                                                      .subplot_titles = {_("Tokens"), money_title},
                                                      .vertical_spacing = texts.orientation == "v" ? 0.16 : 0.12});
  _add_execution_overview_traces(fig, labels, token_series,
                                 {.row = 1, .show_legend = true, .is_monetary = false, .orientation = texts.orientation});
  _add_execution_overview_traces(fig, labels, monetary_series,
                                 {.row = 2,
                                  .show_legend = false,
                                  .is_monetary = true,
                                  .orientation = texts.orientation,
                                  .currency_symbol = symbol});
  const bool horizontal = texts.orientation == "h";
  // Horizontal charts grow by 140 for each label with a floor of 700: 3 labels compute to 620 and
  // get 700, 5 labels get 900. Vertical charts keep one height however many labels there are.
  const int height = horizontal ? std::max(700, 200 + 140 * static_cast<int>(labels.size())) : 760;
  fig.update_layout({{"title", report_chart::title_block(texts.title, 0.99)},
                     {"barmode", "stack"},
                     {"height", height},
                     {"legend", report_chart::legend_above(1.05, 10)},
                     {"margin", {{"l", 60}, {"r", 20}, {"t", 170}, {"b", 60}}},
                     {"template", report_chart::plotly_white_template()}});
  const json tokens_axis = report_chart::titled_axis(_("Tokens"));
  json money_axis = report_chart::titled_axis(symbol_trimmed(symbol));
  money_axis["tickformat"] = symbol + ",.4f";
  json category_axis = report_chart::titled_axis(texts.xaxis_title);
  // Without a fixed type Plotly guesses from the labels and could read month-like or numeric texts
  // as dates or numbers.
  category_axis["type"] = "category";
  // Plotly puts the first category of a vertical axis at the bottom; reversing it lists the labels
  // from the top in the order they were given.
  if (horizontal) category_axis["autorange"] = "reversed";
  for (int row : {1, 2}) {
    // Both rows share the category axis settings and differ in the value axis only. Which of x and
    // y is the value axis has to match the choice made in _add_execution_overview_traces.
    const json& value_axis = row == 1 ? tokens_axis : money_axis;
    if (horizontal) {
      fig.update_xaxis({row, 1}, value_axis);
      fig.update_yaxis({row, 1}, category_axis);
    } else {
      fig.update_yaxis({row, 1}, value_axis);
      fig.update_xaxis({row, 1}, category_axis);
    }
  }
  return report_chart::chart_fragment(fig, report_chart::display_config());
}

std::string build_execution_overview_chart_html(const std::optional<std::string>& start_date,
                                                const std::optional<std::string>& end_date) {
  // Vertical bars, so the months run from left to right in the order of the aggregation; the other
  // two charts use horizontal bars for their longer labels.
  return chart(start_date, end_date, aggregate_execution_overview_monthly, "months",
               "Probabilistic and Deterministic executions tokens usage and savings (by month)", "Month", "v");
}

std::string build_execution_overview_by_plan_chart_html(const std::optional<std::string>& start_date,
                                                        const std::optional<std::string>& end_date) {
  return chart(start_date, end_date, aggregate_execution_overview_by_plan, "plans",
               "Probabilistic and Deterministic executions tokens usage and savings (by plan)", "Plan / answering method",
               "h");
}

std::string build_execution_overview_by_method_chart_html(const std::optional<std::string>& start_date,
                                                          const std::optional<std::string>& end_date) {
  return chart(start_date, end_date, aggregate_execution_overview_by_method, "methods",
               "Probabilistic and Deterministic executions tokens usage and savings (by answering method)",
               "Answering method", "h");
}

}  // namespace zembrota::usage_overview
