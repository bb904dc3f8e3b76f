// Seasonality and trend: each measure as a line over the x categories
// (dates and periods preferred), with the components of its additive
// decomposition and dashed lines between four divisions of P categories, P
// being a quarter of the categories and the decomposition period.
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/result_views/charts/chart_state.h"
#include "modules/nlp/platform/result_views/charts/decomposition.h"

namespace zembrota::result_views::chart_detail {

namespace {

using plotly::Json;
using plotly::Trace;
using plotly::TraceType;

constexpr std::size_t kSeasonalDivisions = 4;

enum class Components { SeasonalAndTrend, TrendOnly };

std::vector<double> numbers_of(const std::vector<Value>& cells) {
  std::vector<double> out;
  out.reserve(cells.size());
  for (const Value& v : cells) out.push_back(is_missing(v) || !v.is_number() ? std::nan("") : v.number());
  return out;
}

Trace component_trace(const Json& x, const std::vector<double>& y, std::string name, const std::string& color) {
  Trace t(TraceType::Scatter);
  t.x(x).y(plotly::numbers_json(y)).name(std::move(name)).line({.color = color, .width = 1.5, .dash = "dot"});
  return t;
}

void draw_decomposed(ChartState& s, Components components) {
  ChartPivot p = s.pivot(true);
  if (p.numeric_columns.empty()) return;
  apply_zero_row_filter(s, p, p.numeric_columns);
  const plotly::Cell cell = s.grid_cell();
  const std::size_t n = p.pivot.rows();
  // An empty pivot (every row filtered out) has no line to decompose.
  if (n > 0) {
    const Json x = plotly::cells_json(p.pivot.index());
    const std::size_t period = n / kSeasonalDivisions;
    for (const auto& measure : p.numeric_columns) {
      Trace line(TraceType::Scatter);
      line.x(x).y(plotly::cells_json(p.pivot.column(measure))).name(measure);
      s.grid.add_trace(std::move(line), cell);
      try {
        const SeasonalDecomposition d = seasonal_decompose_additive(numbers_of(p.pivot.column(measure)), period);
        if (components == Components::SeasonalAndTrend) {
          s.grid.add_trace(component_trace(x, d.seasonal, measure + " " + hostkit::_("seasonal"), "yellow"), cell);
          s.grid.add_trace(component_trace(x, d.trend, measure + " " + hostkit::_("trend"), "cyan"), cell);
        } else {
          s.grid.add_trace(component_trace(x, d.trend, measure + " trend", "cyan"), cell);
        }
      } catch (const std::exception&) {
        hostkit::pn_log(1, components == Components::SeasonalAndTrend
                               ? "An exception has occurred while seasonal_decomposed_values = seasonal_decompose() in seasonal."
                               : "An exception has occurred while seasonal_decomposed_values = seasonal_decompose() in trend.");
      }
      // The categories stand in ascending order: the cell shows them all, and
      // the division lines fall on category ordinals.
      s.grid.update_xaxis(cell, {{"type", "category"}, {"range", {0, static_cast<double>(n - 1)}}});
      if (period == 0) continue;  // fewer than four categories: no divisions to mark
      for (std::size_t division = 1; division < kSeasonalDivisions; ++division)
        s.grid.add_vline(static_cast<double>(division * period), cell,
                         {.color = "#D3D3D3", .width = 2, .dash = "dash"});
    }
  }
  s.finish_grid_kind(n);
}

}  // namespace

void draw_seasonal(ChartState& s) { draw_decomposed(s, Components::SeasonalAndTrend); }
void draw_trend(ChartState& s) { draw_decomposed(s, Components::TrendOnly); }

}  // namespace zembrota::result_views::chart_detail
