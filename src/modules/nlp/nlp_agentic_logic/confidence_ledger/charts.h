// The charts of the confidence report: horizontal bar charts of the report
// data, each an HTML fragment that draws itself with the plotly.js library the
// host serves (never a CDN), or a one-line message when there is nothing to
// draw. Fixed texts are translated in the request's locale.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/platform/result_views/charts/report_chart.h"

namespace zembrota::confidence_ledger {

// `<div style="padding:24px;color:var(--pn-text-tertiary,#6b7280);">` + message + `</div>`.
using result_views::report_chart::empty_state_fragment;

struct BarChartTexts {
  std::string title;
  std::string xaxis_title;  // titles the category (vertical) axis
  std::string empty_message;
  std::string bar_color = "#1677ff";
};
// One bar per label (the first at the top), value labels as percentages.
std::string _build_confidence_bar_chart_html(const std::vector<std::string>& labels,
                                             const std::vector<double>& confidence_series, const BarChartTexts& texts);

using DateBound = std::optional<std::string>;
std::string build_confidence_by_month_chart_html(const DateBound& start_date = {}, const DateBound& end_date = {});
std::string build_confidence_by_method_type_chart_html(const DateBound& start_date = {}, const DateBound& end_date = {});
std::string build_confidence_by_plan_chart_html(const DateBound& start_date = {}, const DateBound& end_date = {});
std::string build_confidence_by_database_chart_html(const DateBound& start_date = {}, const DateBound& end_date = {});
std::string build_plans_confidence_by_method_type_chart_html(const DateBound& start_date = {},
                                                             const DateBound& end_date = {});
std::string build_confidence_by_database_method_type_chart_html(const DateBound& start_date = {},
                                                                const DateBound& end_date = {});
std::string build_confidence_by_database_method_chart_html(const DateBound& start_date = {},
                                                           const DateBound& end_date = {});
std::string build_plans_confidence_by_database_method_type_chart_html(const DateBound& start_date = {},
                                                                      const DateBound& end_date = {});

}  // namespace zembrota::confidence_ledger
