// The two charts of the Deterministic Savings report, by month and by plan:
// four stacked bars of the tokens saved (full deterministic and agentic
// planner, input and output) and, when there is one, the dotted line of what
// fully agentic runs would have spent. HTML fragments drawn with the host's
// plotly.js; fixed texts translated in the request's locale.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zembrota::plan_ledger {

struct SavingsFigureTexts {
  std::string title;
  std::string xaxis_title;  // titles the category axis
  std::string empty_message;
  std::string orientation = "h";  // "h": horizontal bars; anything else vertical
};

// The figure of `labels` and the five series of a savings aggregation; only
// the empty-state message when there is no label.
std::string _build_savings_figure_html(const std::vector<std::string>& labels, const nlohmann::ordered_json& series,
                                       const SavingsFigureTexts& texts);

std::string build_savings_chart_html(const std::optional<std::string>& start_date = std::nullopt,
                                     const std::optional<std::string>& end_date = std::nullopt);
std::string build_savings_by_plan_chart_html(const std::optional<std::string>& start_date = std::nullopt,
                                             const std::optional<std::string>& end_date = std::nullopt);

}  // namespace zembrota::plan_ledger
