// The three charts of the Executions Usage & Savings report (by month, by
// plan, by answering method): two stacked panels, tokens above and their
// estimated money value below, each stacking the tokens saved per bucket and
// direction under the dotted line of the fully agentic baseline, so the gap
// up to the line is what was used. HTML fragments drawn with the host's
// plotly.js; texts in the request's locale.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/result_views/charts/figure.h"

namespace zembrota::usage_overview {

// The series with every value times its rate: the output rate for "_out"
// series and "baseline_output_total", the input rate for the others.
nlohmann::ordered_json _to_monetary_series(const nlohmann::ordered_json& series, double input_rate, double output_rate);

struct PanelOptions {
  int row = 1;
  bool show_legend = true;
  bool is_monetary = false;
  std::string orientation = "h";
  std::string currency_symbol = "$";
};
// One panel: per bucket the saved input and output bars, then the baseline
// line when some category's baseline is not 0.
void _add_execution_overview_traces(result_views::plotly::Figure& fig, const std::vector<std::string>& labels,
                                    const nlohmann::ordered_json& series, const PanelOptions& options);

struct OverviewFigureTexts {
  std::string title;
  std::string xaxis_title;  // titles the category axis of both panels
  std::string empty_message;
  std::string orientation = "h";
};
std::string _build_execution_overview_figure_html(const std::vector<std::string>& labels,
                                                  const nlohmann::ordered_json& token_series,
                                                  const nlohmann::ordered_json& monetary_series,
                                                  const OverviewFigureTexts& texts);

std::string build_execution_overview_chart_html(const std::optional<std::string>& start_date = std::nullopt,
                                                const std::optional<std::string>& end_date = std::nullopt);
std::string build_execution_overview_by_plan_chart_html(const std::optional<std::string>& start_date = std::nullopt,
                                                        const std::optional<std::string>& end_date = std::nullopt);
std::string build_execution_overview_by_method_chart_html(const std::optional<std::string>& start_date = std::nullopt,
                                                          const std::optional<std::string>& end_date = std::nullopt);

}  // namespace zembrota::usage_overview
