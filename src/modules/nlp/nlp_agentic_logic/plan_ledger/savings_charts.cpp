/*
 * Draws a savings aggregation as an HTML chart fragment. Both public builders take the same path:
 * they query the ledger, filter the rows by date, aggregate them by month or plan, and pass labels
 * and series to _build_savings_figure_html. That function relies on each series holding one value
 * per label, in label order, as the aggregations produce them. The orientation decides which axis
 * carries the categories, and the hover text, height and axis settings follow from it.
 */
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings_charts.h"

#include <algorithm>

#include "hostkit/i18n.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/date_window.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings_report.h"
#include "modules/nlp/platform/result_views/charts/figure.h"
#include "modules/nlp/platform/result_views/charts/report_chart.h"

namespace zembrota::plan_ledger {
namespace {

namespace plotly = result_views::plotly;
namespace report_chart = result_views::report_chart;
using json = nlohmann::ordered_json;
using hostkit::_;

// Kept untranslated here; the builders pass it through the translation at each call, so the text
// follows the locale of the moment.
constexpr const char* kEmptyMessage =
    "No deterministic plan executions with a measured agentic baseline yet. Promote an agentic plan or set a baseline "
    "in the Deterministic Plan Builder to start tracking savings.";

// Returns a reference either into the caller's series or to the static empty array, which is
// static so that the reference stays valid after the return. The caller's series must outlive the
// result.
const json& series_values(const json& series, const char* key) {
  static const json empty = json::array();
  const auto it = series.find(key);
  return it == series.end() ? empty : *it;
}

// Nulls and texts are passed over, so an empty or all-zero series gives false.
bool any_non_zero(const json& values) {
  return std::any_of(values.begin(), values.end(), [](const json& v) { return v.is_number() && v.get<double>() != 0.0; });
}

}  // namespace

std::string _build_savings_figure_html(const std::vector<std::string>& labels, const json& series,
                                       const SavingsFigureTexts& texts) {
  if (labels.empty()) return report_chart::empty_state_fragment(texts.empty_message);
  const bool horizontal = texts.orientation == "h";
  // The value sits on x for horizontal bars and on y for vertical ones, and the hover placeholders
  // must name the same axis. The format shows 12345.0 as 12,345.
  const std::string value_format = horizontal ? "%{x:,.0f}" : "%{y:,.0f}";
  const std::string category_token = horizontal ? "%{y}" : "%{x}";
  const json categories(labels);
  plotly::Figure figure;
  // Bars and baseline line share this placement, so the line stays aligned with the bars in either
  // orientation.
  auto place = [&](plotly::Trace& trace, const json& values) {
    if (horizontal) trace.x(values).y(categories);
    else trace.x(categories).y(values);
  };
  auto add_bar = [&](const char* key, const char* name, const char* color) {
    plotly::Trace bar(plotly::TraceType::Bar);
    place(bar, series_values(series, key));
    bar.name(_(name)).marker_color(color).orientation(horizontal ? "h" : "v");
    figure.add_trace(std::move(bar));
  };
  // The keys must match the series names of the savings aggregation: a misspelt key gives a bar
  // without values, not an error. The order of the calls is also the stacking order.
  add_bar("det_input", "Full deterministic — input tokens saved", "#1677ff");
  add_bar("det_output", "Full deterministic — output tokens saved", "#69b1ff");
  add_bar("agp_input", "Agentic planner + deterministic — input tokens saved", "#52c41a");
  add_bar("agp_output", "Agentic planner + deterministic — output tokens saved", "#95de64");
  const json& baseline = series_values(series, "baseline_total");
  // A baseline of zeros is left out instead of being drawn along the axis. This happens, for
  // example, when the grouped rows all have the source "planner", since those add nothing to
  // baseline_total.
  if (any_non_zero(baseline)) {
    plotly::Trace line(plotly::TraceType::Scatter);
    place(line, baseline);
    line.mode("lines+markers").name(_("Would have spent (full agentic baseline)"));
    // The empty extra tag removes the side box in which plotly would repeat the trace name.
    line.hovertemplate(_("Would have spent") + " — " + category_token + ": " + value_format + " " + _("tokens") +
                       "<extra></extra>");
    line.line({.color = "#ff4d4f", .width = 2, .dash = "dot"});
    line.marker_symbol("diamond").marker_size(8).marker_color("#ff4d4f");
    figure.add_trace(std::move(line));
  }
  // Horizontal charts grow by 70 pixels a label above a floor of 400: 3 labels would need 310 and
  // get 400, while 10 labels get 800.
  const int height = horizontal ? std::max(400, 100 + 70 * static_cast<int>(labels.size())) : 460;
  const json value_axis = report_chart::titled_axis(_("Tokens"));
  json category_axis = report_chart::titled_axis(texts.xaxis_title);
  // Without a fixed type plotly guesses one from the labels and could read "Mar-2025" as a date or
  // a numeric plan name as a number.
  category_axis["type"] = "category";
  // Plotly places the first category at the bottom of a y axis; reversing it puts the first label
  // on top.
  if (horizontal) category_axis["autorange"] = "reversed";
  figure.update_layout({{"title", report_chart::title_block(texts.title)},
                        {"xaxis", horizontal ? value_axis : category_axis},
                        {"yaxis", horizontal ? category_axis : value_axis},
                        {"barmode", "stack"},
                        {"height", height},
                        {"legend", report_chart::legend_above(1.04, 11)},
                        {"margin", {{"l", 60}, {"r", 20}, {"t", 140}, {"b", 60}}},
                        {"template", report_chart::plotly_white_template()}});
  return report_chart::chart_fragment(figure, report_chart::display_config());
}

std::string build_savings_chart_html(const std::optional<std::string>& start_date,
                                     const std::optional<std::string>& end_date) {
  // Kept in a variable because labels and series are both read from it. The "months" key is
  // present even without rows, which the lookup on a const object requires.
  const json aggregated =
      aggregate_monthly_savings(_filter_df_by_date_range(_query_ledger_dataframe(), start_date, end_date));
  return _build_savings_figure_html(aggregated["months"].get<std::vector<std::string>>(), aggregated,
                                    {.title = _("Token savings from deterministic plan executions (by month)"),
                                     .xaxis_title = _("Month"),
                                     .empty_message = _(kEmptyMessage),
                                     .orientation = "v"});
}

std::string build_savings_by_plan_chart_html(const std::optional<std::string>& start_date,
                                             const std::optional<std::string>& end_date) {
  const json aggregated =
      aggregate_savings_by_plan(_filter_df_by_date_range(_query_ledger_dataframe(), start_date, end_date));
  // Leaves the orientation at its default "h", so each plan gets its own row and the height
  // follows the number of plans.
  return _build_savings_figure_html(aggregated["plans"].get<std::vector<std::string>>(), aggregated,
                                    {.title = _("Token savings from deterministic plan executions (by plan)"),
                                     .xaxis_title = _("Deterministic plan"),
                                     .empty_message = _(kEmptyMessage)});
}

}  // namespace zembrota::plan_ledger
