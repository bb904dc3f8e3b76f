// The kinds that build a figure of their own instead of taking a cell of the
// shared grid: pie, donut and box plot (a grid of their own, one cell per
// measure, at most six), 3d, heatmap, crosstab and radar (one plot).
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/charts/chart_state.h"
#include "modules/nlp/platform/result_views/grid.h"

namespace zembrota::result_views::chart_detail {

namespace {

using plotly::Json;
using plotly::Trace;
using plotly::TraceType;

// The kinds take their pivot from the chart state, run the zero-row filter on it, turn it into
// traces and append the finished figure to s.own; s.charts_rendered is the shared count of charts
// that were drawn. Pie, donut and box plot share measure_grid and measure_cell to place one
// measure per cell, while the others add their traces to a figure without a grid. The filter has
// to run before labels and values are read from the pivot, so that both describe the same rows.
// The box plot is the exception: it draws from the table's own rows and uses the pivot for its
// measure names and the count.
constexpr std::size_t kMostMeasuresPerFigure = 6;
constexpr int kOwnGridColumns = 2;

// Keeps the pivot's order and drops what lies past the limit: of eight measures the first six are
// drawn, of four all four. The min keeps the end iterator inside the vector for short lists.
std::vector<std::string> first_measures(const std::vector<std::string>& measures) {
  return {measures.begin(), measures.begin() + static_cast<std::ptrdiff_t>(std::min(measures.size(), kMostMeasuresPerFigure))};
}

// A grid of at most two columns with one cell of `type` per measure, titled
// with the measure names.
plotly::Figure measure_grid(const std::vector<std::string>& measures, plotly::CellType type) {
  // The list must not be empty: n = 0 would give zero rows and then divide by them, so callers
  // return before this. Rows are rounded up first and the columns then fitted to them: 1 measure
  // gives 1 x 1, 2 give 1 x 2, and 5 give 3 x 2 with the last cell left without a trace.
  const int n = static_cast<int>(measures.size());
  const int rows = static_cast<int>(std::ceil(static_cast<double>(n) / kOwnGridColumns));
  const int cols = static_cast<int>(std::ceil(static_cast<double>(n) / rows));
  return plotly::Figure::make_subplots({.rows = rows,
                                        .cols = cols,
                                        .specs = std::vector<std::vector<plotly::CellType>>(
                                            static_cast<std::size_t>(rows), std::vector<plotly::CellType>(cols, type)),
                                        .subplot_titles = measures});
}

// The ordinal counts from 0, but a Cell is 1-based. The cell chosen has to agree with the row
// order in which make_subplots hands out titles, or a measure would stand under another one's
// name.
plotly::Cell measure_cell(std::size_t ordinal, int cols) {
  auto [row, col] = pn_position_within_table_with_max_columns(static_cast<std::int64_t>(ordinal), cols);
  return {static_cast<int>(row), static_cast<int>(col)};
}

// Goes through JSON to reach the repr helper; the result is used only in log lines.
std::string list_text(const std::vector<std::string>& names) {
  return compat::py_repr(compat::from_json(nlohmann::ordered_json(names)));
}

enum class PieShape { Pie, Donut };

// Shared by pie and donut, which differ in the hole and in the log lines that only the pie writes.
// The first of these comes before the empty check, so a pivot without measures is logged too.
void draw_pies(ChartState& s, PieShape shape) {
  ChartPivot p = s.pivot();
  const std::vector<std::string> measures = first_measures(p.numeric_columns);
  if (shape == PieShape::Pie) hostkit::pn_log(1, {"pivot_df_numeric_columns_names", list_text(measures)});
  if (measures.empty()) return;
  // The filter gets only the measures that are drawn, so one beyond the limit of six is not passed
  // to it.
  apply_zero_row_filter(s, p, measures);
  plotly::Figure figure = measure_grid(measures, plotly::CellType::Domain);
  if (shape == PieShape::Pie)
    hostkit::pn_log(1, {"rows, cols for PIE subplot:", std::to_string(figure.rows()), std::to_string(figure.cols())});
  // One label list serves every pie, so a slice's position means the same category in each cell.
  const Json labels = plotly::cells_json(p.pivot.index());
  for (std::size_t k = 0; k < measures.size(); ++k) {
    Trace t(TraceType::Pie);
    t.labels(labels)
        .values(plotly::cells_json(p.pivot.column(measures[k])))
        .name(measures[k])
        .legendgroup(measures[k])
        .legendgrouptitle_text(measures[k]);
    // The hole is a fraction of the pie's radius, so 0.4 cuts out the inner 40 percent.
    if (shape == PieShape::Donut) t.hole(0.4);
    t.textinfo("label+percent").insidetextorientation("radial");
    figure.add_trace(std::move(t), measure_cell(k, figure.cols()));
  }
  s.own.push_back(std::move(figure));
  // The figure is stored even when the filter left no rows, but then it does not count as a
  // rendered chart.
  if (p.pivot.rows() > 0) ++s.charts_rendered;
}

// Two-way pivot cells as a matrix of reals, missing cells as 0.
Json cell_matrix(const Frame& pivot) {
  // The outer array follows the rows and the inner one the columns, as the heat map's z expects:
  // z[r][c] belongs to y[r] and x[c]. Present cells that are not numbers also become 0.
  Json z = Json::array();
  for (std::size_t r = 0; r < pivot.rows(); ++r) {
    Json row = Json::array();
    for (std::size_t c = 0; c < pivot.cols(); ++c) {
      const Value& v = pivot.column_at(c)[r];
      row.push_back(is_missing(v) || !v.is_number() ? 0.0 : v.number());
    }
    z.push_back(std::move(row));
  }
  return z;
}

// Walks the columns in the same order as cell_matrix, so label c names column c of the matrix.
Json column_labels(const Frame& pivot) {
  Json out = Json::array();
  for (std::size_t c = 0; c < pivot.cols(); ++c) out.push_back(pivot_column_label(pivot, c));
  return out;
}

// A heat map of the whole pivot: columns along x, rows along y.
void draw_pivot_heatmap(ChartState& s) {
  ChartPivot p = s.pivot();
  if (p.pivot.rows() == 0) return;
  apply_zero_row_filter(s, p, p.numeric_columns);
  Trace t(TraceType::Heatmap);
  t.x(column_labels(p.pivot)).y(plotly::cells_json(p.pivot.index())).z(cell_matrix(p.pivot)).colorscale("Blues");
  plotly::Figure figure;
  // The figure has no grid, so the trace goes in without a cell; passing one would throw.
  figure.add_trace(std::move(t));
  s.own.push_back(std::move(figure));
  ++s.charts_rendered;
}

}  // namespace

void draw_pie(ChartState& s) { draw_pies(s, PieShape::Pie); }
void draw_donut(ChartState& s) { draw_pies(s, PieShape::Donut); }

// Draws one box per measure and category value: two measures over three categories give six
// traces, three in each of two cells. The boxes need the single rows behind each category, which
// the aggregated pivot no longer holds, so they come from the table's frame.
void draw_boxplot(ChartState& s) {
  ChartPivot p = s.pivot();
  const std::vector<std::string> measures = first_measures(p.numeric_columns);
  hostkit::pn_log(1, {"pivot_df_numeric_columns_names", list_text(measures)});
  if (measures.empty()) return;
  // The filter only decides whether the kind counts: the boxes show every row.
  apply_zero_row_filter(s, p, measures);
  plotly::Figure figure = measure_grid(measures, plotly::CellType::Xy);
  hostkit::pn_log(1, {"rows, cols for BOXPLOT subplot:", std::to_string(figure.rows()), std::to_string(figure.cols())});
  const auto& axes = s.table.axes();
  const std::string category = s.table.resolve_axis_categorical_column(p.categorical_columns, axes.x_positions, axes.x_names);
  const Frame& df = s.table.frame();
  // Category and measure columns come from the same frame, so one row number addresses both.
  const auto& category_cells = df.column(category);
  // Rows of each category value, values in order of first appearance.
  std::vector<Value> distinct;
  // Runs parallel to distinct: rows_of[d] holds the row numbers whose category is distinct[d].
  std::vector<std::vector<std::size_t>> rows_of;
  // Texts key by themselves (the usual category), other values by their repr.
  std::unordered_map<std::string, std::size_t> slot;
  for (std::size_t r = 0; r < category_cells.size(); ++r) {
    if (is_missing(category_cells[r])) continue;
    const Value& v = category_cells[r];
    // The prefix keeps a text apart from another value that prints the same: the text 1 gets the
    // key t1, the number 1 gets r1.
    const std::string key = v.is_text() ? "t" + v.as_text() : "r" + compat::py_repr(v);
    // The size before the push is the index the new value is about to get. For a key already
    // known, try_emplace changes nothing and returns the existing slot.
    auto [it, fresh] = slot.try_emplace(key, distinct.size());
    if (fresh) {
      distinct.push_back(category_cells[r]);
      rows_of.emplace_back();
    }
    rows_of[it->second].push_back(r);
  }
  for (std::size_t k = 0; k < measures.size(); ++k) {
    const plotly::Cell cell = measure_cell(k, figure.cols());
    const auto& measure_cells = df.column(measures[k]);
    for (std::size_t d = 0; d < distinct.size(); ++d) {
      // The category is repeated for every value, because the box trace pairs x and y by position.
      // A missing measure stays in as null, which keeps the two arrays equally long.
      Json x = Json::array(), y = Json::array();
      for (std::size_t r : rows_of[d]) {
        x.push_back(plotly::cell_json(category_cells[r]));
        y.push_back(plotly::cell_json(measure_cells[r]));
      }
      Trace t(TraceType::Box);
      t.y(std::move(y))
          .x(std::move(x))
          .name(measures[k] + " " + label_text(distinct[d]))
          .legendgroup(measures[k])
          .legendgrouptitle_text(measures[k])
          .boxpoints("all")
          .jitter(0.3)
          .pointpos(-1.8);
      // All boxes of one measure share its cell and its legend group.
      figure.add_trace(std::move(t), cell);
    }
  }
  s.own.push_back(std::move(figure));
  // Counted by the rows left in the filtered pivot, not by the rows the boxes show.
  if (p.pivot.rows() > 0) ++s.charts_rendered;
}

void draw_3d(ChartState& s) {
  ChartPivot p = s.pivot();
  if (p.numeric_columns.empty()) return;
  apply_zero_row_filter(s, p, p.numeric_columns);
  if (p.pivot.rows() == 0) return;
  // One marker per present cell: (row label, column label, cell).
  Json x = Json::array(), y = Json::array(), z = Json::array();
  // The three arrays grow together, so entry i of each describes marker i. A pivot of 2 rows and 3
  // columns with one missing cell gives 5 markers.
  for (std::size_t c = 0; c < p.pivot.cols(); ++c) {
    const std::string label = pivot_column_label(p.pivot, c);
    for (std::size_t r = 0; r < p.pivot.rows(); ++r) {
      const Value& v = p.pivot.column_at(c)[r];
      if (is_missing(v)) continue;
      x.push_back(plotly::cell_json(p.pivot.index()[r]));
      y.push_back(label);
      z.push_back(plotly::cell_json(v));
    }
  }
  Trace t(TraceType::Scatter3d);
  t.x(std::move(x)).y(std::move(y)).z(std::move(z)).mode("markers");
  plotly::Figure figure;
  figure.add_trace(std::move(t));
  s.own.push_back(std::move(figure));
  ++s.charts_rendered;
}

void draw_heatmap(ChartState& s) { draw_pivot_heatmap(s); }
void draw_crosstab(ChartState& s) { draw_pivot_heatmap(s); }

// Draws one closed shape per pivot row, with a spoke for each measure. The early return also
// protects the modulo below from a zero divisor. With measures a and b, the third spoke is
// spokes[2 % 2], so the list becomes a, b, a; a single measure gives a, a, a.
void draw_radar(ChartState& s) {
  ChartPivot p = s.pivot();
  if (p.numeric_columns.empty()) return;
  // A polygon needs three spokes: the measures repeat in turn up to three.
  std::vector<std::string> spokes = p.numeric_columns;
  while (spokes.size() < 3) spokes.push_back(spokes[spokes.size() % p.numeric_columns.size()]);
  apply_zero_row_filter(s, p, p.numeric_columns);
  plotly::Figure figure;
  Json theta = Json::array();
  for (const auto& spoke : spokes) theta.push_back(spoke);
  for (std::size_t r = 0; r < p.pivot.rows(); ++r) {
    std::vector<double> radii;
    for (const auto& spoke : spokes) {
      // The lookup is by name, so a repeated spoke reads the same column again and radii stays as
      // long as theta. Missing or non-numeric cells become NaN here and null in the JSON.
      const Value& v = p.pivot.column(spoke)[r];
      radii.push_back(is_missing(v) || !v.is_number() ? std::nan("") : v.number());
    }
    Trace t(TraceType::Scatterpolar);
    t.r(plotly::numbers_json(radii)).theta(theta).fill("toself").name(label_text(p.pivot.index()[r]));
    figure.add_trace(std::move(t));
  }
  // The legend is requested explicitly because plotly.js hides it by default when a figure has a
  // single trace, and the row's name would then not be shown.
  figure.update_layout({{"polar", {{"radialaxis", {{"visible", true}}}}}, {"showlegend", true}});
  s.own.push_back(std::move(figure));
  if (p.pivot.rows() > 0) ++s.charts_rendered;
}

}  // namespace zembrota::result_views::chart_detail
