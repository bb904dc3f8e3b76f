// The chart request: the kind chain, the shared grid and the own figures,
// the counters, the kinds' traces and the finished HTML.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/charts/charts.h"
#include "support/log_capture.h"

namespace zembrota::result_views {
namespace {

using plotly::Json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Two categories (region, quarter) and two measures (sales, qty).
Frame sales_table() {
  // North has two rows and the other regions one, so grouping by region is visible: East, North,
  // South in sorted order, with mean quantities 4, 2 and 2. South has no Q2 and East no Q1, which
  // gives the pivoted kinds cells without data.
  return Frame::from_columns({{"region", {"North", "South", "North", "East"}},
                              {"quarter", {"Q1", "Q1", "Q2", "Q2"}},
                              {"sales", {10.0, 20.0, 30.0, 40.0}},
                              {"qty", {1, 2, 3, 4}}});
}

ChartFigures draw(const Frame& df, std::vector<std::string> kinds, ChartRequestOptions o = {}) {
  // The kinds passed in replace any chart_types in the options. Both arguments are copies, so the
  // caller's objects stay as they were.
  o.chart_types = std::move(kinds);
  return draw_chart_figures(df, o);
}

std::vector<std::string> types_of(const plotly::Figure& f) {
  std::vector<std::string> out;
  // Keeps the order in which the traces were added, which the tests use to tell which kind drew
  // which trace.
  for (const auto& t : f.traces()) out.push_back(t.json()["type"].get<std::string>());
  return out;
}

// The x axis id of every trace ("" for traces without one).
std::vector<std::string> x_axes_of(const plotly::Figure& f) {
  std::vector<std::string> out;
  for (const auto& t : f.traces()) out.push_back(t.json().value("xaxis", ""));
  return out;
}

// ---------------------------------------------------------------- the chain

TEST(KindChain, WhichBlocksAWordRuns) {
  struct Case {
    std::string kind;
    // Also tells the loop whether a shared grid is expected at all.
    std::vector<std::string> grid_types;  // trace types of the shared grid (none: no grid)
    std::size_t own_figures;
  };
  // Most grid kinds give one trace per measure, so two here; scatter pairs the two measures in a
  // single trace, and combo draws one as bars and the other as a line. Kind words are case
  // sensitive: "Bar" draws nothing. A word that fits two kinds runs the first of them: "bubble
  // scatter" gives the three bubbles and no fourth trace.
  const std::vector<Case> cases = {
      {"bar", {"bar", "bar"}, 0},
      {"Bar", {}, 0},
      {"stacked", {"bar", "bar"}, 0},
      {"line", {"scatter", "scatter"}, 0},
      {"area", {"scatter", "scatter"}, 0},
      {"bar-horizontal", {"bar", "bar"}, 0},
      {"stacked-horizontal", {"bar", "bar"}, 0},
      {"area-horizontal", {"scatter", "scatter"}, 0},
      {"scatter", {"scatter"}, 0},
      {"bubble scatter", {"scatter", "scatter", "scatter"}, 0},  // one bubble per region, no scatter
      {"histogram", {"histogram", "histogram"}, 0},
      {"waterfall", {"waterfall"}, 0},
      {"combo", {"bar", "scatter"}, 0},
      {"pie", {}, 1},
      {"donut", {}, 1},
      {"boxplot", {}, 1},
      {"3d", {}, 1},
      {"heatmap", {}, 1},
      {"crosstab", {}, 1},
      {"radar", {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // A request of its own per word, so a figure can only come from that word.
    ChartFigures f = draw(sales_table(), {c.kind});
    if (c.grid_types.empty()) {
      EXPECT_FALSE(f.grid);
    } else {
      ASSERT_TRUE(f.grid);
      EXPECT_EQ(types_of(*f.grid), c.grid_types);
    }
    EXPECT_EQ(f.own.size(), c.own_figures);
  }
}

TEST(KindChain, HorizontalKindsPutCategoriesOnY) {
  // Two measures per kind, so traces 0 and 1 are the bars and 2 and 3 the areas. Within a kind qty
  // comes before sales, in name order and not in the table's column order.
  ChartFigures f = draw(sales_table(), {"bar-horizontal", "area-horizontal"});
  ASSERT_TRUE(f.grid);
  const Json& bar = f.grid->traces()[0].json();
  EXPECT_EQ(bar["orientation"], "h");
  EXPECT_EQ(bar["y"], Json::array({"East", "North", "South"}));
  // The first area trace, qty. North's two rows, 1 and 3, average to 2. An area has no orientation
  // setting; it lies on its side because the values are on x and the fill runs to the zero line of
  // x.
  const Json& area = f.grid->traces()[2].json();
  EXPECT_FALSE(area.contains("orientation"));
  EXPECT_EQ(area["fill"], "tozerox");
  EXPECT_EQ(area["x"], Json::array({4.0, 2.0, 2.0}));  // qty means per region
}

TEST(GridSize, BalancedColumnsOverTheGridKindsOnly) {
  struct Case {
    std::vector<std::string> kinds;
    long long max_columns;
    int rows, cols;
  };
  // The expected sizes fit rows = kinds / max_columns rounded up, then cols = kinds / rows rounded
  // up. Four kinds with at most 3 columns give 2 rows and then 2 columns, not 3 and 1; five with
  // at most 4 give 2 rows of 3.
  const std::vector<Case> cases = {
      {{"bar"}, 2, 1, 1},
      {{"bar", "line", "area"}, 2, 2, 2},
      {{"bar", "line", "area", "combo", "waterfall"}, 2, 3, 2},
      {{"bar", "line", "area", "combo"}, 3, 2, 2},
      {{"bar", "line", "area", "combo", "waterfall"}, 4, 2, 3},
      // Own-figure kinds take no cell; words no kind knows still do.
      {{"bar", "pie", "heatmap", "line"}, 2, 1, 2},
      {{"bar", "nonsense", "line"}, 2, 2, 2},
  };
  for (const auto& c : cases) {
    ChartFigures f = draw(sales_table(), c.kinds, {.max_subplot_columns = c.max_columns});
    ASSERT_TRUE(f.grid);
    EXPECT_EQ(f.grid->rows(), c.rows) << c.kinds.size() << " kinds";
    EXPECT_EQ(f.grid->cols(), c.cols) << c.kinds.size() << " kinds";
  }
  // Zero columns can hold no chart, so the request is refused instead of dividing by it or drawing
  // nothing.
  EXPECT_THROW(draw(sales_table(), {"bar"}, {.max_subplot_columns = 0}), std::invalid_argument);
}

TEST(GridSize, KindsFillTheCellsInOrder) {
  ChartFigures f = draw(sales_table(), {"bar", "waterfall", "combo"});
  ASSERT_TRUE(f.grid);
  // Bar fills the first cell with two traces, waterfall the second with one, and combo the third
  // with two. Plotly names the axes x, x2 and x3 in cell order, so the id tells the cell.
  EXPECT_THAT(x_axes_of(*f.grid), ElementsAre("x", "x", "x2", "x3", "x3"));
  // Row 1 sits above row 2.
  EXPECT_GT(f.grid->layout()["yaxis"]["domain"][0].get<double>(), f.grid->layout()["yaxis3"]["domain"][1].get<double>());
}

// ---------------------------------------------------------------- mixtures

TEST(Mixtures, EveryKindWholeInItsCellOrFigure) {
  {
    SCOPED_TRACE("bar, pie, line");
    ChartFigures f = draw(sales_table(), {"bar", "pie", "line"});
    ASSERT_TRUE(f.grid);
    // Pie takes no cell, so the line lands in the second cell directly after the bars, not in a
    // third.
    EXPECT_EQ(f.grid->cols(), 2);
    EXPECT_THAT(types_of(*f.grid), ElementsAre("bar", "bar", "scatter", "scatter"));
    EXPECT_THAT(x_axes_of(*f.grid), ElementsAre("x", "x", "x2", "x2"));
    ASSERT_EQ(f.own.size(), 1u);
    EXPECT_THAT(types_of(f.own[0]), ElementsAre("pie", "pie"));
    // Counts figures of both sorts: bar and line in the grid plus the pie on its own.
    EXPECT_EQ(f.charts_rendered, 3);
  }
  {
    SCOPED_TRACE("pie, bar");
    // The own figure comes first here, and the bars must still start in the first cell.
    ChartFigures f = draw(sales_table(), {"pie", "bar"});
    ASSERT_TRUE(f.grid);
    EXPECT_THAT(x_axes_of(*f.grid), ElementsAre("x", "x"));
    ASSERT_EQ(f.own.size(), 1u);
    EXPECT_EQ(f.own[0].traces()[0].json()["labels"], Json::array({"East", "North", "South"}));
  }
  {
    SCOPED_TRACE("line, bubble");
    ChartFigures f = draw(sales_table(), {"line", "bubble"});
    ASSERT_TRUE(f.grid);
    const auto& traces = f.grid->traces();
    ASSERT_EQ(traces.size(), 5u);  // two lines, three bubbles
    // Bubbles set a mode on their traces. The lines drawn before them must not receive it, or they
    // would turn into markers.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_FALSE(traces[i].json().contains("mode")) << "the lines stay lines";
    for (std::size_t i = 2; i < 5; ++i) {
      EXPECT_EQ(traces[i].json()["mode"], "markers+text");
      EXPECT_EQ(traces[i].json()["xaxis"], "x2");
    }
    // The axis titles and the size note belong to the bubbles, so they must name the second cell's
    // axes and leave the first cell without a title.
    EXPECT_EQ(f.grid->layout()["xaxis2"]["title"]["text"], "qty");
    EXPECT_FALSE(f.grid->layout()["xaxis"].contains("title"));
    // An axis id followed by "domain" places the note relative to that cell's width instead of to
    // a data value.
    EXPECT_EQ(f.grid->layout()["annotations"][0]["xref"], "x2 domain");
  }
  {
    SCOPED_TRACE("bar, bubble: bars keep no mode");
    ChartFigures f = draw(sales_table(), {"bar", "bubble"});
    ASSERT_TRUE(f.grid);
    EXPECT_FALSE(f.grid->traces()[0].json().contains("mode"));
  }
  {
    SCOPED_TRACE("bar, heatmap");
    ChartFigures f = draw(sales_table(), {"bar", "heatmap"});
    ASSERT_TRUE(f.grid);
    EXPECT_THAT(types_of(*f.grid), ElementsAre("bar", "bar"));
    ASSERT_EQ(f.own.size(), 1u);
    // Columns are measure and quarter pairs, sorted by name, and rows are regions. East has one
    // row, Q2 with quantity 4 and sales 40, so its line reads 0, 4, 0, 40: a pair without data
    // becomes zero.
    const Json& heat = f.own[0].traces()[0].json();
    // x and z come from the request's axis lists, not from position 0.
    EXPECT_EQ(heat["x"], Json::array({"qty / Q1", "qty / Q2", "sales / Q1", "sales / Q2"}));
    EXPECT_EQ(heat["y"], Json::array({"East", "North", "South"}));
    EXPECT_EQ(heat["z"][0], Json::array({0.0, 4.0, 0.0, 40.0}));
  }
  {
    SCOPED_TRACE("heatmap, histogram");
    ChartFigures f = draw(sales_table(), {"heatmap", "histogram"});
    ASSERT_TRUE(f.grid);
    EXPECT_THAT(x_axes_of(*f.grid), ElementsAre("x", "x"));
    EXPECT_EQ(f.own.size(), 1u);
  }
}

// Callers must ask for at most twelve months, as the month text is simply the row number plus one.
// The two-digit format makes text order equal time order.
Frame monthly_table(int months) {
  std::vector<Value> month, amount;
  for (int m = 0; m < months; ++m) {
    month.emplace_back(fmt::format("2024-{:02}", m + 1));
    // A pattern that repeats every three rows on top of a rise of one per row: 10, 16, 22, then
    // 13, 19, 25. That gives the decomposition both a seasonal part and a trend to find.
    amount.emplace_back(static_cast<double>(10 + (m % 3) * 5 + m));
  }
  return Frame::from_columns({{"month", month}, {"amount", amount}});
}

// Totals per year, the year the grouping: one bar or point per year, on a
// category axis (a numeric one would put ticks between the years and write
// them with thousands separators); text categories keep the axis Plotly picks.
TEST(CategoryAxis, NumberCategoriesAreNamedOneByOne) {
  const Frame per_year = Frame::from_columns({{"amount(sum)", {10.0, 30.0, 20.0}}, {"day(year)", {2022, 2023, 2024}}});
  ChartRequestOptions grouped;
  // Column 1, day(year), holds numbers, so its type alone does not mark it as a category; the
  // options choose it by position.
  grouped.categorical_column_for_x_axis = {1};
  grouped.categorical_column_for_x_axis_name = {std::string("day")};
  for (const std::string kind : {"bar", "line", "bar-horizontal"}) {
    SCOPED_TRACE(kind);
    ChartFigures f = draw(per_year, {kind}, grouped);
    ASSERT_TRUE(f.grid);
    // One trace, for the amount. The year is the grouping and must not be drawn as a second
    // measure.
    ASSERT_EQ(f.grid->traces().size(), 1u);
    // A horizontal bar swaps the axes, so both the categories and the axis type are looked for on
    // y.
    const bool horizontal = kind == "bar-horizontal";
    const Json& trace = f.grid->traces()[0].json();
    EXPECT_EQ(trace[horizontal ? "y" : "x"], Json::array({2022, 2023, 2024}));
    EXPECT_EQ(f.grid->layout()[horizontal ? "yaxis" : "xaxis"]["type"], "category");
  }
  ChartFigures text = draw(sales_table(), {"bar"});
  ASSERT_TRUE(text.grid);
  EXPECT_FALSE(text.grid->layout()["xaxis"].contains("type"));
}

TEST(Mixtures, SeasonalLinesAndRangeStayInTheirOwnCell) {
  ChartFigures f = draw(monthly_table(12), {"bar", "seasonal"});
  ASSERT_TRUE(f.grid);
  // The bar's single trace, then three for the seasonal kind: the series itself, its seasonal part
  // and its trend.
  EXPECT_THAT(types_of(*f.grid), ElementsAre("bar", "scatter", "scatter", "scatter"));
  EXPECT_THAT(x_axes_of(*f.grid), ElementsAre("x", "x2", "x2", "x2"));
  const Json& shapes = f.grid->layout()["shapes"];
  ASSERT_EQ(shapes.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(shapes[k]["xref"], "x2");
    // The dividing lines stand at multiples of a quarter of the row count, rounded down: 12 rows
    // give a step of 3 and lines at 3, 6 and 9.
    EXPECT_EQ(shapes[k]["x0"], 3.0 * (k + 1));
    EXPECT_EQ(shapes[k]["line"]["dash"], "dash");
  }
  EXPECT_FALSE(f.grid->layout()["xaxis"].contains("range"));
  // Row positions, 0 to 11 for twelve rows. The range is set on the seasonal cell's axis alone; on
  // the bar's axis it would change a chart that did not ask for it.
  EXPECT_EQ(f.grid->layout()["xaxis2"]["range"], Json::array({0.0, 11.0}));
  EXPECT_EQ(f.grid->traces()[2].json()["name"], "amount seasonal");
  EXPECT_EQ(f.grid->traces()[2].json()["line"]["color"], "yellow");
  EXPECT_EQ(f.grid->traces()[3].json()["name"], "amount trend");
}

TEST(Seasonal, ShortAndEmptySeries) {
  {
    // A quarter of three rows rounds down to zero, so there is no step for the lines and no period
    // to decompose with. The failure is logged once and the plain series is still drawn.
    SCOPED_TRACE("three rows: P = 0, no division lines");
    testsupport::LogCapture log;
    ChartFigures f = draw(monthly_table(3), {"trend"});
    ASSERT_TRUE(f.grid);
    EXPECT_THAT(types_of(*f.grid), ElementsAre("scatter"));
    EXPECT_FALSE(f.grid->layout().contains("shapes"));
    EXPECT_EQ(log.count("An exception has occurred while seasonal_decomposed_values = seasonal_decompose() in trend."), 1u);
  }
  {
    SCOPED_TRACE("every row filtered out: nothing drawn, no failure");
    // Both amounts are zero, so the filter removes both rows before the kind runs. An empty series
    // has to end in no figure, not in an exception.
    Frame zeros = Frame::from_columns({{"month", {"2024-01", "2024-02"}}, {"amount", {0, 0}}});
    ChartFigures f = draw(zeros, {"seasonal"}, {.remove_rows_having_all_numeric_columns_zero = true});
    EXPECT_FALSE(f.grid);
    EXPECT_EQ(f.charts_rendered, 0);
  }
  {
    SCOPED_TRACE("trend component named in English");
    ChartFigures f = draw(monthly_table(8), {"trend"});
    ASSERT_TRUE(f.grid);
    // The trend kind has no seasonal trace, so the trend follows the series directly, at index 1
    // where the seasonal kind has its seasonal part.
    EXPECT_EQ(f.grid->traces()[1].json()["name"], "amount trend");
    EXPECT_EQ(f.grid->layout()["shapes"].size(), 3u);
    // Eight rows give a step of 2 and lines at 2, 4 and 6; index 2 is the last.
    EXPECT_EQ(f.grid->layout()["shapes"][2]["x0"], 6.0);
  }
}

// ---------------------------------------------------------------- counters and texts

TEST(Request, WordsThatDrawNothing) {
  testsupport::LogCapture log;
  // The word "dash" empties the whole result, even beside a kind that could be drawn.
  EXPECT_EQ(pn_plot_chart_from_DataFrame(hostkit::View{}, sales_table(), {.chart_types = {"bar", "dash"}}), "");
  EXPECT_EQ(pn_plot_chart_from_DataFrame(hostkit::View{}, sales_table(), {.chart_types = {"dash"}}), "");
  // "dashboard" contains "dash" but is a different word, so it takes the normal path: nothing is
  // drawn, and the message lists the requested words joined by a blank.
  EXPECT_EQ(pn_plot_chart_from_DataFrame(hostkit::View{}, sales_table(), {.chart_types = {"dashboard", "Bar"}}),
            R"(<div class="nlchat-custom-html">dashboard Bar: There are not enough columns or rows to show this Chart.<br></div>)");
  // Kind words come from an ask: they are text, not markup.
  EXPECT_EQ(pn_plot_chart_from_DataFrame(hostkit::View{}, sales_table(), {.chart_types = {"<script>alert(1)</script>"}}),
            R"(<div class="nlchat-custom-html">&lt;script&gt;alert(1)&lt;/script&gt;: There are not enough columns or rows to show this Chart.<br></div>)");
}

TEST(Request, AnEmptyListDrawsABarChart) {
  ChartFigures f = draw(sales_table(), {});
  // The default is written back to chart_types, so a caller can see which kind was drawn.
  EXPECT_THAT(f.chart_types, ElementsAre("bar"));
  ASSERT_TRUE(f.grid);
  EXPECT_THAT(types_of(*f.grid), ElementsAre("bar", "bar"));
}

TEST(Request, TheCallersTableIsLeftAlone) {
  // Missing values in the text column and in the number column, the kind of cells a chart has to
  // fill or skip. That must happen on a copy.
  const Frame original = Frame::from_columns({{"city", {"Lima", Value(), "Oslo"}}, {"amount", {Value(), 2, 3}}});
  Frame table = original;
  pn_plot_chart_from_DataFrame(hostkit::View{}, table, {.chart_types = {"bar", "3d", "heatmap", "pie"}});
  EXPECT_TRUE(table == original);
  // Without a measure the request counts rows instead; the column this needs must not turn up in
  // the caller's table.
  Frame text_only = Frame::from_columns({{"city", {"Lima"}}});
  const Frame text_original = text_only;
  pn_plot_chart_from_DataFrame(hostkit::View{}, text_only, {.chart_types = {"bar"}});
  EXPECT_TRUE(text_only == text_original);
}

TEST(Request, TextOnlyTablesCountTheirRows) {
  Frame f = Frame::from_columns({{"city", {"Lima", "Oslo", "Lima", "Lima"}}});
  for (const std::string kind : {"bar", "crosstab"}) {
    ChartFigures figures = draw(f, {kind});
    // Bar draws into the grid and crosstab into a figure of its own, so this takes whichever
    // exists. at(0) throws if neither does, which fails the test instead of reading past the end.
    const plotly::Figure& figure = figures.grid ? *figures.grid : figures.own.at(0);
    const Json& t = figure.traces()[0].json();
    // Lima occurs three times and Oslo once. The crosstab holds the same counts as one row per
    // city with a single column.
    if (kind == "bar") EXPECT_EQ(t["y"], Json::array({3, 1}));
    else EXPECT_EQ(t["z"], Json::array({Json::array({3.0}), Json::array({1.0})}));
  }
}

TEST(Request, ZeroRowFilter) {
  // Only row a is zero in both measures. Rows b and c have one zero each and must stay, because
  // the filter asks for all numeric columns to be zero.
  Frame f = Frame::from_columns({{"k", {"a", "b", "c"}}, {"m1", {0, 0, 1}}, {"m2", {0, 5, 0}}});
  // The filter is off unless asked for, so the all-zero row a is still drawn.
  ChartFigures kept = draw(f, {"bar"});
  ASSERT_TRUE(kept.grid);
  EXPECT_EQ(kept.grid->traces()[0].json()["x"], Json::array({"a", "b", "c"}));
  ChartFigures filtered = draw(f, {"bar"}, {.remove_rows_having_all_numeric_columns_zero = true});
  ASSERT_TRUE(filtered.grid);
  EXPECT_EQ(filtered.grid->traces()[0].json()["x"], Json::array({"b", "c"}));
  // All rows gone: the cell is used, nothing counts.
  Frame zeros = Frame::from_columns({{"k", {"a"}}, {"m", {0}}});
  ChartFigures none = draw(zeros, {"bar", "line"}, {.remove_rows_having_all_numeric_columns_zero = true});
  EXPECT_EQ(none.charts_rendered, 0);
  EXPECT_FALSE(none.grid);
}

TEST(Request, LineWithoutMeasuresLeavesItsCellToTheNextKind) {
  // The column named Count holds text, so the table has no measure although its name suggests one.
  // Neither the line nor the bar after it may count as drawn.
  Frame f = Frame::from_columns({{"k", {"x"}}, {"Count", {"many"}}});
  ChartFigures figures = draw(f, {"line", "bar"});
  EXPECT_EQ(figures.charts_rendered, 0);
}

// ---------------------------------------------------------------- kinds

TEST(Kinds, BubbleSizesAndHover) {
  // The three measures take the roles x, y and size in column order. One size is negative, which a
  // marker cannot have.
  Frame f = Frame::from_columns({{"k", {"p", "q", "r"}}, {"a", {1, 2, 3}}, {"b", {5, 6, 7}}, {"c", {2, -4, 1}}});
  ChartFigures figures = draw(f, {"bubble"});
  ASSERT_TRUE(figures.grid);
  const auto& traces = figures.grid->traces();
  ASSERT_EQ(traces.size(), 3u);
  // Sizes scale with the absolute value against the largest one, at 100: 2 of 4 gives 50, -4 gives
  // 100 and 1 gives 25.
  EXPECT_EQ(traces[0].json()["marker"]["size"], Json::array({50.0}));
  EXPECT_EQ(traces[1].json()["marker"]["size"], Json::array({100.0}));
  EXPECT_EQ(traces[2].json()["marker"]["size"], Json::array({25.0}));
  // The size keeps its sign in the hover text, since the marker shows only its magnitude. It is
  // written in as a number, while the x and y places are filled by Plotly.
  EXPECT_EQ(traces[1].json()["hovertemplate"], "%{fullData.name}<br>a: %{x}<br>b: %{y}<br>c: -4.0<extra></extra>");
  EXPECT_EQ(traces[0].json()["legendgrouptitle"]["text"], "a / b / c");
  EXPECT_EQ(figures.grid->layout()["annotations"][0]["text"], "Bubble size is based on: c");
}

TEST(Kinds, ScatterTitlesItsOwnCell) {
  ChartFigures f = draw(sales_table(), {"bar", "scatter"});
  ASSERT_TRUE(f.grid);
  // The bars were added first, so the last trace is the scatter.
  const Json& scatter = f.grid->traces().back().json();
  EXPECT_EQ(scatter["name"], "qty vs sales");
  // One point per region, labelled with it, so the rows are grouped before the two measures are
  // paired.
  EXPECT_EQ(scatter["text"], Json::array({"East", "North", "South"}));
  EXPECT_EQ(f.grid->layout()["xaxis2"]["title"]["text"], "qty");
  EXPECT_EQ(f.grid->layout()["yaxis2"]["title"]["text"], "sales");
  EXPECT_FALSE(f.grid->layout()["xaxis"].contains("title"));
}

TEST(Kinds, PiesAtMostSixInTwoColumns) {
  std::vector<std::pair<std::string, std::vector<Value>>> columns = {{"k", {"x", "y"}}};
  // Eight measures, a to h, two more than one figure takes.
  for (char m = 'a'; m <= 'h'; ++m) columns.push_back({std::string(1, m), {1, 2}});
  ChartFigures f = draw(Frame::from_columns(columns), {"donut"});
  ASSERT_EQ(f.own.size(), 1u);
  const plotly::Figure& pies = f.own[0];
  EXPECT_EQ(pies.rows(), 3);
  EXPECT_EQ(pies.cols(), 2);
  ASSERT_EQ(pies.traces().size(), 6u);
  // The sixth and last pie is f, so the first six measures are kept in column order and g and h
  // are left out.
  EXPECT_EQ(pies.traces()[5].json()["name"], "f");
  EXPECT_EQ(pies.traces()[0].json()["hole"], 0.4);
  EXPECT_EQ(pies.layout()["annotations"].size(), 6u);
  EXPECT_EQ(pies.layout()["annotations"][0]["text"], "a");
}

TEST(Kinds, BoxesPerCategoryValueFromTheRawRows) {
  Frame f = Frame::from_columns({{"k", {"B", "A", "B"}}, {"m", {1, 2, 3}}});
  ChartFigures figures = draw(f, {"boxplot"});
  ASSERT_EQ(figures.own.size(), 1u);
  const auto& traces = figures.own[0].traces();
  ASSERT_EQ(traces.size(), 2u);
  // B comes before A: the boxes follow the order in which values first appear, unlike the grouped
  // kinds, which sort them.
  EXPECT_EQ(traces[0].json()["name"], "m B");
  // Both raw values of B. A box needs the spread of the rows, so summing or averaging them first
  // would leave nothing to show.
  EXPECT_EQ(traces[0].json()["y"], Json::array({1, 3}));
  EXPECT_EQ(traces[1].json()["name"], "m A");
  EXPECT_EQ(traces[0].json()["boxpoints"], "all");
  EXPECT_EQ(traces[0].json()["pointpos"], -1.8);
}

TEST(Kinds, ThreeDMarksEveryPresentCell) {
  ChartFigures f = draw(sales_table(), {"3d"});
  ASSERT_EQ(f.own.size(), 1u);
  const Json& t = f.own[0].traces()[0].json();
  EXPECT_EQ(t["type"], "scatter3d");
  EXPECT_EQ(t["mode"], "markers");
  // North has Q1 and Q2, South Q1, East Q2: four cells per measure.
  EXPECT_EQ(t["x"].size(), 8u);
  // The regions come in the table's order here, so the first point is North in Q1 with quantity 1.
  EXPECT_EQ(t["x"][0], "North");
  EXPECT_EQ(t["y"][0], "qty / Q1");
  EXPECT_EQ(t["z"][0], 1);
}

TEST(Kinds, RadarRepeatsSpokesUpToThree) {
  Frame f = Frame::from_columns({{"k", {"p", "q"}}, {"a", {1, 2}}});
  ChartFigures figures = draw(f, {"radar"});
  ASSERT_EQ(figures.own.size(), 1u);
  const auto& traces = figures.own[0].traces();
  ASSERT_EQ(traces.size(), 2u);
  // One measure gives one spoke, which encloses no area. It is repeated until there are three, and
  // the values with it, so q shows 2 three times.
  EXPECT_EQ(traces[0].json()["theta"], Json::array({"a", "a", "a"}));
  EXPECT_EQ(traces[1].json()["r"], Json::array({2.0, 2.0, 2.0}));
  EXPECT_EQ(traces[1].json()["name"], "q");
  EXPECT_EQ(figures.own[0].layout()["polar"]["radialaxis"]["visible"], true);
}

TEST(Kinds, WaterfallAndCombo) {
  Frame f = Frame::from_columns({{"k", {"a", "b", "c", "d", "e"}}, {"A", {10, -3, 4, -2, 6}}, {"B", {1, 1, 1, 1, 1}}});
  ChartFigures figures = draw(f, {"waterfall", "combo"});
  ASSERT_TRUE(figures.grid);
  const auto& traces = figures.grid->traces();
  ASSERT_EQ(traces.size(), 3u);
  // Relative tells Plotly that each bar is a change on top of the running total, which is what
  // makes the negative values step down.
  EXPECT_EQ(traces[0].json()["measure"], Json(std::vector<std::string>(5, "relative")));
  EXPECT_EQ(traces[0].json()["connector"]["line"]["color"], "rgba(128,128,128,0.4)");
  // Combo draws the first measure as bars and the second as a line over them; a mode belongs to
  // the line alone.
  EXPECT_EQ(traces[1].json()["name"], "A");
  EXPECT_EQ(traces[2].json()["name"], "B");
  EXPECT_EQ(traces[2].json()["mode"], "lines+markers");
  EXPECT_FALSE(traces[1].json().contains("mode"));
}

// ---------------------------------------------------------------- finishing and HTML

TEST(Finishing, LegendHoverAndLook) {
  ChartFigures bars = draw(sales_table(), {"bar"});
  // Changes the figure in place, so it has to run before the layout and traces are checked.
  finish_chart_figure(*bars.grid);
  const Json& layout = bars.grid->layout();
  EXPECT_EQ(layout["legend"]["orientation"], "h");
  EXPECT_EQ(layout["legend"]["y"], 1.2);
  // Compared as a whole: the bottom is the only margin set for a grid figure, whose legend lies
  // flat above the plot.
  EXPECT_EQ(layout["margin"], Json({{"b", 90}}));
  EXPECT_EQ(layout["showlegend"], true);
  EXPECT_EQ(layout["plot_bgcolor"], "rgba(0,0,0,0)");
  EXPECT_EQ(layout["xaxis"]["gridcolor"], "rgba(128,128,128,0.22)");
  EXPECT_EQ(layout["xaxis"]["anchor"], "y");  // the grid's own settings stay
  const Json& t = bars.grid->traces()[0].json();
  EXPECT_EQ(t["showlegend"], true);
  EXPECT_EQ(t["hovertemplate"], "%{fullData.name}<br>%{x}: %{y}<extra></extra>");

  ChartFigures pies = draw(sales_table(), {"pie"});
  finish_chart_figure(pies.own[0]);
  EXPECT_EQ(pies.own[0].layout()["legend"]["orientation"], "v");
  // A pie's legend stands upright, so the wide margin is on the right instead of at the bottom.
  EXPECT_EQ(pies.own[0].layout()["margin"]["r"], 180);
  EXPECT_EQ(pies.own[0].traces()[0].json()["hovertemplate"],
            "%{fullData.name}<br>%{label}: %{value} (%{percent})<extra></extra>");

  ChartFigures heat = draw(sales_table(), {"heatmap"});
  finish_chart_figure(heat.own[0]);
  // Kinds without a template of their own must stay without one; the text for x and y would leave
  // out a heatmap's cell value.
  EXPECT_FALSE(heat.own[0].traces()[0].json().contains("hovertemplate"));
}

TEST(ChartHtml, OneBlockWithEveryFigureAndTheDetailsSection) {
  std::string written;
  // Collects what the request writes to the page. The chart itself comes back as the return value,
  // so the two texts are checked apart.
  hostkit::View view{.w = [&](std::string_view html) { written += html; }};
  const std::string html = pn_plot_chart_from_DataFrame(view, sales_table(), {.chart_types = {"bar", "pie"}});
  EXPECT_THAT(html, HasSubstr(R"(<div class="nlchat-custom-html"><div><script src="/ext/zembrota/plotly.min.js"></script> )"));
  std::size_t containers = 0;
  // Searching on from one past the last match counts each container once: one for the bar grid,
  // one for the pie. Both share the single library tag at the start.
  for (std::size_t at = html.find("class=\"plotly-graph-div\""); at != std::string::npos;
       at = html.find("class=\"plotly-graph-div\"", at + 1))
    ++containers;
  EXPECT_EQ(containers, 2u);
  EXPECT_THAT(html, HasSubstr("style=\"height:420px; width:100%;\""));
  EXPECT_THAT(written, HasSubstr("Show/Hide Chart: bar pie"));
  EXPECT_THAT(written, HasSubstr("</details>"));

  // With plot_the_chart off the drawing script still comes back but the library tag does not, so
  // the page that embeds it has to load Plotly itself.
  const std::string bare = pn_plot_chart_from_DataFrame(view, sales_table(), {.chart_types = {"bar"}, .plot_the_chart = false});
  EXPECT_THAT(bare, Not(HasSubstr("/ext/zembrota/plotly.min.js\"></script>")));
  EXPECT_THAT(bare, HasSubstr("Plotly.newPlot"));
}

TEST(ChartHtml, KindWordsAreTextInTheDetailsBar) {
  std::string written;
  hostkit::View view{.w = [&](std::string_view html) { written += html; }};
  // The word names no kind, yet it still reaches the heading of the details section, so the
  // heading needs escaping of its own besides the message's.
  pn_plot_chart_from_DataFrame(view, sales_table(), {.chart_types = {"<b onmouseover=x>bar</b>"}});
  EXPECT_THAT(written, HasSubstr("Show/Hide Chart: &lt;b onmouseover=x&gt;bar&lt;/b&gt;"));
  EXPECT_THAT(written, Not(HasSubstr("<b onmouseover")));
}

TEST(ChartHtml, ValuesCannotEndTheScript) {
  // An HTML parser ends a script at the first closing tag, even inside a JavaScript string, so a
  // cell value like this one could otherwise leave the script and start another.
  Frame f = Frame::from_columns({{"name", {"</script><script>alert(1)</script>", "a&b"}}, {"m", {1, 2}}});
  const std::string html = pn_plot_chart_from_DataFrame(hostkit::View{}, f, {.chart_types = {"bar"}, .plot_the_chart = false});
  EXPECT_THAT(html, Not(HasSubstr("<script>alert(1)")));
  // Angle brackets and ampersands are written as JSON unicode escapes. The HTML parser sees no tag
  // in them, while JavaScript reads back the same text, so the label on the chart is unchanged.
  EXPECT_THAT(html, HasSubstr(R"(\u003c/script\u003e\u003cscript\u003ealert(1))"));
  EXPECT_THAT(html, HasSubstr(R"(a\u0026b)"));
}

}  // namespace
}  // namespace zembrota::result_views
