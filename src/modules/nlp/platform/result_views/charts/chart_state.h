// The state one chart request shares with its kind blocks: the working table,
// the shared grid and its cell counter, the figures of the own-figure kinds
// and the count of kinds that drew. Internal to the chart sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/nlp/platform/result_views/charts/chart_table.h"
#include "modules/nlp/platform/result_views/charts/charts.h"
#include "modules/nlp/platform/result_views/charts/figure.h"

namespace zembrota::result_views::chart_detail {

struct ChartState {
  ChartState(const Frame& df, const ChartRequestOptions& options);

  const ChartRequestOptions& options;
  ChartTable table;
  plotly::Figure grid;
  int subplots_rows = 1;
  int subplots_cols = 1;
  std::vector<plotly::Figure> own;
  // Ordinal of the grid cell the next grid kind takes.
  std::int64_t my_chart_sequence = 0;
  int charts_rendered = 0;
  // A grid kind drew a pivot with rows: the grid is shown.
  bool grid_drew = false;
  // The kind word being drawn and its position among the request's words
  // (the entry of the axis lists that the two-way pivot reads).
  std::string chart_type;
  std::size_t kind_ordinal = 0;

  ChartPivot pivot(bool prioritize_date_or_period_columns = false);
  // The grid cell of the current grid kind.
  plotly::Cell grid_cell() const;
  // A grid kind done: counted when its pivot had rows; its cell used up.
  void finish_grid_kind(std::size_t pivot_rows);
};

// Rows of `pivot` with at least one of `measures` not equal to 0 (a missing
// cell counts as not 0), in order.
Frame without_zero_rows(const Frame& pivot, const std::vector<std::string>& measures);
// The zero-row filter as the request asks for it.
void apply_zero_row_filter(const ChartState& state, ChartPivot& p, const std::vector<std::string>& measures);

std::vector<std::string> labels_of(const Frame& pivot, const std::vector<std::string>& columns);
// Text of a label (category value) as a legend or a name shows it.
std::string label_text(const Value& v);

// Grid kinds.
void draw_bar(ChartState& s);
void draw_stacked(ChartState& s);
void draw_line(ChartState& s);
void draw_area(ChartState& s);
void draw_bar_horizontal(ChartState& s);
void draw_stacked_horizontal(ChartState& s);
void draw_area_horizontal(ChartState& s);
void draw_bubble(ChartState& s);
void draw_scatter(ChartState& s);
void draw_seasonal(ChartState& s);
void draw_trend(ChartState& s);
void draw_histogram(ChartState& s);
void draw_waterfall(ChartState& s);
void draw_combo(ChartState& s);
// Own-figure kinds.
void draw_pie(ChartState& s);
void draw_donut(ChartState& s);
void draw_boxplot(ChartState& s);
void draw_3d(ChartState& s);
void draw_heatmap(ChartState& s);
void draw_crosstab(ChartState& s);
void draw_radar(ChartState& s);

}  // namespace zembrota::result_views::chart_detail
