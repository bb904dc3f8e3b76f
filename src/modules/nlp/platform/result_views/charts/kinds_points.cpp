// The grid kinds that plot measures against each other, one point per
// category: bubble (sized by a third measure) and scatter.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/charts/chart_state.h"

namespace zembrota::result_views::chart_detail {

namespace {

using plotly::Json;
using plotly::Trace;
using plotly::TraceType;

// Both kinds filter the pivot, take their measures by position, add scatter traces to one cell of
// the shared grid, title that cell's axes with the measure names and end in finish_grid_kind.
// Bubble makes a trace per category, so each has its own size, hover text and legend entry, while
// scatter puts all categories into a single trace. Values are read after the filter, so points and
// labels come from the same rows.
double number_or_nan(const Value& v) { return is_missing(v) || !v.is_number() ? std::nan("") : v.number(); }

}  // namespace

void draw_bubble(ChartState& s) {
  ChartPivot p = s.pivot();
  if (p.numeric_columns.empty()) return;
  // Measures 0, 1 and 2 give x, y and size. The dereferences rely on the list not being empty, so
  // the check above must stay first.
  const std::string x_name = *resolve_numeric_col(p.numeric_columns, 0);
  const std::string y_name = *resolve_numeric_col(p.numeric_columns, 1);
  const std::string size_name = *resolve_numeric_col(p.numeric_columns, 2);
  apply_zero_row_filter(s, p, p.numeric_columns);

  // A reference into the pivot, so it is taken only once the filter has finished with it.
  const auto& sizes = p.pivot.column(size_name);
  double abs_max = 0;
  bool any = false;
  for (const Value& v : sizes) {
    const double a = std::fabs(number_or_nan(v));
    // A NaN taken as the first value would stay the maximum through every later comparison and
    // spoil the scale.
    if (std::isnan(a)) continue;
    abs_max = any ? std::max(abs_max, a) : a;
    any = true;
  }
  // The largest absolute size becomes a marker of 100: sizes 20, -50 and 10 give a scale of 2 and
  // markers of 40, 100 and 20. If all are zero or missing, the fixed scale avoids a division by
  // zero.
  const double scale = abs_max != 0 ? 100.0 / abs_max : 100.0;
  const std::string group_title = x_name + " / " + y_name + " / " + size_name;
  const plotly::Cell cell = s.grid_cell();
  const auto& labels = p.pivot.index();
  for (std::size_t r = 0; r < labels.size(); ++r) {
    const Value& size = sizes[r];
    const std::string label = label_text(labels[r]);
    Trace t(TraceType::Scatter);
    // Each trace holds one point, so its coordinates are arrays of one element. The hover text
    // carries the size as written in the pivot, since the marker only knows the scaled absolute
    // value.
    t.x(Json::array({plotly::cell_json(p.pivot.column(x_name)[r])}))
        .y(Json::array({plotly::cell_json(p.pivot.column(y_name)[r])}))
        .name(label)
        .text(label)
        .legendgroup("bubble_measures")
        .legendgrouptitle_text(group_title)
        .marker_size(plotly::numbers_json({std::fabs(number_or_nan(size)) * scale}))
        .hovertemplate("%{fullData.name}<br>" + x_name + ": %{x}<br>" + y_name + ": %{y}<br>" + size_name + ": " +
                       compat::py_str(size) + "<extra></extra>")
        // Markers with their labels, no lines; only the bubbles take it.
        .mode("markers+text");
    s.grid.add_trace(std::move(t), cell);
  }
  s.grid.update_xaxis(cell, {{"title", {{"text", x_name}}}});
  s.grid.update_yaxis(cell, {{"title", {{"text", y_name}}}});
  // The caption sits under the bubbles' own cell.
  Json caption = Json::object();
  // With a domain reference, positions are fractions of the cell's plot area: x = 0 is its left
  // edge, and y = -0.3 lies 30 percent of its height below the bottom.
  caption["xref"] = s.grid.x_axis_id(cell) + " domain";
  caption["yref"] = s.grid.y_axis_id(cell) + " domain";
  caption["x"] = 0;
  caption["y"] = -0.3;
  caption["showarrow"] = false;
  caption["text"] = hostkit::_("Bubble size is based on:") + " " + size_name;
  s.grid.add_annotation(std::move(caption));
  s.finish_grid_kind(p.pivot.rows());
}

void draw_scatter(ChartState& s) {
  ChartPivot p = s.pivot();
  if (!p.numeric_columns.empty()) {
    const std::string x_name = *resolve_numeric_col(p.numeric_columns, 0);
    const std::string y_name = *resolve_numeric_col(p.numeric_columns, 1);
    apply_zero_row_filter(s, p, p.numeric_columns);
    const plotly::Cell cell = s.grid_cell();
    Json texts = Json::array();
    for (const Value& label : p.pivot.index()) texts.push_back(label_text(label));
    // In markers mode the texts are not drawn beside the points and appear only on hover.
    Trace t(TraceType::Scatter);
    t.x(plotly::cells_json(p.pivot.column(x_name)))
        .y(plotly::cells_json(p.pivot.column(y_name)))
        .text(std::move(texts))
        .mode("markers")
        .name(x_name + " vs " + y_name);
    s.grid.add_trace(std::move(t), cell);
    s.grid.update_xaxis(cell, {{"title", {{"text", x_name}}}});
    s.grid.update_yaxis(cell, {{"title", {{"text", y_name}}}});
  }
  // Runs even without measures, whereas draw_bubble returns before reaching this call.
  s.finish_grid_kind(p.pivot.rows());
}

}  // namespace zembrota::result_views::chart_detail
