// Column roles and the chart pivot: which columns are measures and
// categories, the constant columns, the axis resolution and the pivot shape.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/charts/chart_table.h"
#include "support/log_capture.h"
#include "value_texts.h"

namespace zembrota::result_views {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(EntityIdAnchor, CasesOfTheNameRules) {
  struct Case {
    std::string name;
    bool upper_check;
    bool anchor;
  };
  const Case cases[] = {
      {"ID", true, true},           {"EID", true, true},          {"SALES", true, true},
      {"SALES", false, false},      {"Customer_ID", true, true},  {"customer_id", false, true},
      {"order__eid", true, true},   {"item__id", true, true},     {"customerid", true, false},
      {"paid", true, false},        {"Total", true, false},       {"ROW2", true, false},
      {"7", true, false},           {"", true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_entity_id_anchor_column(c.name, c.upper_check), c.anchor) << c.name << " check=" << c.upper_check;
}

TEST(ResolveNumericCol, ClampsToTheLastEntry) {
  EXPECT_EQ(resolve_numeric_col({}, 0), std::nullopt);
  EXPECT_EQ(resolve_numeric_col({"a", "b"}, 0), "a");
  EXPECT_EQ(resolve_numeric_col({"a", "b"}, 5), "b");
}

TEST(ResolveCategoricalCol, AddsTheSyntheticColumnOnce) {
  ChartTable t(Frame::from_columns({{"amount", {1, 2}}}), {});
  EXPECT_EQ(t.resolve_categorical_col({"x", "y"}, 9), "y");
  EXPECT_EQ(t.resolve_categorical_col({}, 0), "Totals");
  EXPECT_THAT(texts(t.frame().column("Totals")), ElementsAre("'Totals'", "'Totals'"));
  EXPECT_EQ(t.resolve_categorical_col({}, 0), "Totals");
  EXPECT_EQ(t.frame().cols(), 2u);
}

TEST(ResolveAxisCategoricalColumn, NamePositionAndFallback) {
  ChartTable t(Frame::from_columns({{"amount", {1}}, {"store", {"s"}}, {"region", {"r"}}}), {});
  const std::vector<std::string> categories = {"region", "month"};
  EXPECT_EQ(t.resolve_axis_categorical_column(categories, {2}, {std::nullopt}), "region");
  // A position beyond the columns falls back to the first category.
  EXPECT_EQ(t.resolve_axis_categorical_column(categories, {7}, {std::nullopt}), "region");
  // A position that is no category (store) falls back as well.
  EXPECT_EQ(t.resolve_axis_categorical_column(categories, {1}, {std::nullopt}), "region");
  // A name wins when it is a category.
  EXPECT_EQ(t.resolve_axis_categorical_column(categories, {2}, {"month"}), "month");
  EXPECT_EQ(t.resolve_axis_categorical_column({}, {0}, {std::nullopt}), "Totals");
  EXPECT_TRUE(t.frame().has_column("Totals"));
}

TEST(ResolveAxisCategoricalColumn, AChartBeyondTheListsTakesTheirLastEntry) {
  ChartTable t(Frame::from_columns({{"region", {"r"}}, {"year", {"y"}}, {"sales", {1}}}), {});
  const std::vector<std::string> categories = {"region", "year"};
  // The third chart of a request whose lists hold one entry each: x stays
  // region and z stays year instead of falling back to position 0.
  EXPECT_EQ(t.resolve_axis_categorical_column(categories, {0}, {std::nullopt}, 2), "region");
  EXPECT_EQ(t.resolve_axis_categorical_column(categories, {1}, {std::nullopt}, 2, "Totals_z"), "year");
  EXPECT_EQ(t.resolve_axis_categorical_column(categories, {0}, {"year"}, 5), "year");
}

struct PivotCase {
  std::string title;
  Frame table;
  std::string chart_type;
  std::vector<std::string> numeric;      // pivot measure columns
  std::vector<std::string> categorical;  // category columns of the table
  std::vector<std::string> labels;       // pivot row labels (repr)
  std::vector<std::string> first_column; // first measure column cells (repr)
};

TEST(ObtainPivotTableForChart, ShapesOfTheTable) {
  const std::vector<PivotCase> cases = {
      {"text columns only: a Count column, summed per x value",
       Frame::from_columns({{"city", {"Lima", "Oslo", "Lima"}}, {"kind", {"a", "b", "b"}}}),
       "bar",
       {"Count"},
       {"city", "kind"},
       {"'Lima'", "'Oslo'"},
       {"2", "1"}},
      {"numeric columns only: one Totals row of means",
       Frame::from_columns({{"a", {1, 3}}, {"b", {2.0, 4.0}}}),
       "bar",
       {"a", "b"},
       {"Totals"},
       {"'Totals'"},
       {"2.0"}},
      {"an all-capitals id column beside a measure is a category",
       Frame::from_columns({{"PROJECT", {7, 7, 8}}, {"hours", {1, 3, 5}}}),
       "bar",
       {"hours"},
       {"PROJECT"},
       {"7", "8"},
       {"2.0", "5.0"}},
      {"an id column alone stays the measure",
       Frame::from_columns({{"PROJECT", {7, 9}}}),
       "bar",
       {"PROJECT"},
       {"Totals"},
       {"'Totals'"},
       {"8.0"}},
      {"an id-suffixed category yields to another category",
       Frame::from_columns({{"customer_id", {"c1", "c2"}}, {"city", {"Lima", "Oslo"}}, {"amount", {1, 2}}}),
       "bar",
       {"amount"},
       {"city"},
       {"'Lima'", "'Oslo'"},
       {"1.0", "2.0"}},
      {"measures in name order",
       Frame::from_columns({{"k", {"x"}}, {"zeta", {1}}, {"alpha", {2}}}),
       "line",
       {"alpha", "zeta"},
       {"k"},
       {"'x'"},
       {"2.0"}},
      {"a text Count column and no number: no pivot",
       Frame::from_columns({{"k", {"x"}}, {"Count", {"many"}}}),
       "bar",
       {},
       {"k", "Count"},
       {},
       {}},
      {"3d pivots x against z",
       Frame::from_columns({{"region", {"N", "S", "N"}}, {"year", {"2023", "2024", "2024"}}, {"sales", {1, 2, 3}}}),
       "3d",
       {"('sales', '2023')", "('sales', '2024')"},
       {"region", "year"},
       {"'N'", "'S'"},
       {"1.0", "None"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ChartTable t(c.table, {});
    ChartPivot p = t.obtain_pivot_table_for_chart(c.chart_type, 0);
    EXPECT_EQ(p.numeric_columns, c.numeric);
    EXPECT_EQ(p.categorical_columns, c.categorical);
    EXPECT_EQ(texts(p.pivot.index()), c.labels);
    if (!c.first_column.empty()) EXPECT_EQ(texts(p.pivot.column_at(0)), c.first_column);
    else EXPECT_EQ(p.pivot.cols(), 0u);
  }
}

// The x axis the sentence's grouping names labels the rows even when its
// column holds numbers: totals per year are one bar per year, not one bar
// of totals and years. Unnamed, or with no other measure, it stays a measure.
TEST(ObtainPivotTableForChart, ANamedNumericXColumnLabelsTheRows) {
  const Frame totals_per_year = Frame::from_columns({{"amount(sum)", {10.0, 30.0}}, {"day(year)", {2023, 2024}}});
  ChartAxes named;
  named.x_positions = {1};
  named.x_names = {std::string("day")};  // a label of the statement, no column of the table
  ChartTable by_year(totals_per_year, named);
  ChartPivot p = by_year.obtain_pivot_table_for_chart("bar", 0);
  EXPECT_THAT(p.numeric_columns, ElementsAre("amount(sum)"));
  EXPECT_THAT(p.categorical_columns, ElementsAre("day(year)"));
  EXPECT_THAT(texts(p.pivot.index()), ElementsAre("2023", "2024"));
  EXPECT_THAT(texts(p.pivot.column_at(0)), ElementsAre("10.0", "30.0"));

  ChartTable unnamed(totals_per_year, {});
  EXPECT_THAT(unnamed.obtain_pivot_table_for_chart("bar", 0).categorical_columns, ElementsAre("Totals"));
  ChartAxes only_years;
  only_years.x_names = {std::string("day(year)")};
  ChartTable alone(Frame::from_columns({{"day(year)", {2023, 2024}}}), only_years);
  EXPECT_THAT(alone.obtain_pivot_table_for_chart("bar", 0).numeric_columns, ElementsAre("day(year)"));
}

TEST(ObtainPivotTableForChart, SameColumnForXAndZBecomesTotalsZ) {
  ChartTable t(Frame::from_columns({{"region", {"N", "S"}}, {"sales", {1, 2}}}), {});
  ChartPivot p = t.obtain_pivot_table_for_chart("heatmap", 0);
  EXPECT_THAT(p.numeric_columns, ElementsAre("('sales', 'Totals_z')"));
  EXPECT_EQ(pivot_column_label(p.pivot, 0), "sales / Totals_z");
  EXPECT_TRUE(t.frame().has_column("Totals_z"));
}

TEST(ObtainPivotTableForChart, DatesPreferredOnlyWhenThereAreAny) {
  Frame f = Frame::from_columns({{"region", {"N", "S"}}, {"month", {"2024-02", "2024-01"}}, {"sales", {1, 2}}});
  ChartTable dated(f, {});
  ChartPivot p = dated.obtain_pivot_table_for_chart("seasonal", 0, true);
  EXPECT_THAT(p.categorical_columns, ElementsAre("month"));
  EXPECT_THAT(texts(p.pivot.index()), ElementsAre("'2024-01'", "'2024-02'"));
  ChartTable undated(Frame::from_columns({{"region", {"N"}}, {"sales", {1}}}), {});
  EXPECT_THAT(undated.obtain_pivot_table_for_chart("seasonal", 0, true).categorical_columns, ElementsAre("region"));
}

TEST(ObtainPivotTableForChart, AFailingPivotIsLoggedAndEmpty) {
  // A numeric column named Totals and no category: the only row key is the
  // measure itself, which no pivot can take.
  for (const std::string kind : {"bar", "3d"}) {
    testsupport::LogCapture log;
    ChartTable t(Frame::from_columns({{"Totals", {1, 2}}}), {});
    ChartPivot p = t.obtain_pivot_table_for_chart(kind, 0);
    if (kind == "bar") {
      // Ordinary kinds find no category to pivot over: no pivot, nothing logged.
      EXPECT_EQ(log.count("pn_plot_chart_from_DataFrame"), 0u);
      continue;
    }
    EXPECT_EQ(p.pivot.cols(), 0u);
    EXPECT_THAT(p.numeric_columns, IsEmpty());
    EXPECT_EQ(log.count("pn_plot_chart_from_DataFrame"), 1u);
    EXPECT_EQ(log.lines().size(), 3u);
  }
}

TEST(ObtainPivotTableForChart, ConstantColumnsStayForLaterKinds) {
  ChartTable t(Frame::from_columns({{"city", {"Lima", "Oslo", "Lima"}}}), {});
  t.obtain_pivot_table_for_chart("bar", 0);
  ASSERT_TRUE(t.frame().has_column("Count"));
  // The next kind finds Count as a numeric column and still counts rows.
  ChartPivot p = t.obtain_pivot_table_for_chart("line", 1);
  EXPECT_THAT(p.numeric_columns, ElementsAre("Count"));
  EXPECT_THAT(texts(p.pivot.column("Count")), ElementsAre("2", "1"));
}

}  // namespace
}  // namespace zembrota::result_views
