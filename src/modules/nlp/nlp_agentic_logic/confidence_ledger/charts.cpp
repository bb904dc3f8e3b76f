/*
 * Draws average answer confidences as horizontal bar charts and returns them as HTML fragments.
 * Each public build_ function loads the records for a date range with _confidence_df, has them
 * aggregated into JSON, and passes that on for drawing. Charts with one series share
 * _build_confidence_bar_chart_html; the database cross tables draw one trace per method type or
 * method, with a value for each database. Confidences stay fractions from 0 to 1 throughout, and
 * axis formats and labels turn them into percentages. When there are no labels or databases, a
 * message fragment replaces the chart.
 */
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/charts.h"

#include <algorithm>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/report.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/charts/figure.h"
#include "modules/nlp/platform/result_views/charts/report_chart.h"

namespace zembrota::confidence_ledger {
namespace {

namespace plotly = result_views::plotly;
using hostkit::_;

using result_views::report_chart::chart_fragment;
using result_views::report_chart::display_config;
using result_views::report_chart::plotly_default_template;
using result_views::report_chart::plotly_white_template;
using result_views::report_chart::title_block;

// 0.873 becomes "87.3%". Zero and NaN get no label, so a bar without length does not carry a stray
// "0.0%".
std::string value_label(double value) {
  if (value == 0.0 || std::isnan(value)) return "";
  return fmt::format("{:.1f}%", value * 100.0);
}

Json value_labels(const std::vector<double>& values) {
  Json out = Json::array();
  for (double v : values) out.push_back(value_label(v));
  return out;
}

// The axis runs to 1.08 so that a label set outside a bar near 100% still has room. The ticks
// format fractions as percentages, so values must not be multiplied by 100 beforehand.
Json value_axis() {
  return {{"title", {{"text", _("Confidence probability")}}},
          {"range", {0, 1.08}},
          {"tickformat", ".0%"},
          {"automargin", true},
          {"tickfont", {{"size", 11}}}};
}

// The category type stops Plotly from guessing another axis type, for instance dates for month
// labels. Plotly places the first category at the bottom; the reversed range puts it on top, so
// rows read in the order of the list.
Json category_axis(const std::string& title) {
  return {{"title", {{"text", title}}}, {"type", "category"}, {"autorange", "reversed"}, {"automargin", true},
          {"tickfont", {{"size", 11}}}};
}

std::vector<std::string> texts_of(const Json& list) { return list.get<std::vector<std::string>>(); }
std::vector<double> numbers_of(const Json& list) { return list.get<std::vector<double>>(); }

// The translated label of a method type, by its value.
std::string type_label(const char* type) { return _(label_or_value(_METHOD_TYPE_LABELS(), type)); }

// Series are recognised by their translated label, so the names in the aggregated data must come
// from the same label table and language. Anything else is drawn grey.
std::string general_type_colour(const std::string& series) {
  if (series == type_label(METHOD_TYPE_DETERMINISTIC)) return "#1677ff";
  if (series == type_label(METHOD_TYPE_PROBABILISTIC)) return "#f5222d";
  if (series == type_label(METHOD_TYPE_HYBRID)) return "#fa8c16";
  return "#888888";
}

// The plan manager's cross table has its own colours: deterministic is green here but blue in the
// general cross table, so the two functions are not interchangeable.
std::string plan_manager_type_colour(const std::string& series) {
  if (series == type_label(METHOD_TYPE_DETERMINISTIC)) return "#52c41a";
  if (series == type_label(METHOD_TYPE_PROBABILISTIC)) return "#fa8c16";
  if (series == type_label(METHOD_TYPE_HYBRID)) return "#1677ff";
  return "#722ed1";
}

std::string palette_colour(std::size_t position) {
  static const char* const palette[] = {"#1677ff", "#52c41a", "#fa8c16", "#f5222d",
                                        "#722ed1", "#13c2c2", "#eb2f96", "#a0d911"};
  // Colours repeat after eight series: position 8 takes the first one again. The divisor must
  // equal the length of the palette.
  return palette[position % 8];
}

// The j-th value of each database's row (0 where a row is shorter).
Json column_of(const Json& matrix, std::size_t j) {
  // The matrix has one row per database, while a trace needs one series across all databases. For
  // [[0.9, 0.4], [0.7]] and j = 1 the result is [0.4, 0.0]; the filled-in 0 keeps the values
  // aligned with the database names.
  Json out = Json::array();
  for (const auto& row : matrix) out.push_back(j < row.size() ? row[j].get<double>() : 0.0);
  return out;
}

// Texts arrive untranslated and are translated here, so callers pass the plain message.
// `label_key` names the list of bar labels, which runs parallel to the "confidence" list.
std::string single_series_chart(const Json& aggregated, const char* label_key, const char* title,
                                const char* axis_title, const char* empty_message, const char* colour) {
  return _build_confidence_bar_chart_html(texts_of(aggregated[label_key]), numbers_of(aggregated["confidence"]),
                                          {.title = _(title),
                                           .xaxis_title = _(axis_title),
                                           .empty_message = _(empty_message),
                                           .bar_color = colour});
}

// Selects both the JSON list that holds the series names and the way colours are chosen.
enum class Series { MethodTypes, Methods };

std::string general_cross_table_chart(const Json& aggregated, Series series, const char* title, int pixels_per_row) {
  const auto databases = texts_of(aggregated["databases"]);
  if (databases.empty()) return empty_state_fragment(_("No answered sentences recorded yet."));
  const auto names = texts_of(aggregated[series == Series::MethodTypes ? "method_types" : "methods"]);
  plotly::Figure figure;
  for (std::size_t j = 0; j < names.size(); ++j) {
    plotly::Trace bar(plotly::TraceType::Bar);
    // The bars are horizontal, so the databases go on y and the values on x; swapping them without
    // changing the orientation would break the chart.
    bar.y(Json(databases)).x(column_of(aggregated["confidence_matrix"], j)).orientation("h").name(names[j]);
    // A method type keeps its colour wherever it stands in the list. A method is coloured by
    // position, so its colour can differ between date ranges that contain different methods.
    bar.marker_color(series == Series::MethodTypes ? general_type_colour(names[j]) : palette_colour(j));
    figure.add_trace(std::move(bar));
  }
  // The height grows with the number of databases but not below 400: at 90 pixels per row, 2
  // databases need 280 and get 400, while 5 get 550. The cast gives std::max two arguments of the
  // same type.
  const int height = std::max(400, pixels_per_row * static_cast<int>(databases.size()) + 100);
  figure.update_layout({{"title", title_block(_(title))},
                        {"xaxis", value_axis()},
                        {"yaxis", category_axis(_("Database"))},
                        {"barmode", "group"},
                        {"height", height},
                        {"legend", result_views::report_chart::legend_above(1.04, 11)},
                        {"margin", {{"l", 60}, {"r", 40}, {"t", 140}, {"b", 60}}},
                        {"template", plotly_white_template()}});
  return chart_fragment(figure, display_config());
}

}  // namespace

// Labels and values are paired by position, so both lists must have the same order and length. The
// empty check looks at the labels only.
std::string _build_confidence_bar_chart_html(const std::vector<std::string>& labels,
                                             const std::vector<double>& confidence_series, const BarChartTexts& texts) {
  if (labels.empty()) return empty_state_fragment(texts.empty_message);
  plotly::Figure figure;
  plotly::Trace bar(plotly::TraceType::Bar);
  bar.y(Json(labels)).x(plotly::numbers_json(confidence_series)).orientation("h").name(_("Average confidence"));
  bar.marker_color(texts.bar_color).text(value_labels(confidence_series)).textposition("outside");
  figure.add_trace(std::move(bar));
  figure.update_layout({{"title", title_block(texts.title)},
                        {"xaxis", value_axis()},
                        {"yaxis", category_axis(texts.xaxis_title)},
                        {"height", std::max(400, 70 * static_cast<int>(labels.size()) + 100)},
                        {"margin", {{"l", 60}, {"r", 40}, {"t", 110}, {"b", 60}}},
                        {"template", plotly_white_template()},
                        {"showlegend", false}});
  return chart_fragment(figure, display_config());
}

// The second argument of each such call names the label list in the aggregate, so it has to match
// the key that the aggregation function writes.
std::string build_confidence_by_month_chart_html(const DateBound& start_date, const DateBound& end_date) {
  return single_series_chart(aggregate_confidence_by_month(_confidence_df(start_date, end_date)), "months",
                             "Average answer confidence probability (by month)", "Month",
                             "No answered sentences recorded yet. Answers will appear here once the NL engine has "
                             "processed questions.",
                             "#1677ff");
}

std::string build_confidence_by_method_type_chart_html(const DateBound& start_date, const DateBound& end_date) {
  return single_series_chart(aggregate_confidence_by_method_type(_confidence_df(start_date, end_date)),
                             "method_types", "Average answer confidence probability (by answering method type)",
                             "Answering method type", "No answered sentences recorded yet.", "#52c41a");
}

std::string build_confidence_by_plan_chart_html(const DateBound& start_date, const DateBound& end_date) {
  return single_series_chart(aggregate_confidence_by_plan(_confidence_df(start_date, end_date)), "plans",
                             "Average answer confidence probability (by deterministic plan)", "Plan",
                             "No deterministic plan answers recorded yet.", "#fa8c16");
}

std::string build_confidence_by_database_chart_html(const DateBound& start_date, const DateBound& end_date) {
  return single_series_chart(aggregate_confidence_by_database(_confidence_df(start_date, end_date)), "databases",
                             "Average answer confidence probability (by database)", "Database",
                             "No answered sentences recorded yet.", "#722ed1");
}

std::string build_plans_confidence_by_method_type_chart_html(const DateBound& start_date, const DateBound& end_date) {
  // The same aggregation, title and colour as the general method type chart; only the restriction
  // to the plan manager's methods differs.
  return single_series_chart(
      aggregate_confidence_by_method_type(_confidence_df(start_date, end_date, _PLAN_MANAGER_METHODS())),
      "method_types", "Average answer confidence probability (by answering method type)", "Answering method type",
      "No answered sentences recorded yet.", "#52c41a");
}

std::string build_confidence_by_database_method_type_chart_html(const DateBound& start_date,
                                                                const DateBound& end_date) {
  // The last argument is the pixel height given to each database; the chart by method below uses
  // 110 instead of 90.
  return general_cross_table_chart(aggregate_confidence_by_database_method_type(_confidence_df(start_date, end_date)),
                                   Series::MethodTypes,
                                   "Average answer confidence probability (by database × method type)", 90);
}

std::string build_confidence_by_database_method_chart_html(const DateBound& start_date, const DateBound& end_date) {
  return general_cross_table_chart(aggregate_confidence_by_database_method(_confidence_df(start_date, end_date)),
                                   Series::Methods,
                                   "Average answer confidence probability (by database × answering method)", 110);
}

// Does not go through general_cross_table_chart: it has its own colours, layout and template, and
// it prints the values beside the bars.
std::string build_plans_confidence_by_database_method_type_chart_html(const DateBound& start_date,
                                                                      const DateBound& end_date) {
  const Json aggregated =
      aggregate_confidence_by_database_method_type(_confidence_df(start_date, end_date, _PLAN_MANAGER_METHODS()));
  const auto databases = texts_of(aggregated["databases"]);
  if (databases.empty()) return empty_state_fragment(_("No answered sentences recorded yet."));
  const auto names = texts_of(aggregated["method_types"]);
  plotly::Figure figure;
  for (std::size_t j = 0; j < names.size(); ++j) {
    // Held in a variable because it is used twice, for the bar lengths and for their labels.
    const Json values = column_of(aggregated["confidence_matrix"], j);
    plotly::Trace bar(plotly::TraceType::Bar);
    bar.y(Json(databases)).x(values).orientation("h").name(names[j]).marker_color(plan_manager_type_colour(names[j]));
    // A database without a value for this type has 0 in the column, so it shows neither a bar nor
    // a label.
    bar.text(value_labels(values.get<std::vector<double>>())).textposition("outside");
    figure.add_trace(std::move(bar));
  }
  // This layout does not use value_axis or category_axis: the value range is left to Plotly, and
  // the first database stands at the bottom. The height is at least 300, so 2 databases (280) get
  // 300 and 4 get 440.
  figure.update_layout(
      {{"barmode", "group"},
       {"title", {{"text", _("Average answer confidence probability (by DB × method type)")}}},
       {"xaxis", {{"title", {{"text", _("Confidence")}}}, {"tickformat", ".0%"}}},
       {"yaxis", {{"title", {{"text", _("Database")}}}}},
       {"height", std::max(300, 80 * static_cast<int>(databases.size()) + 120)},
       {"margin", {{"l", 10}, {"r", 10}, {"t", 50}, {"b", 40}}},
       {"legend", {{"orientation", "h"}, {"yanchor", "bottom"}, {"y", 1.02}, {"xanchor", "right"}, {"x", 1}}},
       {"template", plotly_default_template()}});
  // The library's own display defaults (mode bar, resizing).
  return chart_fragment(figure, Json::object());
}

}  // namespace zembrota::confidence_ledger
