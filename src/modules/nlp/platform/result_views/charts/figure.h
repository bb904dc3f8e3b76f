// Plotly figures built in C++: a small typed model whose written form is the
// figure JSON that the plotly.js browser library draws ({"data": [...],
// "layout": {...}}). Traces are made with typed setters, never from pasted
// text; a figure may be a grid of subplot cells laid out the way the chart
// library's own subplot helper lays them out (cell domains, axis names,
// shared axes, cell titles), and traces, axis settings and vertical lines are
// addressed to one cell.
//
// Only what the chart kinds use is modelled; every attribute keeps the name of
// the published figure schema.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/value.h"

namespace zembrota::result_views::plotly {

using Json = nlohmann::ordered_json;
using Value = hostkit::Value;

enum class TraceType { Bar, Scatter, Pie, Box, Histogram, Heatmap, Scatter3d, Scatterpolar, Waterfall };

// The schema's trace type name: "bar", "scatter", "pie", ...
std::string_view trace_type_name(TraceType type);

// One cell as the figure JSON carries it: null for a missing cell (null, NaN),
// numbers as numbers, truth values as true/false, texts, dates and date-times
// as their text (YYYY-MM-DD[ HH:MM:SS]), which the library reads as dates.
Json cell_json(const Value& v);
Json cells_json(const std::vector<Value>& values);
// Reals; NaN becomes null.
Json numbers_json(const std::vector<double>& values);

struct LineStyle {
  std::string color;
  std::optional<double> width = std::nullopt;
  std::string dash = {};
};

class Trace {
 public:
  explicit Trace(TraceType type);

  TraceType type() const { return type_; }
  const Json& json() const { return data_; }

  Trace& x(Json values);
  Trace& y(Json values);
  Trace& z(Json values);
  Trace& name(std::string text);
  Trace& text(Json texts);
  Trace& mode(std::string mode);
  Trace& fill(std::string fill);
  Trace& orientation(std::string orientation);
  Trace& hovertemplate(std::string templ);
  Trace& legendgroup(std::string group);
  Trace& legendgrouptitle_text(std::string title);
  Trace& marker_size(Json sizes);
  Trace& marker_color(std::string color);
  Trace& marker_symbol(std::string symbol);
  Trace& textposition(std::string position);
  Trace& labels(Json labels);
  Trace& values(Json values);
  Trace& hole(double hole);
  Trace& textinfo(std::string info);
  Trace& insidetextorientation(std::string orientation);
  Trace& boxpoints(std::string points);
  Trace& jitter(double jitter);
  Trace& pointpos(double pos);
  Trace& colorscale(std::string scale);
  Trace& r(Json values);
  Trace& theta(Json values);
  Trace& measure(std::vector<std::string> measures);
  Trace& connector_line_color(std::string color);
  Trace& line(const LineStyle& style);
  Trace& showlegend(bool show);

  // Reads the finishing step relies on.
  std::optional<bool> showlegend() const;
  bool has_hovertemplate() const;
  // The legend group title's text, "" when none.
  std::string legendgrouptitle_text() const;
  // The trace's name, "" when none.
  std::string name() const;

 private:
  friend class Figure;
  TraceType type_;
  Json data_;
};

enum class CellType { Xy, Domain };

// 1-based grid cell.
struct Cell {
  int row = 1;
  int col = 1;
};

struct SubplotsOptions {
  int rows = 1;
  int cols = 1;
  // Rows of cell types; empty: every cell "xy".
  std::vector<std::vector<CellType>> specs = {};
  // Titles of the cells in row order; fewer titles leave the last cells untitled.
  std::vector<std::string> subplot_titles = {};
  // A column's x axes follow its bottom cell's; a row's y axes its first cell's.
  bool shared_xaxes = false;
  bool shared_yaxes = false;
  // The gap between two rows, as a fraction of the plotting height; none:
  // the library's default (three tenths shared out between the rows).
  std::optional<double> vertical_spacing = std::nullopt;
};

class Figure {
 public:
  // A figure without a grid: traces take no cell.
  Figure();
  // A grid of rows x cols cells; throws std::invalid_argument for a size
  // below 1 or specs of another shape.
  static Figure make_subplots(const SubplotsOptions& options);

  bool has_grid() const { return rows_ > 0; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // Adds the trace to `cell`, or without a cell. A cell outside the grid, a
  // cell given to a figure without a grid, or a cell of the other type
  // (an "xy" cell for a pie, a "domain" cell for a bar) throws std::out_of_range.
  void add_trace(Trace trace, std::optional<Cell> cell = std::nullopt);

  // Merges `patch` into the layout: mappings merge key by key, everything
  // else replaces.
  void update_layout(const Json& patch);
  // Merges `patch` into the x (or y) axis of an "xy" cell.
  void update_xaxis(Cell cell, const Json& patch);
  void update_yaxis(Cell cell, const Json& patch);
  // A vertical line at `x` across the cell's plot area.
  void add_vline(double x, Cell cell, const LineStyle& style);
  void add_annotation(Json annotation);

  // The axis ids of an "xy" cell ("x", "x2", ...; "y", "y2", ...).
  std::string x_axis_id(Cell cell) const;
  std::string y_axis_id(Cell cell) const;

  std::vector<Trace>& traces() { return traces_; }
  const std::vector<Trace>& traces() const { return traces_; }
  void for_each_trace(const std::function<void(Trace&)>& visit);
  const Json& layout() const { return layout_; }

  // {"data": [...], "layout": {...}}
  Json to_json() const;
  // The chart container and the inline script that draws the figure into it:
  //   <div id="ID" class="plotly-graph-div" style="height:100%; width:100%;"></div>
  //   <script type="text/javascript">if (document.getElementById("ID")) {Plotly.newPlot("ID", data, layout, config);}</script>
  // The JSON is written for a script element: "<", ">", "&", U+2028 and
  // U+2029 as \u escapes, so no value can end the script.
  std::string to_div(std::string_view div_id) const;
  // The same appended to `out`.
  void append_div(std::string& out, std::string_view div_id) const;

 private:
  struct CellInfo {
    CellType type = CellType::Xy;
    int axis_number = 0;  // xy cells: 1, 2, ...; domain cells: 0
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
  };
  const CellInfo& cell_info(Cell cell) const;
  static std::string axis_key(char letter, int number);

  int rows_ = 0;
  int cols_ = 0;
  std::vector<CellInfo> cells_;
  std::vector<Trace> traces_;
  Json layout_;
};

// A fresh random container id (UUID version 4 text).
std::string new_div_id();

// The config every chart is drawn with: it fits its container, its controls
// send nothing to another host (no share or edit-in-cloud control, no logo
// linking out; the PNG download stays), and its controls speak the language
// of the request.
Json chart_config();

}  // namespace zembrota::result_views::plotly
