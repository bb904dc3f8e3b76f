// Charts of result tables: a chart request draws a result table in any of 21
// chart kinds, several per request, and returns the sanitised chart HTML for
// an answer card.
//
// Kind words are matched by case-sensitive substring tests, in one fixed
// order, each test on its own: "bar", "stacked", "line", "bubble",
// "seasonal", "trend", "pie", "boxplot", "3d", "area", "donut",
// "bar-horizontal", "stacked-horizontal", "area-horizontal", "scatter",
// "histogram", "waterfall", "heatmap", "crosstab", "radar", "combo" ("bar",
// "stacked" and "area" skip words holding "horizontal"; "scatter" skips words
// holding "bubble").
//
// Most kinds draw into one cell each of a shared grid of subplots; pie,
// donut, box plot, 3d, heatmap, crosstab and radar build a figure of their
// own and take no grid cell, so every kind of a request shows whole. The
// request works on a copy of the caller's table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/view.h"
#include "modules/nlp/platform/frame.h"
#include "modules/nlp/platform/result_views/charts/chart_table.h"
#include "modules/nlp/platform/result_views/charts/figure.h"

namespace zembrota::result_views {

struct ChartRequestOptions {
  // The kind words, one chart each; empty draws a bar chart.
  std::vector<std::string> chart_types = {"bar"};
  // Wrap the chart in a collapsible details section and the embeddable block.
  bool plot_the_chart = true;
  // Whether that details section starts open.
  bool shown_by_default = true;
  // Column positions (0-based) and names of the x (row) and z (series)
  // categories, one entry per chart kind; a name wins over a position.
  std::vector<long long> categorical_column_for_x_axis = {0};
  std::vector<long long> categorical_column_for_z_axis = {1};
  std::vector<std::optional<std::string>> categorical_column_for_x_axis_name = {std::nullopt};
  std::vector<std::optional<std::string>> categorical_column_for_z_axis_name = {std::nullopt};
  // Most cells in one row of the shared grid; must be positive.
  long long max_subplot_columns = 2;
  // Drop pivot rows whose measures are all 0.
  bool remove_rows_having_all_numeric_columns_zero = false;
  // Accepted, not shown.
  std::string plot_chart_name = {};
  std::string plot_chart_title = {};
};

// The chart HTML of `df_to_plot` (sanitised): the embeddable block of every
// figure drawn (the shared grid when one of its kinds drew, then the own
// figures in kind order), or the kinds followed by the translated "There are
// not enough columns or rows to show this Chart." when nothing drew, or the
// empty text when a kind word is "dash". With `plot_the_chart` the opening
// and closing of the details section are written through `self.w` (when
// the view has a writer). Throws std::invalid_argument for a
// `max_subplot_columns` below 1.
std::string pn_plot_chart_from_DataFrame(const hostkit::View& self, const Frame& df_to_plot,
                                         const ChartRequestOptions& options = {});

// ---- the parts of a request, for the callers that need the figures

struct ChartFigures {
  // The kind words as the request used them ("bar" for none).
  std::vector<std::string> chart_types;
  // The shared grid, when one of its kinds drew a pivot with rows.
  std::optional<plotly::Figure> grid;
  // Figures of the own-figure kinds, in the order they ran.
  std::vector<plotly::Figure> own;
  // Kinds that drew a pivot with rows.
  int charts_rendered = 0;
  // A "dash" entry: nothing is drawn.
  bool dash = false;
};

// Draws every kind of the request (no finishing, no HTML).
ChartFigures draw_chart_figures(const Frame& df_to_plot, const ChartRequestOptions& options = {});

// The common look of a finished chart: transparent backgrounds, faint grid
// lines, the legend (vertical at the right when a trace has a legend group
// title, else horizontal above), every trace in the legend, and hover
// templates for box, bar, scatter and pie traces that have none.
void finish_chart_figure(plotly::Figure& figure);

}  // namespace zembrota::result_views
