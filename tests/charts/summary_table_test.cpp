// The summary pivot table of the summarize action.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/charts/summary_table.h"
#include "support/log_capture.h"
#include "value_texts.h"

namespace zembrota::result_views {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Every case runs through the same loop, which compares cells as Python repr texts; that is why
// expected strings carry their own quotes.
TEST(SummaryPivot, ShapesOfTheSummary) {
  struct Case {
    std::string title;
    Frame table;
    SummaryTableOptions options;
    std::vector<std::string> labels;  // row labels of a one-key summary
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> cells;  // per column
  };
  // In the first case Oslo gathers 1 + 3 = 4 and Lima keeps 2, sorted ahead of it; the totals case
  // adds 6 under 'All'. With no number column, rows are counted: the pair (x, p) occurs twice and
  // (y, q) once, and column c plays no part. Capping the index levels at 1 groups by a alone.
  const std::vector<Case> cases = {
      {"one text and one number: sums per sorted value",
       Frame::from_columns({{"city", {"Oslo", "Lima", "Oslo"}}, {"amount", {1, 2, 3}}}),
       {},
       {"'Lima'", "'Oslo'"},
       {"amount"},
       {{"2", "4"}}},
      {"text only: rows counted per pair of the first two columns",
       Frame::from_columns({{"a", {"x", "x", "y"}}, {"b", {"p", "p", "q"}}, {"c", {"1", "2", "3"}}}),
       {},
       {},
       {"a", "b", "Count"},
       {{"'x'", "'y'"}, {"'p'", "'q'"}, {"2", "1"}}},
      {"one key column only",
       Frame::from_columns({{"a", {"x", "x", "y"}}, {"b", {"p", "q", "q"}}}),
       {.maximum_of_index_levels_in_pivot = 1},
       {"'x'", "'y'"},
       {"Count"},
       {{"2", "1"}}},
      {"numbers only: one Totals row",
       Frame::from_columns({{"a", {1, 2}}, {"b", {0.5, 0.25}}}),
       {},
       {"'Totals'"},
       {"a", "b"},
       {{"3"}, {"0.75"}}},
      {"totals row labelled All",
       Frame::from_columns({{"city", {"Oslo", "Lima", "Oslo"}}, {"amount", {1, 2, 3}}}),
       {.include_totals_in_pivot = true},
       {"'Lima'", "'Oslo'", "'All'"},
       {"amount"},
       {{"2", "4", "6"}}},
      {"totals with two key columns",
       Frame::from_columns({{"a", {"x", "y"}}, {"b", {"p", "q"}}, {"n", {1, 2}}}),
       {.include_totals_in_pivot = true},
       {},
       {"a", "b", "n"},
       {{"'x'", "'y'", "'All'"}, {"'p'", "'q'", "''"}, {"1", "2", "3"}}},
      {"decimal numbers from a connector are measures",
       Frame::from_columns({{"k", {"a", "a"}}, {"price", {1.25, 2.5}}}),
       {},
       {"'a'"},
       {"price"},
       {{"3.75"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto summary = summary_pivot_table(c.table, c.options);
    // The summary is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(summary);
    // Empty labels leave the index unchecked. The two-key cases rely on this, since their keys are
    // expected as ordinary columns ahead of the figures.
    if (!c.labels.empty()) {
      EXPECT_EQ(texts(summary->index()), c.labels);
    }
    EXPECT_EQ(summary->column_names(), c.columns);
    // The second bound keeps a summary with too few columns from being read past its end; the name
    // check above has by then recorded the mismatch.
    for (std::size_t k = 0; k < c.cells.size() && k < summary->cols(); ++k)
      EXPECT_EQ(texts(summary->column_at(k)), c.cells[k]) << c.columns[k];
  }
}

TEST(SummaryPivot, NothingToSummarise) {
  // Both columns are text, which elsewhere leads to counting rows, but here a column is already
  // named Count and the expected outcome is no summary.
  Frame f = Frame::from_columns({{"k", {"x"}}, {"Count", {"many"}}});
  EXPECT_FALSE(summary_pivot_table(f));
  std::string written;
  hostkit::View view{.w = [&](std::string_view html) { written += html; }};
  // Without a summary the renderer returns an empty string and leaves the view untouched, so no
  // section wrapper is written either.
  EXPECT_EQ(pn_render_summary_table(view, f), "");
  EXPECT_EQ(written, "");
}

TEST(SummaryTable, WritesThroughTheViewOnlyWhenAsked) {
  const Frame f = Frame::from_columns({{"city", {"Oslo", "Lima", Value()}}, {"amount", {1, 2, 3}}});
  const Frame original = f;
  std::string written;
  hostkit::View view{.w = [&](std::string_view html) { written += html; }};
  const std::string html = pn_render_summary_table(view, f, {.plot_the_summary_table = false});
  EXPECT_THAT(html, HasSubstr("Lima"));
  EXPECT_EQ(written, "");
  EXPECT_THAT(html, HasSubstr(">city</th>"));
  const std::string again = pn_render_summary_table(view, f);
  // Each table has an id of its own; the rest is the same.
  const std::regex table_id("T_[0-9a-z]+");
  EXPECT_EQ(std::regex_replace(again, table_id, "T_id"), std::regex_replace(html, table_id, "T_id"));
  const auto table_at = written.find(again);
  // npos is the largest size value, so the less-than check below could pass for a table that was
  // never found; this stops the test first.
  ASSERT_NE(table_at, std::string::npos);
  EXPECT_LT(written.find("<details"), table_at);
  EXPECT_GT(written.rfind("</details>"), table_at);
  EXPECT_TRUE(f == original);
}

TEST(SummaryTable, AFailureIsLoggedNotThrown) {
  const Frame f = Frame::from_columns({{"city", {"Oslo"}}, {"amount", {1}}});
  // The callback throws on every call, so the very first write fails.
  hostkit::View broken{.w = [](std::string_view) { throw std::runtime_error("the page is gone"); }};
  testsupport::LogCapture log;
  const std::string html = pn_render_summary_table(broken, f);
  // The table was made before the write failed: it is still returned.
  EXPECT_THAT(html, HasSubstr("Oslo"));
  EXPECT_EQ(log.count("pn_render_summary_table"), 1u);
  EXPECT_TRUE(log.contains("the page is gone"));
}

}  // namespace
}  // namespace zembrota::result_views
