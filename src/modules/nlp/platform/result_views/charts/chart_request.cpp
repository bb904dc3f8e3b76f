// The chart request: input cleaning, the shared grid, the chain of kind tests
// and the finishing of every figure into one embeddable, sanitised block.
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/cards/details.h"
#include "modules/nlp/platform/result_views/charts/chart_html.h"
#include "modules/nlp/platform/result_views/charts/chart_state.h"
#include "modules/nlp/platform/result_views/grid.h"
#include "modules/nlp/platform/result_views/headers.h"

namespace zembrota::result_views {

namespace chart_detail {

namespace {

ChartAxes axes_of(const ChartRequestOptions& o) {
  return {.x_positions = o.categorical_column_for_x_axis,
          .z_positions = o.categorical_column_for_z_axis,
          .x_names = o.categorical_column_for_x_axis_name,
          .z_names = o.categorical_column_for_z_axis_name};
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

using Draw = void (*)(ChartState&);

// The runs test gets the whole kind word, and draw works on the shared state of the request. With
// own_figure set, the kind draws outside the shared grid, which is what takes_grid_cell goes by.
struct KindBlock {
  bool (*runs)(std::string_view kind);
  Draw draw;
  bool own_figure;
};

// The kind tests, in their fixed order; each is made on its own.
const std::vector<KindBlock>& kind_chain() {
  // The tests look for a part of the word, which is why several exclude "horizontal":
  // "bar-horizontal" contains "bar" but fails the first test, so only draw_bar_horizontal runs for
  // it. In the same way "scatter" steps back when the word also contains "bubble". A new kind name
  // must be checked against the existing parts, since a match in an earlier entry does not stop
  // the later ones.
  static const std::vector<KindBlock> chain = {
      {[](std::string_view k) { return contains(k, "bar") && !contains(k, "horizontal"); }, draw_bar, false},
      {[](std::string_view k) { return contains(k, "stacked") && !contains(k, "horizontal"); }, draw_stacked, false},
      {[](std::string_view k) { return contains(k, "line"); }, draw_line, false},
      {[](std::string_view k) { return contains(k, "bubble"); }, draw_bubble, false},
      {[](std::string_view k) { return contains(k, "seasonal"); }, draw_seasonal, false},
      {[](std::string_view k) { return contains(k, "trend"); }, draw_trend, false},
      {[](std::string_view k) { return contains(k, "pie"); }, draw_pie, true},
      {[](std::string_view k) { return contains(k, "boxplot"); }, draw_boxplot, true},
      {[](std::string_view k) { return contains(k, "3d"); }, draw_3d, true},
      {[](std::string_view k) { return contains(k, "area") && !contains(k, "horizontal"); }, draw_area, false},
      {[](std::string_view k) { return contains(k, "donut"); }, draw_donut, true},
      {[](std::string_view k) { return contains(k, "bar-horizontal"); }, draw_bar_horizontal, false},
      {[](std::string_view k) { return contains(k, "stacked-horizontal"); }, draw_stacked_horizontal, false},
      {[](std::string_view k) { return contains(k, "area-horizontal"); }, draw_area_horizontal, false},
      {[](std::string_view k) { return contains(k, "scatter") && !contains(k, "bubble"); }, draw_scatter, false},
      {[](std::string_view k) { return contains(k, "histogram"); }, draw_histogram, false},
      {[](std::string_view k) { return contains(k, "waterfall"); }, draw_waterfall, false},
      {[](std::string_view k) { return contains(k, "heatmap"); }, draw_heatmap, true},
      {[](std::string_view k) { return contains(k, "crosstab"); }, draw_crosstab, true},
      {[](std::string_view k) { return contains(k, "radar"); }, draw_radar, true},
      {[](std::string_view k) { return contains(k, "combo"); }, draw_combo, false},
  };
  return chain;
}

// Words that only own-figure kinds draw take no cell of the shared grid;
// every other word does, also one that no kind understands.
bool takes_grid_cell(std::string_view kind) {
  // One matching grid block settles the answer at once. "pie" matches only its own-figure block,
  // so own becomes true and the result is false; a word without a match leaves own false and takes
  // a cell.
  bool own = false;
  for (const auto& block : kind_chain()) {
    if (!block.runs(kind)) continue;
    if (!block.own_figure) return true;
    own = true;
  }
  return !own;
}

std::string joined_kinds(const std::vector<std::string>& kinds) { return fmt::format("{}", fmt::join(kinds, " ")); }

// The kinds as a person reads them: each kind's name in the request's
// language (a word no kind knows stays as written).
std::string shown_kinds(const std::vector<std::string>& kinds) {
  // Translation works word by word, so it has to happen before the joining; the joined text would
  // not be found as one kind name.
  std::vector<std::string> names;
  for (const auto& kind : kinds) names.push_back(hostkit::_(kind));
  return joined_kinds(names);
}

}  // namespace

// The state keeps a reference to the options and the table a pointer to the frame, so both must
// outlive the state. Missing cells are filled here, before the first pivot is made.
ChartState::ChartState(const Frame& df, const ChartRequestOptions& o) : options(o), table(&df, axes_of(o)) {
  table.fill_missing_with_zero();
}

// Passes the word's position in the request along, so that a two-way kind reads the axis entries
// meant for it.
ChartPivot ChartState::pivot(bool prioritize_date_or_period_columns) {
  return table.obtain_pivot_table_for_chart(chart_type, kind_ordinal, prioritize_date_or_period_columns);
}

// Only reads the counter, so a kind may ask for its cell repeatedly until finish_grid_kind moves
// on.
plotly::Cell ChartState::grid_cell() const {
  auto [row, col] = pn_position_within_table_with_max_columns(my_chart_sequence, subplots_cols);
  return {static_cast<int>(row), static_cast<int>(col)};
}

// The counter moves on even for an empty pivot: that cell stays blank and the following kinds keep
// their places. Call it once per grid kind, after its traces have been placed.
void ChartState::finish_grid_kind(std::size_t pivot_rows) {
  if (pivot_rows > 0) {
    ++charts_rendered;
    grid_drew = true;
  }
  ++my_chart_sequence;
}

Frame without_zero_rows(const Frame& pivot, const std::vector<std::string>& measures) {
  std::vector<const std::vector<Value>*> columns;
  for (const auto& m : measures) columns.push_back(&pivot.column(m));
  // Rows start as dropped and one cell that is missing or not 0 keeps them. With two measures, (0,
  // 0) goes, while (0, 5) and (missing, 0) stay.
  std::vector<bool> keep(pivot.rows(), false);
  for (std::size_t r = 0; r < pivot.rows(); ++r)
    for (const auto* column : columns)
      if (is_missing((*column)[r]) || !((*column)[r] == Value(0))) {
        keep[r] = true;
        break;
      }
  return pivot.filter(keep);
}

// The test for empty measures matters: without a column to look at, without_zero_rows would find
// no reason to keep a row and would return an empty pivot.
void apply_zero_row_filter(const ChartState& state, ChartPivot& p, const std::vector<std::string>& measures) {
  if (state.options.remove_rows_having_all_numeric_columns_zero && !measures.empty())
    p.pivot = without_zero_rows(p.pivot, measures);
}

std::string label_text(const Value& v) { return compat::py_str(v); }

}  // namespace chart_detail

using chart_detail::ChartState;

// Draws the requested kinds without exporting them. An empty list of kinds means one bar chart,
// and out.chart_types holds the list really used, which the caller shows in its messages.
ChartFigures draw_chart_figures(const Frame& df_to_plot, const ChartRequestOptions& options) {
  ChartFigures out;
  out.chart_types = options.chart_types.empty() ? std::vector<std::string>{"bar"} : options.chart_types;
  for (const auto& kind : out.chart_types)
    if (kind == "dash") {
      // One "dash" among the words ends the whole request before the column limit is checked or a
      // figure is built, whatever the other words are.
      out.dash = true;
      return out;
    }
  if (options.max_subplot_columns < 1) throw std::invalid_argument("max_subplot_columns must be a positive number");

  ChartState s(df_to_plot, options);
  std::size_t grid_kinds = 0;
  for (const auto& kind : out.chart_types)
    if (chart_detail::takes_grid_cell(kind)) ++grid_kinds;
  // Counting at least one cell keeps subplots_rows above 0 when only own-figure kinds are
  // requested; it is the divisor for the columns below.
  const double n = static_cast<double>(std::max<std::size_t>(grid_kinds, 1));
  // Rows come first, then the columns are spread evenly over them, so the grid can be narrower
  // than the limit. With a limit of 3, five kinds give 2 rows and 3 columns, while four kinds give
  // 2 rows and 2 columns.
  s.subplots_rows = static_cast<int>(std::ceil(n / static_cast<double>(options.max_subplot_columns)));
  s.subplots_cols = static_cast<int>(std::ceil(n / s.subplots_rows));
  hostkit::pn_log(2, {"rows, cols for subplot:", std::to_string(s.subplots_rows), std::to_string(s.subplots_cols)});
  s.grid = plotly::Figure::make_subplots(
      {.rows = s.subplots_rows, .cols = s.subplots_cols, .shared_xaxes = true, .shared_yaxes = true});

  for (std::size_t k = 0; k < out.chart_types.size(); ++k) {
    s.chart_type = out.chart_types[k];
    // Counts every word of the request, including own-figure kinds, unlike my_chart_sequence,
    // which counts used grid cells.
    s.kind_ordinal = k;
    for (const auto& block : chart_detail::kind_chain())
      if (block.runs(s.chart_type)) block.draw(s);
  }
  // A grid in which no kind drew rows is left out, so the page shows no empty axes next to the own
  // figures.
  if (s.grid_drew) out.grid = std::move(s.grid);
  out.own = std::move(s.own);
  out.charts_rendered = s.charts_rendered;
  return out;
}

// Gives a drawn figure the common look, legend and hover texts. It changes the figure in place and
// has to run before the export.
void finish_chart_figure(plotly::Figure& figure) {
  bool has_legend_group_title = false;
  for (const auto& t : figure.traces())
    if (!t.legendgrouptitle_text().empty()) {
      has_legend_group_title = true;
      break;
    }
  const plotly::Json font = {{"family", "sans-serif"}, {"size", 10}, {"color", "#4a5568"}};
  // With group titles the legend is a vertical list to the right of the plot (x 1.02); without
  // them it is a horizontal line above it (y 1.2), aligned to the right edge.
  plotly::Json legend = {{"orientation", has_legend_group_title ? "v" : "h"},
                         {"bgcolor", "rgba(0,0,0,0)"},
                         {"bordercolor", "rgba(128,128,128,0.35)"},
                         {"borderwidth", 1},
                         {"yanchor", has_legend_group_title ? "top" : "bottom"},
                         {"xanchor", has_legend_group_title ? "left" : "right"},
                         {"y", has_legend_group_title ? 1.0 : 1.2},
                         {"x", has_legend_group_title ? 1.02 : 1.0},
                         {"font", font}};
  plotly::Json margin = {{"b", 90}};
  // The vertical legend lies outside the plot area and needs this room on the right.
  if (has_legend_group_title) margin["r"] = 180;
  const plotly::Json axis = {{"gridcolor", "rgba(128,128,128,0.22)"}, {"zeroline", false}, {"automargin", true}};
  figure.update_layout({{"plot_bgcolor", "rgba(0,0,0,0)"},
                        {"paper_bgcolor", "rgba(0,0,0,0)"},
                        {"xaxis", axis},
                        {"yaxis", axis},
                        {"hoverlabel", {{"namelength", -1}}},
                        {"font", font},
                        {"legend", legend},
                        {"margin", margin}});
  // Plotly hides the legend of a figure with a single trace by default; setting it explicitly
  // shows the series name there too.
  figure.update_layout({{"showlegend", true}});
  figure.for_each_trace([](plotly::Trace& t) {
    // What the legend and the hover text call a series: its column's header.
    if (const std::string name = t.name(); !name.empty()) t.name(pn_column_header_text(name));
    if (const std::string group = t.legendgrouptitle_text(); !group.empty())
      t.legendgrouptitle_text(pn_column_header_text(group));
    if (!t.showlegend()) t.showlegend(true);
    // A template set by the drawing code wins. This return leaves only the current trace, and it
    // comes after the name and legend changes so that those apply to such traces as well.
    if (t.has_hovertemplate()) return;
    // The empty extra element in the templates removes the second hover box, as the series name
    // already stands in the first line. Other trace types keep Plotly's own hover text.
    switch (t.type()) {
      case plotly::TraceType::Box: t.hovertemplate("%{fullData.name}<br>%{y}<extra></extra>"); break;
      case plotly::TraceType::Bar:
      case plotly::TraceType::Scatter: t.hovertemplate("%{fullData.name}<br>%{x}: %{y}<extra></extra>"); break;
      case plotly::TraceType::Pie:
        t.hovertemplate("%{fullData.name}<br>%{label}: %{value} (%{percent})<extra></extra>");
        break;
      default: break;
    }
  });
}

namespace {

// Every drawn figure finished and exported, in order: the grid, then the own figures.
std::string exported_figures(ChartFigures& figures) {
  std::string html;
  auto export_one = [&](plotly::Figure& f) {
    finish_chart_figure(f);
    // Every figure requests its own id, because the duplicate guard removes a container whose id
    // was met before.
    f.append_div(html, plotly::new_div_id());
  };
  if (figures.grid) export_one(*figures.grid);
  for (auto& f : figures.own) export_one(f);
  return html;
}

}  // namespace

// Returns the sanitised HTML, which is empty for "dash" and a translated message when nothing was
// drawn or the export fails. Drawing happens outside the try block, so the exception for a bad
// column limit reaches the caller.
std::string pn_plot_chart_from_DataFrame(const hostkit::View& self, const Frame& df_to_plot, const ChartRequestOptions& options) {
  ChartFigures figures = draw_chart_figures(df_to_plot, options);
  if (figures.dash) return pn_satinize_custom_html("");
  const std::string kinds = chart_detail::shown_kinds(figures.chart_types);
  if (figures.charts_rendered == 0)
    return pn_satinize_custom_html(compat::html_escape(kinds) + ": " +
                                   hostkit::_("There are not enough columns or rows to show this Chart.") + "<br>");
  std::string plot_chart_HTML;
  try {
    plot_chart_HTML = exported_figures(figures);
  } catch (const std::exception&) {
    hostkit::pn_log(1,
                    "An exception has occurred while pyo.plot(fig_plot, include_plotlyjs=False, output_type='div') in "
                    "plot_chart_HTML.");
    // Replaces the whole text, so figures exported before the failure are not shown either.
    plot_chart_HTML = hostkit::_("This type of chart could not be plotted with this data.");
  }
  // Without plot_the_chart the caller gets the bare figures, with no details bar and no library
  // tag in front; the loader added by the sanitiser still requests the library.
  if (options.plot_the_chart) {
    render_results_details_header(self, {.details_bar_text = compat::html_escape(hostkit::_("Show/Hide Chart:") + " " + kinds),
                                         .shown_by_default = options.shown_by_default});
    plot_chart_HTML = pn_get_plotly_chart_embeddable_html(plot_chart_HTML);
    render_results_details_footer(self);
  }
  return pn_satinize_custom_html(plot_chart_HTML);
}

}  // namespace zembrota::result_views
