// The figure model: subplot grids laid out as the chart library lays them
// out, cell addressing and its errors, and the div export.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modules/nlp/platform/result_views/charts/figure.h"

namespace zembrota::result_views::plotly {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(Subplots, DomainsAxesAndSharedAxes) {
  // Axes are numbered row by row from the top left, so xaxis and xaxis2 belong to the top row,
  // xaxis3 and xaxis4 to the bottom one.
  Figure f = Figure::make_subplots({.rows = 2, .cols = 2, .shared_xaxes = true, .shared_yaxes = true});
  const Json& l = f.layout();
  // A fifth of the width between two columns, three tenths of the height between two rows.
  EXPECT_DOUBLE_EQ(l["xaxis"]["domain"][1].get<double>(), 0.45);
  EXPECT_DOUBLE_EQ(l["xaxis2"]["domain"][0].get<double>(), 0.55);
  // Rows count from the top but domains from the bottom, so the first row starts at 0.575 and the
  // second ends at 0.425, a gap of 0.15.
  EXPECT_DOUBLE_EQ(l["yaxis"]["domain"][0].get<double>(), 0.575);
  EXPECT_DOUBLE_EQ(l["yaxis3"]["domain"][1].get<double>(), 0.425);
  EXPECT_EQ(l["xaxis2"]["anchor"], "y2");
  EXPECT_EQ(l["yaxis4"]["anchor"], "x4");
  // Columns follow their bottom cell, rows their first cell.
  EXPECT_EQ(l["xaxis"]["matches"], "x3");
  EXPECT_EQ(l["xaxis"]["showticklabels"], false);
  EXPECT_FALSE(l["xaxis3"].contains("matches"));
  EXPECT_EQ(l["yaxis2"]["matches"], "y");
  EXPECT_FALSE(l["yaxis"].contains("matches"));
}

TEST(Subplots, DomainCellsAndTitles) {
  Figure f = Figure::make_subplots({.rows = 2,
                                    .cols = 2,
                                    .specs = {{CellType::Domain, CellType::Domain}, {CellType::Domain, CellType::Domain}},
                                    .subplot_titles = {"a", "b", "c"}});
  EXPECT_FALSE(f.layout().contains("xaxis"));
  // Three titles for four cells: the last cell gets no annotation.
  ASSERT_EQ(f.layout()["annotations"].size(), 3u);
  EXPECT_EQ(f.layout()["annotations"][2]["text"], "c");
  EXPECT_DOUBLE_EQ(f.layout()["annotations"][2]["x"].get<double>(), 0.225);
  f.add_trace(Trace(TraceType::Pie), Cell{2, 1});
  EXPECT_EQ(f.traces()[0].json()["domain"]["x"], Json::array({0.0, 0.45}));
}

TEST(Subplots, CellsThatDoNotFit) {
  Figure grid = Figure::make_subplots({.rows = 1, .cols = 2});
  EXPECT_THROW(grid.add_trace(Trace(TraceType::Bar), Cell{2, 1}), std::out_of_range);
  // A pie needs a domain cell, and cells without specs are x/y cells, so even a position inside
  // the grid is refused.
  EXPECT_THROW(grid.add_trace(Trace(TraceType::Pie), Cell{1, 1}), std::out_of_range);
  EXPECT_THROW(Figure().add_trace(Trace(TraceType::Bar), Cell{1, 1}), std::out_of_range);
  EXPECT_THROW(Figure::make_subplots({.rows = 0}), std::invalid_argument);
  // The refused traces above left nothing behind in the grid: this bar becomes traces()[0].
  grid.add_trace(Trace(TraceType::Bar), Cell{1, 2});
  EXPECT_EQ(grid.traces()[0].json()["xaxis"], "x2");
  EXPECT_EQ(grid.traces()[0].json()["yaxis"], "y2");
}

TEST(Subplots, LinesAndAxisSettingsOfOneCell) {
  Figure f = Figure::make_subplots({.rows = 1, .cols = 2});
  f.add_vline(3, Cell{1, 2}, {.color = "#D3D3D3", .width = 2, .dash = "dash"});
  f.update_xaxis(Cell{1, 2}, {{"range", {0, 5}}});
  const Json& shape = f.layout()["shapes"][0];
  EXPECT_EQ(shape["xref"], "x2");
  // The domain suffix measures y as a fraction of the cell's height, so the line does not depend
  // on the y data, while x stays in data units of x2.
  EXPECT_EQ(shape["yref"], "y2 domain");
  EXPECT_EQ(shape["line"], Json({{"color", "#D3D3D3"}, {"dash", "dash"}, {"width", 2.0}}));
  EXPECT_EQ(f.layout()["xaxis2"]["range"], Json::array({0, 5}));
  EXPECT_FALSE(f.layout()["xaxis"].contains("range"));
}

TEST(Export, DivAndScriptSafeJson) {
  Figure f;
  Trace t(TraceType::Bar);
  // The name is split into two literals because a b right after \xA8 would be read as another hex
  // digit. The three bytes are U+2028 in UTF-8.
  t.x(cells_json({Value("</script><script>alert(1)</script>"), Value(std::nan("")), Value(2)})).name("a\xE2\x80\xA8" "b");
  f.add_trace(std::move(t));
  const std::string div = f.to_div("id-1");
  EXPECT_THAT(div, HasSubstr(R"(<div id="id-1" class="plotly-graph-div" style="height:100%; width:100%;"></div>)"));
  // HTML ends a script at the first closing tag, even inside a string, so the angle brackets are
  // written as escapes that JavaScript reads back as the same characters.
  EXPECT_THAT(div, HasSubstr(R"(Plotly.newPlot("id-1", [{"type": "bar", "x": ["\u003c/script\u003e)"));
  EXPECT_THAT(div, HasSubstr("null, 2]"));
  EXPECT_THAT(div, HasSubstr(R"("a\u2028b")"));
  EXPECT_THAT(div, Not(HasSubstr("</script><script>")));
}

TEST(Export, FreshIdsAreVersionFourUuids) {
  const std::string a = new_div_id(), b = new_div_id();
  EXPECT_NE(a, b);
  ASSERT_EQ(a.size(), 36u);
  // In the 8-4-4-4-12 layout index 14 opens the third group and holds the version; index 19 opens
  // the fourth and holds the variant, one of 8, 9, a or b.
  EXPECT_EQ(a[14], '4');
  EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
}

}  // namespace
}  // namespace zembrota::result_views::plotly
