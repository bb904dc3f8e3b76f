// The grid kinds that draw measures over the x categories: bar, stacked,
// line, area and their horizontal forms, histogram, waterfall and combo.
#include <algorithm>
#include <string>
#include <vector>

#include "modules/nlp/platform/result_views/charts/chart_state.h"

namespace zembrota::result_views::chart_detail {

namespace {

using plotly::Json;
using plotly::Trace;
using plotly::TraceType;

enum class Orientation { Vertical, Horizontal };

struct MeasureTraceKind {
  TraceType type;
  Orientation orientation = Orientation::Vertical;
  std::string fill = {};
  bool stack = false;
  // Line: the counters move only when the pivot had measures.
  bool counts_only_with_measures = false;
};

// Categories that are numbers (years, numbered codes) name the bars or
// points one by one: on a numeric axis they would read as a scale, with
// ticks between them and thousands separators.
bool categories_are_numbers(const Frame& pivot) {
  const auto& index = pivot.index();
  return !index.empty() && std::all_of(index.begin(), index.end(), [](const Value& v) { return v.is_number(); });
}

// One trace per measure of the pivot, all in the kind's grid cell.
void draw_measure_traces(ChartState& s, const MeasureTraceKind& kind) {
  ChartPivot p = s.pivot();
  const bool has_measures = !p.numeric_columns.empty();
  if (has_measures) {
    apply_zero_row_filter(s, p, p.numeric_columns);
    const plotly::Cell cell = s.grid_cell();
    const Json categories = plotly::cells_json(p.pivot.index());
    for (const auto& measure : p.numeric_columns) {
      const Json values = plotly::cells_json(p.pivot.column(measure));
      Trace t(kind.type);
      if (kind.orientation == Orientation::Vertical) {
        t.x(categories).y(values);
      } else {
        t.x(values).y(categories);
        if (kind.type == TraceType::Bar) t.orientation("h");
      }
      t.name(measure);
      if (!kind.fill.empty()) t.fill(kind.fill);
      s.grid.add_trace(std::move(t), cell);
    }
    if (categories_are_numbers(p.pivot)) {
      const Json category_axis = {{"type", "category"}};
      if (kind.orientation == Orientation::Vertical) s.grid.update_xaxis(cell, category_axis);
      else s.grid.update_yaxis(cell, category_axis);
    }
  }
  // The bar mode belongs to the whole grid: every bar cell stacks.
  if (kind.stack) s.grid.update_layout({{"barmode", "stack"}});
  if (kind.counts_only_with_measures && !has_measures) return;
  s.finish_grid_kind(p.pivot.rows());
}

}  // namespace

void draw_bar(ChartState& s) { draw_measure_traces(s, {.type = TraceType::Bar}); }
void draw_stacked(ChartState& s) { draw_measure_traces(s, {.type = TraceType::Bar, .stack = true}); }
void draw_line(ChartState& s) {
  draw_measure_traces(s, {.type = TraceType::Scatter, .counts_only_with_measures = true});
}
void draw_area(ChartState& s) { draw_measure_traces(s, {.type = TraceType::Scatter, .fill = "tozeroy"}); }
void draw_bar_horizontal(ChartState& s) {
  draw_measure_traces(s, {.type = TraceType::Bar, .orientation = Orientation::Horizontal});
}
void draw_stacked_horizontal(ChartState& s) {
  draw_measure_traces(s, {.type = TraceType::Bar, .orientation = Orientation::Horizontal, .stack = true});
}
void draw_area_horizontal(ChartState& s) {
  draw_measure_traces(s, {.type = TraceType::Scatter, .orientation = Orientation::Horizontal, .fill = "tozerox"});
}

void draw_histogram(ChartState& s) {
  ChartPivot p = s.pivot();
  if (!p.numeric_columns.empty()) {
    const plotly::Cell cell = s.grid_cell();
    // Every row of the table is counted, not the aggregated pivot.
    for (const auto& measure : p.numeric_columns) {
      Trace t(TraceType::Histogram);
      t.x(plotly::cells_json(s.table.frame().column(measure))).name(measure);
      s.grid.add_trace(std::move(t), cell);
    }
    if (s.table.frame().rows() > 0) {
      ++s.charts_rendered;
      s.grid_drew = true;
    }
  }
  ++s.my_chart_sequence;
}

void draw_waterfall(ChartState& s) {
  ChartPivot p = s.pivot();
  if (auto measure = resolve_numeric_col(p.numeric_columns, 0)) {
    apply_zero_row_filter(s, p, p.numeric_columns);
    Trace t(TraceType::Waterfall);
    t.x(plotly::cells_json(p.pivot.index()))
        .y(plotly::cells_json(p.pivot.column(*measure)))
        .measure(std::vector<std::string>(p.pivot.rows(), "relative"))
        .name(*measure)
        .connector_line_color("rgba(128,128,128,0.4)");
    s.grid.add_trace(std::move(t), s.grid_cell());
  }
  s.finish_grid_kind(p.pivot.rows());
}

void draw_combo(ChartState& s) {
  ChartPivot p = s.pivot();
  if (auto primary = resolve_numeric_col(p.numeric_columns, 0)) {
    const std::string secondary = *resolve_numeric_col(p.numeric_columns, 1);
    apply_zero_row_filter(s, p, p.numeric_columns);
    const plotly::Cell cell = s.grid_cell();
    const Json categories = plotly::cells_json(p.pivot.index());
    Trace bars(TraceType::Bar);
    bars.x(categories).y(plotly::cells_json(p.pivot.column(*primary))).name(*primary);
    s.grid.add_trace(std::move(bars), cell);
    Trace line(TraceType::Scatter);
    line.x(categories).y(plotly::cells_json(p.pivot.column(secondary))).name(secondary).mode("lines+markers");
    s.grid.add_trace(std::move(line), cell);
  }
  s.finish_grid_kind(p.pivot.rows());
}

}  // namespace zembrota::result_views::chart_detail
