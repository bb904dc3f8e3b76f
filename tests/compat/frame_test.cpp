// Frame: construction, access, row operations, reshaping and exports.
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "modules/nlp/platform/column_memo.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/frame.h"
#include "modules/nlp/platform/shared_frames.h"

namespace zembrota {
namespace {

using ::testing::ElementsAre;
using nlohmann::ordered_json;
// As a double, NaN is unequal to itself, so these tests check such cells by their printed text or
// through the frame's own equality.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Texts of a column (or of the labels), for compact expectations.
std::vector<std::string> texts(const std::vector<Value>& values) {
  std::vector<std::string> out;
  // The Python form keeps kinds apart that a looser text would merge: 1, 1.0 and '1' differ, a
  // missing cell prints None and a NaN prints nan.
  for (const auto& v : values) out.push_back(compat::py_repr(v));
  return out;
}

Value day(int y, unsigned m, unsigned d) {
  return Value(hostkit::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}});
}

// GoogleTest builds a new fixture object for each test, so a test may change sales without
// touching the others. The gaps are placed on purpose: row 2 has no qty, row 3 has a NaN price and
// row 4 has no region, so a result that skips missing cells differs from one that does not.
class SalesFrame : public ::testing::Test {
 protected:
  Frame sales = Frame::from_columns({
      {"region", {"north", "south", "north", "east", Value(), "south"}},
      {"product", {"tea", "tea", "coffee", "tea", "coffee", "coffee"}},
      {"qty", {3, 5, Value(), 2, 7, 1}},
      {"price", {1.5, 2.0, 4.0, kNaN, 3.0, 4.5}},
  });
};

// ---------------------------------------------------------------- construction and access

TEST(FrameBuild, ColumnsMustHaveEqualLength) {
  EXPECT_THROW(Frame::from_columns({{"a", {1, 2}}, {"b", {1}}}), std::invalid_argument);
  // The second row has one cell for two names; rows are not padded.
  EXPECT_THROW(Frame::from_rows({"a", "b"}, {{1, 2}, {3}}), std::invalid_argument);
}

TEST(FrameBuild, FromRowsAndShape) {
  Frame f = Frame::from_rows({"a", "b"}, {{1, "x"}, {2, "y"}, {3, "z"}});
  EXPECT_EQ(f.shape(), std::make_pair(std::size_t{3}, std::size_t{2}));
  EXPECT_THAT(texts(f.column("b")), ElementsAre("'x'", "'y'", "'z'"));
  // Without labels of its own a frame numbers its rows from 0, and these numbers are the labels
  // that later row operations carry along.
  EXPECT_THAT(texts(f.index()), ElementsAre("0", "1", "2"));
  EXPECT_FALSE(f.empty());
}

TEST(FrameBuild, EmptyMeansNoRowsOrNoColumns) {
  EXPECT_TRUE(Frame().empty());
  EXPECT_TRUE(Frame::from_columns({{"a", {}}}).empty());
  Frame labels_only;
  // Two labels give the frame rows but no columns, which still counts as empty.
  labels_only.set_index({1, 2});
  EXPECT_TRUE(labels_only.empty());
}

TEST_F(SalesFrame, UnknownColumnIsAnError) {
  EXPECT_THROW(sales.column("nope"), std::out_of_range);
  EXPECT_THROW((void)sales.select({"region", "nope"}), std::out_of_range);
  EXPECT_THROW((void)sales.sort({{"nope"}}), std::out_of_range);
  // Row 0 exists; it is the lookup of the name in the row that throws.
  EXPECT_THROW(sales.row(0)["nope"], std::out_of_range);
}

TEST_F(SalesFrame, SetInsertDropColumns) {
  // Setting an existing name replaces its cells where the column stands, so the count stays 4; a
  // new name, as total below, goes to the end.
  sales.set_column("qty", {1, 1, 1, 1, 1, 1});
  EXPECT_EQ(sales.cols(), 4u);
  sales.set_column("total", {0, 0, 0, 0, 0, 0});
  EXPECT_THAT(sales.column_names(), ElementsAre("region", "product", "qty", "price", "total"));
  // A column must have one cell for each of the six rows.
  EXPECT_THROW(sales.set_column("bad", {1}), std::invalid_argument);
  sales.insert_column(0, "id", {10, 11, 12, 13, 14, 15});
  EXPECT_EQ(sales.column_names().front(), "id");
  EXPECT_TRUE(sales.drop_column("total"));
  // Dropping an absent column is reported by the result, not by an exception.
  EXPECT_FALSE(sales.drop_column("total"));
  // With id inserted and total dropped the frame has five columns, so a row needs five cells in
  // that order. The new row gets the label 6, which follows the last label, 5.
  sales.append_row({16, "west", "tea", 1, 1.0});
  EXPECT_EQ(sales.rows(), 7u);
  EXPECT_EQ(compat::py_repr(sales.index().back()), "6");
  EXPECT_THROW(sales.append_row({1}), std::invalid_argument);
}

// Copies and the rows taken from a frame share its column names until one of
// them changes its own: the others keep theirs.
TEST_F(SalesFrame, ColumnChangesStayInTheChangedCopy) {
  const std::vector<std::string> names = {"region", "product", "qty", "price"};
  // Each change sizes its new column by f.rows(), because it is applied both to a full copy of six
  // rows and to a part of two.
  const std::vector<std::function<void(Frame&)>> changes = {
      [](Frame& f) { f.set_column("total", std::vector<Value>(f.rows(), Value(0))); },
      [](Frame& f) { f.insert_column(1, "id", std::vector<Value>(f.rows(), Value(1))); },
      [](Frame& f) { EXPECT_TRUE(f.drop_column("qty")); },
      [](Frame& f) { f = std::move(f).rename({{"qty", "quantity"}}); },
  };
  for (std::size_t k = 0; k < changes.size(); ++k) {
    const Frame original = sales;
    Frame copy = sales;
    // head gives a frame with fewer rows but the same names, so it covers sharing between a frame
    // and its rows as well as between whole copies.
    Frame rows = sales.head(2);
    changes[k](copy);
    changes[k](rows);
    EXPECT_NE(copy.column_names(), names) << k;
    // The same change must lead to the same names in both, whichever of them was changed first.
    EXPECT_EQ(copy.column_names(), rows.column_names()) << k;
    EXPECT_EQ(sales.column_names(), names) << k;
    EXPECT_EQ(original.column_names(), names) << k;
    EXPECT_EQ(sales, original) << k;
    // The opposite direction: here the source changes after rows were taken from it, and the taken
    // rows must keep the old names.
    Frame changed_first = sales;
    const Frame kept = changed_first.head(3);
    changes[k](changed_first);
    EXPECT_EQ(kept.column_names(), names) << k;
  }
}

TEST(FrameBuild, FirstColumnSetsTheRowCount) {
  Frame f;
  // A frame without columns accepts a column of any length and takes its row count from it; the
  // length check of set_column applies once there are columns.
  f.set_column("a", {1, 2, 3});
  EXPECT_EQ(f.rows(), 3u);
  EXPECT_THAT(texts(f.index()), ElementsAre("0", "1", "2"));
}

TEST_F(SalesFrame, ColumnKinds) {
  EXPECT_TRUE(sales.is_numeric_column("qty"));    // ints with a missing cell
  EXPECT_TRUE(sales.is_numeric_column("price"));  // reals with a NaN
  EXPECT_TRUE(sales.is_text_column("region"));
  EXPECT_FALSE(sales.is_numeric_column("region"));
  EXPECT_THAT(sales.numeric_column_names(), ElementsAre("qty", "price"));
  EXPECT_THAT(sales.non_numeric_column_names(), ElementsAre("region", "product"));

  // These columns cover the kinds that sales lacks: truth values, dates with a gap, nothing but
  // gaps, and a number beside a text.
  Frame f = Frame::from_columns({{"flag", {true, false}},
                                 {"when", {day(2024, 1, 1), Value()}},
                                 {"none", {Value(), Value()}},
                                 {"mixed", {1, "1"}}});
  EXPECT_FALSE(f.is_numeric_column("flag"));  // truth values are not numbers here
  EXPECT_TRUE(f.is_bool_column("flag"));
  EXPECT_TRUE(f.is_datetime_column("when"));
  // A column with only missing cells has no kind to go by, so it is neither numeric nor text.
  EXPECT_FALSE(f.is_numeric_column("none"));
  EXPECT_FALSE(f.is_text_column("none"));
  EXPECT_FALSE(f.is_text_column("mixed"));
}

TEST_F(SalesFrame, UniqueSkipsMissingAndKeepsFirstAppearance) {
  EXPECT_THAT(texts(sales.unique("region")), ElementsAre("'north'", "'south'", "'east'"));
  EXPECT_EQ(sales.nunique("product"), 2u);
  // 1, 1.0 and true are equal under Python's rules, so they count as one value, shown as the first
  // of them, the integer 1.
  Frame f = Frame::from_columns({{"n", {1, 1.0, true, 2}}});
  EXPECT_THAT(texts(f.unique("n")), ElementsAre("1", "2"));
}

// ---------------------------------------------------------------- row operations

TEST_F(SalesFrame, FilterKeepsOriginalLabels) {
  // Rows 0, 1 and 3 sell tea. They keep these labels in the result instead of being numbered anew.
  Frame tea = sales.filter([](const RowRef& r) { return r["product"] == Value("tea"); });
  EXPECT_THAT(texts(tea.index()), ElementsAre("0", "1", "3"));
  Frame masked = sales.filter(std::vector<bool>{false, true, false, false, false, true});
  EXPECT_THAT(texts(masked.index()), ElementsAre("1", "5"));
  // A mask needs one entry per row; a shorter one is refused, not padded with false.
  EXPECT_THROW((void)sales.filter(std::vector<bool>{true}), std::invalid_argument);
  // Labels and positions part ways after a filter: the row labelled 5 is now at position 1, and
  // label 0 has no position because its row was left out.
  EXPECT_EQ(masked.position_of_label(Value(5)), std::optional<std::size_t>(1));
  EXPECT_EQ(masked.position_of_label(Value(0)), std::nullopt);
}

TEST_F(SalesFrame, HeadTailTake) {
  EXPECT_THAT(texts(sales.head(2).index()), ElementsAre("0", "1"));
  EXPECT_THAT(texts(sales.tail(2).index()), ElementsAre("4", "5"));
  // A count beyond the end is cut to the six rows there are, whereas take throws for a position
  // out of range.
  EXPECT_EQ(sales.head(100).rows(), 6u);
  // take follows the order of the positions it is given, so it can reorder rows as well as pick
  // them.
  EXPECT_THAT(texts(sales.take({5, 0}).index()), ElementsAre("5", "0"));
  EXPECT_THROW((void)sales.take({6}), std::out_of_range);
}

TEST_F(SalesFrame, SortIsStableWithMissingLast) {
  Frame asc = sales.sort({{"qty"}});
  EXPECT_THAT(texts(asc.column("qty")), ElementsAre("1", "2", "3", "5", "7", "None"));
  // The false asks for descending order. It turns round the values only: the missing qty stays
  // last in both directions, so the result is not simply the ascending one reversed.
  Frame desc = sales.sort({{"qty", false}});
  EXPECT_THAT(texts(desc.column("qty")), ElementsAre("7", "5", "3", "2", "1", "None"));
  EXPECT_THAT(texts(desc.index()), ElementsAre("4", "1", "0", "3", "5", "2"));
  // NaN is missing too.
  EXPECT_THAT(texts(sales.sort({{"price", false}}).column("price")),
              ElementsAre("4.5", "4.0", "3.0", "2.0", "1.5", "nan"));
  // Equal keys keep their order; a second key breaks ties.
  EXPECT_THAT(texts(sales.sort({{"product"}}).index()), ElementsAre("2", "4", "5", "0", "1", "3"));
  // Within coffee the quantities of rows 2, 4 and 5 are missing, 7 and 1, which gives 4, 5, 2.
  // Within tea rows 0, 1 and 3 have 3, 5 and 2, which gives 1, 0, 3.
  EXPECT_THAT(texts(sales.sort({{"product"}, {"qty", false}}).index()), ElementsAre("4", "5", "2", "1", "0", "3"));
  EXPECT_THAT(texts(sales.sort({{"region"}}).column("region")),
              ElementsAre("'east'", "'north'", "'north'", "'south'", "'south'", "None"));
}

TEST_F(SalesFrame, SortIndexRestoresOrder) {
  // Labels travel with their rows through sort, so ordering by label brings back 0 to 5. Equality
  // covers labels too, so this checks both cells and labels.
  EXPECT_EQ(sales.sort({{"qty"}}).sort_index(), sales);
}

TEST(FrameRows, DropDuplicatesKeepsLabelsAndUsesPythonEquality) {
  // Rows 0, 1 and 3 are equal because 1, 1.0 and true are, and rows 4 and 5 are equal because None
  // and NaN both count as missing. Only row 2 has no twin.
  Frame f = Frame::from_columns({{"k", {1, 1.0, 2, true, Value(), kNaN}}, {"v", {"a", "a", "b", "a", "c", "c"}}});
  EXPECT_THAT(texts(f.drop_duplicates().index()), ElementsAre("0", "2", "4"));
  EXPECT_THAT(texts(f.drop_duplicates({.keep = Keep::Last}).index()), ElementsAre("2", "3", "5"));
  // Keep::None drops each member of a repeated group, not just the extra ones, so row 2 alone is
  // left.
  EXPECT_THAT(texts(f.drop_duplicates({.keep = Keep::None}).index()), ElementsAre("2"));
  EXPECT_THAT(texts(f.drop_duplicates({.subset = {"v"}}).index()), ElementsAre("0", "2", "4"));
}

TEST_F(SalesFrame, RenameSelectAndDuplicateColumns) {
  // A name that is not in the frame is ignored, and a new name may repeat an existing one. Lookup
  // by name then finds the leftmost column, here the former qty.
  Frame r = sales.rename({{"qty", "price"}, {"unknown", "x"}});
  EXPECT_THAT(r.column_names(), ElementsAre("region", "product", "price", "price"));
  EXPECT_THAT(texts(r.column("price")), ElementsAre("3", "5", "None", "2", "7", "1"));  // the first of the name
  // Calling rename on a temporary takes the overload for frames about to go; it must give the same
  // cells, names and labels as the call on a kept frame.
  Frame moved = Frame(sales).rename({{"qty", "price"}, {"unknown", "x"}});  // renamed in place
  EXPECT_EQ(moved, r);
  EXPECT_EQ(moved.index(), sales.index());
  // Of columns with the same name the first stays, though their cells differ.
  Frame d = r.drop_duplicate_columns();
  EXPECT_THAT(d.column_names(), ElementsAre("region", "product", "price"));
  // select gives the columns in the order asked for, not in the order of the frame.
  Frame s = sales.select({"price", "region"});
  EXPECT_THAT(s.column_names(), ElementsAre("price", "region"));
  EXPECT_EQ(s.index(), sales.index());
}

TEST_F(SalesFrame, FillAndDropMissing) {
  // Only the named columns are filled. The filler goes in with its own kind, so the real column
  // price shows the integer 0 and not 0.0, and the missing region in row 4 remains.
  Frame filled = sales.fill_missing(Value(0), {"qty", "price"});
  EXPECT_THAT(texts(filled.column("qty")), ElementsAre("3", "5", "0", "2", "7", "1"));
  EXPECT_THAT(texts(filled.column("price")), ElementsAre("1.5", "2.0", "4.0", "0", "3.0", "4.5"));
  EXPECT_EQ(filled.column("region")[4].is_null(), true);
  // With no names given, a gap in any column drops the row: row 2 lacks qty, row 3 has a NaN price
  // and row 4 lacks region.
  EXPECT_THAT(texts(sales.drop_missing().index()), ElementsAre("0", "1", "5"));
  EXPECT_THAT(texts(sales.drop_missing({"qty"}).index()), ElementsAre("0", "1", "3", "4", "5"));
}

// Scaling first makes 2.675 * 100 exactly 267.5, which rounds to 268: the
// table rounding differs from compat::round_half_even (2.67) on purpose.
TEST(FrameRound, ScalesAndRoundsHalfToEven) {
  Frame f = Frame::from_columns({{"r", {2.675, 0.125, 0.375, -2.5, kNaN, Value()}}, {"i", {1250, 1350, -1250, 15, 25, 7}},
                                 {"t", {"a", "b", "c", "d", "e", "f"}}});
  // 0.125 scales to 12.5 and 0.375 to 37.5; halves go to the even neighbour, 12 and 38, giving
  // 0.12 and 0.38. Missing cells pass through as they are.
  EXPECT_THAT(texts(f.round(2).column("r")), ElementsAre("2.68", "0.12", "0.38", "-2.5", "nan", "None"));
  // Reals stay reals even with no decimals left, hence 3.0 and -2.0.
  EXPECT_THAT(texts(f.round(0).column("r")), ElementsAre("3.0", "0.0", "0.0", "-2.0", "nan", "None"));
  // Integers have no decimals to lose, so a positive digit count leaves them alone.
  EXPECT_THAT(texts(f.round(2).column("i")), ElementsAre("1250", "1350", "-1250", "15", "25", "7"));
  // Negative digits round left of the point: 1250 is 12.5 hundreds and goes to 12, 1350 is 13.5
  // and goes to 14. 15, 25 and 7 are below half a hundred and become 0.
  EXPECT_THAT(texts(f.round(-2).column("i")), ElementsAre("1200", "1400", "-1200", "0", "0", "0"));
  // 15 is 1.5 tens and 25 is 2.5 tens; both go to the even 2, hence 20 twice.
  EXPECT_THAT(texts(f.round(-1).column("i")), ElementsAre("1250", "1350", "-1250", "20", "20", "10"));
  // Given a list of columns, round leaves the rest untouched, here r.
  EXPECT_EQ(texts(f.round(1, {"i"}).column("r")), texts(f.column("r")));
  EXPECT_EQ(f.round(1).column("t"), f.column("t"));
}

TEST_F(SalesFrame, SetAndResetIndex) {
  // The column moves into the labels: its name becomes the index name and it is no longer among
  // the columns.
  Frame by_product = sales.set_index("product");
  EXPECT_EQ(by_product.index_name(), "product");
  EXPECT_FALSE(by_product.has_column("product"));
  // reset_index is the way back, except for the place: the labels return as the first column,
  // whatever position it had before, and the rows are numbered from 0.
  Frame back = by_product.reset_index();
  EXPECT_EQ(back.column_names().front(), "product");
  EXPECT_THAT(texts(back.index()), ElementsAre("0", "1", "2", "3", "4", "5"));
  // Labels without a name become a column called index, and it holds the old labels 2 and 3 that
  // the filter kept.
  Frame unnamed = sales.filter(std::vector<bool>{false, false, true, true, false, false}).reset_index();
  EXPECT_THAT(texts(unnamed.column("index")), ElementsAre("2", "3"));
  // One label for six rows is refused.
  EXPECT_THROW(sales.set_index(std::vector<Value>{1}), std::invalid_argument);
}

// ---------------------------------------------------------------- concat

TEST(FrameConcat, UnionOfColumnsAndLabels) {
  Frame a = Frame::from_columns({{"x", {1, 2}}, {"y", {"a", "b"}}});
  Frame b = Frame::from_columns({{"y", {"c"}}, {"z", {true}}});
  // Columns are matched by name in the order they first appear, and cells that a part does not
  // have become missing.
  Frame both = Frame::concat({a, b});
  EXPECT_THAT(both.column_names(), ElementsAre("x", "y", "z"));
  EXPECT_THAT(texts(both.column("x")), ElementsAre("1", "2", "None"));
  EXPECT_THAT(texts(both.column("z")), ElementsAre("None", "None", "True"));
  // Each part brings its own labels, so label 0 occurs twice; ignore_index numbers the rows
  // through instead.
  EXPECT_THAT(texts(both.index()), ElementsAre("0", "1", "0"));
  EXPECT_THAT(texts(Frame::concat({a, b}, {.ignore_index = true}).index()), ElementsAre("0", "1", "2"));
  EXPECT_TRUE(Frame::concat({}).empty());
}

// ---------------------------------------------------------------- group-by

TEST_F(SalesFrame, GroupByAggregates) {
  // Coffee is rows 2, 4 and 5, tea is rows 0, 1 and 3. The groups come out sorted by key, coffee
  // first, although tea appears first in the data.
  Frame g = sales.group_by({"product"}, {{"qty", Aggregate::Sum, "qty_sum"},
                                         {"qty", Aggregate::Count, "qty_count"},
                                         {"price", Aggregate::Mean, "price_mean"},
                                         {"price", Aggregate::Min, "price_min"},
                                         {"price", Aggregate::Max, "price_max"},
                                         {"region", Aggregate::NUnique, "regions"},
                                         {"qty", Aggregate::First, "first_qty"}});
  EXPECT_THAT(g.column_names(), ElementsAre("product", "qty_sum", "qty_count", "price_mean", "price_min", "price_max",
                                            "regions", "first_qty"));
  EXPECT_THAT(texts(g.column("product")), ElementsAre("'coffee'", "'tea'"));
  // Coffee adds 7 and 1, since its first qty is missing; tea adds 3, 5 and 2.
  EXPECT_THAT(texts(g.column("qty_sum")), ElementsAre("8", "10"));  // integers stay integers
  EXPECT_THAT(texts(g.column("qty_count")), ElementsAre("2", "3"));
  // Missing cells count neither in the sum nor in the divisor: coffee is 11.5 / 3, and tea is 3.5
  // / 2 because its third price is NaN.
  EXPECT_THAT(texts(g.column("price_mean")), ElementsAre("3.8333333333333335", "1.75"));
  EXPECT_THAT(texts(g.column("price_min")), ElementsAre("3.0", "1.5"));
  EXPECT_THAT(texts(g.column("price_max")), ElementsAre("4.5", "2.0"));
  // Coffee was sold in north, south and an unknown region; the missing one is not counted.
  EXPECT_THAT(texts(g.column("regions")), ElementsAre("2", "3"));
  // First means the first value present: coffee skips the gap in row 2 and takes 7 from row 4.
  EXPECT_THAT(texts(g.column("first_qty")), ElementsAre("7", "3"));
  EXPECT_THAT(texts(g.index()), ElementsAre("0", "1"));
}

TEST_F(SalesFrame, GroupByMissingKeysAndOrder) {
  // Without an output name the result column keeps the name of its source. By default row 4, whose
  // region is missing, belongs to no group.
  Frame sorted = sales.group_by({"region"}, {{"qty", Aggregate::Sum}});
  EXPECT_THAT(texts(sorted.column("region")), ElementsAre("'east'", "'north'", "'south'"));
  // With sort off the groups follow their first appearance, and with dropna off the missing region
  // forms a group of its own, which holds the qty 7.
  Frame appearance = sales.group_by({"region"}, {{"qty", Aggregate::Sum}}, {.sort = false, .dropna = false});
  EXPECT_THAT(texts(appearance.column("region")), ElementsAre("'north'", "'south'", "'east'", "None"));
  EXPECT_THAT(texts(appearance.column("qty")), ElementsAre("3", "6", "2", "7"));
}

TEST(FrameGroupBy, SumsTextMeansNumbersOnly) {
  Frame f = Frame::from_columns({{"k", {1, 1.0, 2}}, {"t", {"a", "b", "c"}}, {"r", {Value(), Value(), Value()}}});
  // The keys 1 and 1.0 fall into one group, so its texts are joined as 'ab'. A sum over nothing is
  // 0, while a mean over nothing is missing.
  Frame g = f.group_by({"k"}, {{"t", Aggregate::Sum}, {"r", Aggregate::Sum, "r_sum"}, {"r", Aggregate::Mean, "r_mean"}});
  EXPECT_THAT(texts(g.column("t")), ElementsAre("'ab'", "'c'"));
  EXPECT_THAT(texts(g.column("r_sum")), ElementsAre("0", "0"));
  EXPECT_THAT(texts(g.column("r_mean")), ElementsAre("None", "None"));
  // Text can be summed but not averaged, and that is an error instead of a missing result.
  EXPECT_THROW((void)f.group_by({"k"}, {{"t", Aggregate::Mean}}), std::invalid_argument);
}

// ---------------------------------------------------------------- pivot

TEST_F(SalesFrame, PivotMeasuresInNameOrder) {
  // No aggregate is named, so the mean is taken: the qty of coffee is (7 + 1) / 2 and that of tea
  // 10 / 3. The columns come out as price, qty although asked for the other way round.
  Frame p = sales.pivot({.index = {"product"}, .values = {"qty", "price"}});
  EXPECT_EQ(p.index_name(), "product");
  EXPECT_THAT(texts(p.index()), ElementsAre("'coffee'", "'tea'"));
  EXPECT_THAT(p.column_names(), ElementsAre("price", "qty"));
  EXPECT_THAT(texts(p.column("price")), ElementsAre("3.8333333333333335", "1.75"));
  EXPECT_THAT(texts(p.column("qty")), ElementsAre("4.0", "3.3333333333333335"));
}

TEST_F(SalesFrame, PivotDefaultsToNumericColumnsAndSkipsMissingKeys) {
  // With no measures named, the numeric columns serve; product is text and stays out. Row 4 has no
  // region and adds to no row.
  Frame p = sales.pivot({.index = {"region"}, .aggfunc = Aggregate::Sum});
  EXPECT_THAT(p.column_names(), ElementsAre("price", "qty"));
  EXPECT_THAT(texts(p.index()), ElementsAre("'east'", "'north'", "'south'"));
  EXPECT_THAT(texts(p.column("qty")), ElementsAre("2", "3", "6"));
}

TEST_F(SalesFrame, PivotWithColumnKeyGivesPairLabels) {
  // The values of product become columns, one for each pair of measure and value. The name is the
  // pair written as a Python tuple, and column_levels gives its parts back as separate values.
  Frame p = sales.pivot({.index = {"region"}, .columns = {"product"}, .values = {"qty"}, .aggfunc = Aggregate::Sum});
  EXPECT_THAT(p.column_names(), ElementsAre("('qty', 'coffee')", "('qty', 'tea')"));
  EXPECT_THAT(texts(p.column_levels(0)), ElementsAre("'qty'", "'coffee'"));
  EXPECT_THAT(texts(p.column_levels(1)), ElementsAre("'qty'", "'tea'"));
  // east sold no coffee; north's coffee row has no quantity.
  EXPECT_THAT(texts(p.column_at(0)), ElementsAre("None", "0", "1"));
  // Tea was sold once in each region, so the sums are the single quantities 2, 3 and 5.
  EXPECT_THAT(texts(p.column_at(1)), ElementsAre("2", "3", "5"));
  Frame filled = sales.pivot(
      {.index = {"region"}, .columns = {"product"}, .values = {"qty"}, .aggfunc = Aggregate::Sum, .fill_value = Value(0)});
  // The filler goes where a pair has no rows at all, here east with coffee; the 0 of north is
  // already a sum over missing cells.
  EXPECT_THAT(texts(filled.column_at(0)), ElementsAre("0", "0", "1"));
}

TEST(FramePivot, DropsColumnsWithoutValuesAndHandlesSeveralKeys) {
  Frame f = Frame::from_columns({{"a", {"x", "x", "y"}},
                                 {"b", {1, 2, 1}},
                                 {"m", {1.0, 2.0, 3.0}},
                                 {"empty", {Value(), Value(), Value()}}});
  // A measure whose results are all missing is dropped by default; turning dropna off keeps it,
  // still in name order.
  Frame p = f.pivot({.index = {"a"}, .values = {"m", "empty"}});
  EXPECT_THAT(p.column_names(), ElementsAre("m"));
  Frame kept = f.pivot({.index = {"a"}, .values = {"m", "empty"}, .dropna = false});
  EXPECT_THAT(kept.column_names(), ElementsAre("empty", "m"));
  // A single key becomes the row labels, but several keys stay ordinary columns in front of the
  // measures.
  Frame two = f.pivot({.index = {"a", "b"}, .values = {"m"}, .aggfunc = Aggregate::Sum});
  EXPECT_THAT(two.column_names(), ElementsAre("a", "b", "m"));
  EXPECT_THAT(texts(two.column("b")), ElementsAre("1", "2", "1"));
  EXPECT_THROW((void)f.pivot({}), std::invalid_argument);
}

TEST(FramePivot, MarginsAndGroupsWithoutValues) {
  Frame f = Frame::from_columns({{"a", {"x", "x", "y", "z"}},
                                 {"b", {"p", "q", "p", "p"}},
                                 {"m", {1, Value(), 3, Value()}},
                                 {"n", {2, 2, 2, Value()}}});
  // z has no measure value at all: no row; the totals row sums the rows
  // whose measures are all present.
  Frame p = f.pivot({.index = {"a"}, .values = {"m", "n"}, .aggfunc = Aggregate::Sum, .margins = true});
  EXPECT_THAT(texts(p.index()), ElementsAre("'x'", "'y'", "'All'"));
  EXPECT_THAT(texts(p.column("m")), ElementsAre("1", "3", "4"));
  EXPECT_THAT(texts(p.column("n")), ElementsAre("4", "2", "4"));
  // With two keys the pair of x and q has no measure and gets no row. The totals row writes All
  // under the first key and an empty text under the others.
  Frame two = f.pivot({.index = {"a", "b"}, .values = {"m"}, .aggfunc = Aggregate::Sum, .margins = true});
  EXPECT_THAT(texts(two.column("a")), ElementsAre("'x'", "'y'", "'All'"));
  EXPECT_THAT(texts(two.column("b")), ElementsAre("'p'", "'p'", "''"));
  EXPECT_THAT(texts(two.column("m")), ElementsAre("1", "3", "4"));
  // Totals cannot be combined with a column key, and a key cannot also be a measure.
  EXPECT_THROW((void)f.pivot({.index = {"a"}, .columns = {"b"}, .values = {"m"}, .margins = true}), std::invalid_argument);
  EXPECT_THROW((void)f.pivot({.index = {"a"}, .values = {"a"}}), std::invalid_argument);
}

// ---------------------------------------------------------------- merge

class MergeFrames : public ::testing::Test {
 protected:
  // Customer 2 has two orders, 3 has an order but no customer row, and 4 has a customer row but no
  // order, so each kind of join gives a different result. Both frames have a column note that is
  // not a key.
  Frame orders = Frame::from_columns({{"cust", {2, 1, 3, 2}}, {"amount", {10, 20, 30, 40}}, {"note", {"a", "b", "c", "d"}}});
  Frame customers = Frame::from_columns({{"cust", {1, 2, 4}}, {"name", {"Ann", "Bob", "Dee"}}, {"note", {"x", "y", "z"}}});
};

TEST_F(MergeFrames, InnerKeepsLeftOrderAndSuffixesOverlaps) {
  // Order 3 finds no customer and falls out; the rest keep the order of the left frame and get new
  // labels from 0. The shared note appears twice, _x from the left and _y from the right.
  Frame m = orders.merge(customers, {.on = {"cust"}});
  EXPECT_THAT(m.column_names(), ElementsAre("cust", "amount", "note_x", "name", "note_y"));
  EXPECT_THAT(texts(m.column("cust")), ElementsAre("2", "1", "2"));
  EXPECT_THAT(texts(m.column("name")), ElementsAre("'Bob'", "'Ann'", "'Bob'"));
  EXPECT_THAT(texts(m.index()), ElementsAre("0", "1", "2"));
}

TEST_F(MergeFrames, LeftFillsMissing) {
  // The order of customer 3 stays, with the columns of the right frame missing.
  Frame m = orders.merge(customers, {.on = {"cust"}, .how = JoinKind::Left});
  EXPECT_THAT(texts(m.column("name")), ElementsAre("'Bob'", "'Ann'", "None", "'Bob'"));
}

TEST_F(MergeFrames, OuterSortsKeysAndTakesRightKeys) {
  // Rows are sorted by key here, unlike in the inner and left joins, and the two orders of
  // customer 2 keep their left order, 10 before 40. Key 4 comes from the right frame, so its
  // amount is missing.
  Frame m = orders.merge(customers, {.on = {"cust"}, .how = JoinKind::Outer});
  EXPECT_THAT(texts(m.column("cust")), ElementsAre("1", "2", "2", "3", "4"));
  EXPECT_THAT(texts(m.column("amount")), ElementsAre("20", "10", "40", "30", "None"));
  EXPECT_THAT(texts(m.column("name")), ElementsAre("'Ann'", "'Bob'", "'Bob'", "None", "'Dee'"));
}

TEST_F(MergeFrames, DifferentKeyNamesAndManyToMany) {
  Frame people = customers.rename({{"cust", "id"}});
  // Keys with different names are both kept in the result, whereas a key given by on appears once.
  Frame m = orders.merge(people, {.how = JoinKind::Inner, .left_on = {"cust"}, .right_on = {"id"}});
  EXPECT_THAT(m.column_names(), ElementsAre("cust", "amount", "note_x", "id", "name", "note_y"));
  Frame dup = Frame::from_columns({{"cust", {2, 2}}, {"tag", {"p", "q"}}});
  // Each match gives a row: two orders of customer 2 times two tags make four rows, with the right
  // rows running fastest.
  Frame mm = orders.merge(dup, {.on = {"cust"}});
  EXPECT_THAT(texts(mm.column("tag")), ElementsAre("'p'", "'q'", "'p'", "'q'"));
  EXPECT_THAT(texts(mm.column("amount")), ElementsAre("10", "10", "40", "40"));
  // The two lists of keys are paired one to one, so their lengths must agree.
  EXPECT_THROW((void)orders.merge(dup, {.left_on = {"cust"}, .right_on = {}}), std::invalid_argument);
}

TEST_F(MergeFrames, CommonColumnsAreTheDefaultKeys) {
  Frame a = Frame::from_columns({{"k", {1, 2}}, {"v", {"a", "b"}}});
  Frame b = Frame::from_columns({{"k", {2.0}}, {"w", {true}}});
  // Without keys the names common to both frames are used, here just k. The key cell is taken from
  // the left frame, hence 2 and not 2.0.
  Frame m = a.merge(b, {});
  EXPECT_THAT(m.column_names(), ElementsAre("k", "v", "w"));
  EXPECT_THAT(texts(m.column("k")), ElementsAre("2"));  // 2 == 2.0
}

// ---------------------------------------------------------------- JSON records

TEST(FrameRecords, FromRecordsUnionOfKeys) {
  auto records = ordered_json::parse(R"([{"a": 1, "b": "x"}, {"b": "y", "c": [1, 2]}, {"a": 2.5, "c": null}])");
  // A key that a record lacks and an explicit null both give a missing cell. A nested list is kept
  // as its JSON text, so the cell is a string.
  Frame f = Frame::from_records(records);
  EXPECT_THAT(f.column_names(), ElementsAre("a", "b", "c"));
  EXPECT_THAT(texts(f.column("a")), ElementsAre("1", "None", "2.5"));
  EXPECT_THAT(texts(f.column("c")), ElementsAre("None", "'[1, 2]'", "None"));
  // The input has to be an array, and its elements have to be objects; an empty array is fine and
  // gives an empty frame.
  EXPECT_THROW(Frame::from_records(ordered_json::parse("[1]")), std::invalid_argument);
  EXPECT_THROW(Frame::from_records(ordered_json::parse("{}")), std::invalid_argument);
  EXPECT_TRUE(Frame::from_records(ordered_json::array()).empty());
}

TEST(FrameRecords, ToRecordsKeepsKindsAndOrder) {
  Frame f = Frame::from_columns({{"z", {1, Value()}}, {"a", {kNaN, 2.0}}, {"d", {day(2024, 3, 9), "t"}}});
  // Fields follow the order of the columns, z before a, rather than the alphabet. NaN is written
  // as a bare NaN and a missing cell as null, so the two stay distinct in the text.
  EXPECT_EQ(compat::json_dumps(f.to_records()),
            R"([{"z": 1, "a": NaN, "d": "2024-03-09"}, {"z": null, "a": 2.0, "d": "t"}])");
  // The round trip relies on json_loads accepting the bare NaN that json_dumps writes, which
  // strict JSON does not allow.
  Frame back = Frame::from_records(compat::json_loads(compat::json_dumps(f.to_records())));
  EXPECT_THAT(texts(back.column("a")), ElementsAre("nan", "2.0"));
}

// ---------------------------------------------------------------- HTML

TEST(FrameHtml, PlainTableWithEscapedCells) {
  // Reals in a column share their number of decimals: 2.25 needs two, so 1.5 is written as 1.50.
  Frame f = Frame::from_columns({{"name", {"a<b", "c & d"}}, {"qty", {1, 2}}, {"price", {1.5, 2.25}}});
  EXPECT_EQ(f.to_html(),
            "<table border=\"1\" class=\"dataframe\">\n"
            "  <thead>\n"
            "    <tr style=\"text-align: right;\">\n"
            "      <th></th>\n"
            "      <th>name</th>\n"
            "      <th>qty</th>\n"
            "      <th>price</th>\n"
            "    </tr>\n"
            "  </thead>\n"
            "  <tbody>\n"
            "    <tr>\n"
            "      <th>0</th>\n"
            "      <td>a&lt;b</td>\n"
            "      <td>1</td>\n"
            "      <td>1.50</td>\n"
            "    </tr>\n"
            "    <tr>\n"
            "      <th>1</th>\n"
            "      <td>c &amp; d</td>\n"
            "      <td>2</td>\n"
            "      <td>2.25</td>\n"
            "    </tr>\n"
            "  </tbody>\n"
            "</table>");
}

TEST(FrameHtml, ClassIndexNameAndNoIndex) {
  // Named labels add a second header row that carries the name k, with an empty cell over each
  // column.
  Frame f = Frame::from_columns({{"k", {"x"}}, {"v", {1}}}).set_index("k");
  EXPECT_EQ(f.to_html({.css_class = "table table-sm"}),
            "<table border=\"1\" class=\"dataframe table table-sm\">\n"
            "  <thead>\n"
            "    <tr style=\"text-align: right;\">\n"
            "      <th></th>\n"
            "      <th>v</th>\n"
            "    </tr>\n"
            "    <tr>\n"
            "      <th>k</th>\n"
            "      <th></th>\n"
            "    </tr>\n"
            "  </thead>\n"
            "  <tbody>\n"
            "    <tr>\n"
            "      <th>x</th>\n"
            "      <td>1</td>\n"
            "    </tr>\n"
            "  </tbody>\n"
            "</table>");
  // Leaving out the labels removes their header cell, the row with their name and the leading cell
  // of each body row.
  EXPECT_EQ(f.to_html({.index = false}),
            "<table border=\"1\" class=\"dataframe\">\n"
            "  <thead>\n"
            "    <tr style=\"text-align: right;\">\n"
            "      <th>v</th>\n"
            "    </tr>\n"
            "  </thead>\n"
            "  <tbody>\n"
            "    <tr>\n"
            "      <td>1</td>\n"
            "    </tr>\n"
            "  </tbody>\n"
            "</table>");
}

TEST(FrameHtml, EmptyTableKeepsItsHeader) {
  Frame f = Frame::from_columns({{"a", {}}});
  EXPECT_EQ(f.to_html({.index = false}),
            "<table border=\"1\" class=\"dataframe\">\n"
            "  <thead>\n"
            "    <tr style=\"text-align: right;\">\n"
            "      <th>a</th>\n"
            "    </tr>\n"
            "  </thead>\n"
            "  <tbody>\n"
            "  </tbody>\n"
            "</table>");
}

// Cell texts as the data-frame library printed them.
std::vector<std::string> html_cells(const Frame& f, const HtmlOptions& options = {}) {
  std::string html = f.to_html(options);
  std::vector<std::string> out;
  // The 4 is the length of the opening tag, so each piece runs from just behind it to the next
  // closing tag. Labels are written as th cells and are not collected.
  for (std::size_t p = html.find("<td>"); p != std::string::npos; p = html.find("<td>", p + 1))
    out.push_back(html.substr(p + 4, html.find("</td>", p) - p - 4));
  return out;
}

TEST(FrameHtml, NumberFormattingPerColumn) {
  auto one_column = [](std::vector<Value> v) { return Frame::from_columns({{"c", std::move(v)}}); };
  EXPECT_THAT(html_cells(one_column({1.0, 2.0})), ElementsAre("1.0", "2.0"));
  // Decimals stop at six, and 10.0 is padded to match its neighbour.
  EXPECT_THAT(html_cells(one_column({0.123456789, 10.0})), ElementsAre("0.123457", "10.000000"));
  // One cell can change the format of the whole column: 1e-7 would vanish in six decimals, so 1.0
  // also gets an exponent. The next case does the same for a large value beside a small one.
  EXPECT_THAT(html_cells(one_column({1e-7, 1.0})), ElementsAre("1.000000e-07", "1.000000e+00"));
  EXPECT_THAT(html_cells(one_column({1234567.0, 2.5})), ElementsAre("1.234567e+06", "2.500000e+00"));
  EXPECT_THAT(html_cells(one_column({123456.5, 2.0})), ElementsAre("123456.5", "2.0"));
  // Integers with a missing cell were reals in the library.
  EXPECT_THAT(html_cells(one_column({1, Value()})), ElementsAre("1.0", "NaN"));
  // In a column of mixed kinds each cell is written on its own, so a missing cell shows None, not
  // NaN, and the integer 3 gets no decimals.
  EXPECT_THAT(html_cells(one_column({"a", Value(), kNaN, 2.5, 3})), ElementsAre("a", "None", "NaN", "2.5", "3"));
  EXPECT_THAT(html_cells(one_column({true, false})), ElementsAre("True", "False"));
  EXPECT_THAT(html_cells(one_column({Value(), Value()})), ElementsAre("None", "None"));
  EXPECT_THAT(html_cells(one_column({day(2024, 1, 2)})), ElementsAre("2024-01-02"));
  // A given format replaces the shared one for the numbers, with 1.5 rounding to the even 2.0, and
  // na_rep stands for the missing cell, which does not go through the format.
  EXPECT_THAT(html_cells(one_column({1.5, Value()}), {.na_rep = "-", .float_format = [](double d) {
                                                        return compat::float_repr(compat::round_half_even(d, 0));
                                                      }}),
              ElementsAre("2.0", "-"));
}

TEST(FrameHtml, EscapingCanBeTurnedOff) {
  Frame f = Frame::from_columns({{"c", {"<b>x</b>"}}});
  EXPECT_THAT(html_cells(f, {.escape = false}), ElementsAre("<b>x</b>"));
  EXPECT_THAT(html_cells(f), ElementsAre("&lt;b&gt;x&lt;/b&gt;"));
}

// ---------------------------------------------------------------- Markdown

TEST(FrameCsv, CellsQuotedOnlyWhenTheyMustBe) {
  // csv is the text without row labels; with_labels is the text with them as the first column,
  // which two different calls must produce alike.
  struct Case {
    const char* name;
    Frame frame;
    std::string csv, with_labels;
  };
  Frame labelled = Frame::from_columns({{"qty", {1, 2}}});
  labelled.set_index({Value("x,y"), Value()}, "key");
  // Two labels and no columns: the plain text is then an empty header line and an empty line for
  // each row.
  Frame no_columns;
  no_columns.set_index({Value(1), Value("")});
  // An empty cell is normally written as nothing, but in a table of one column that would leave a
  // blank line, which reads back as a row without cells. It is therefore quoted there, and left
  // plain once a label column stands beside it.
  const std::vector<Case> cases = {
      {"texts, numbers, missing cells, dates",
       Frame::from_columns({{"name", {Value("a,b"), Value("say \"hi\""), Value("line\nbreak"), Value()}},
                            {"amount", {Value(1.0), Value(kNaN), Value(2.5), Value(1e16)}},
                            {"when", {day(2024, 5, 7), Value(true), Value(7), Value("")}}}),
       "name,amount,when\n\"a,b\",1.0,2024-05-07\n\"say \"\"hi\"\"\",,True\n\"line\nbreak\",2.5,7\n,1e+16,\n",
       "index,name,amount,when\n0,\"a,b\",1.0,2024-05-07\n1,\"say \"\"hi\"\"\",,True\n2,\"line\nbreak\",2.5,7\n3,,1e+16,\n"},
      {"one column of empty cells", Frame::from_columns({{"note", {Value(""), Value()}}}), "note\n\"\"\n\"\"\n",
       "index,note\n0,\n1,\n"},
      {"named labels that need quotes", labelled, "qty\n1\n2\n", "key,qty\n\"x,y\",1\n,2\n"},
      {"labels without columns", no_columns, "\n\n\n", "index\n1\n\"\"\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.frame.to_csv(), c.csv) << c.name;
    // reset_index(false) moves the labels into a first column, named index unless they have a
    // name, without changing the frame of the case. The direct call below must match it byte for
    // byte.
    EXPECT_EQ(c.frame.reset_index(false).to_csv(), c.with_labels) << c.name;
    EXPECT_EQ(c.frame.to_csv_with_row_labels(), c.with_labels) << c.name;
  }
}

TEST(FrameMarkdown, PipeTableWithAlignedNumbers) {
  Frame f = Frame::from_columns({{"name", {"a", "bb"}}, {"qty", {1, 20}}, {"price", {1.5, 10.25}}});
  // Numbers are lined up on the decimal point, so 1.5 is followed by a space to stand over 10.25.
  // Texts go to the left, and each column is at least two characters wider than its header.
  EXPECT_EQ(f.to_markdown(),
            "|    | name   |   qty |   price |\n"
            "|---:|:-------|------:|--------:|\n"
            "|  0 | a      |     1 |    1.5  |\n"
            "|  1 | bb     |    20 |   10.25 |");
  EXPECT_EQ(f.select({"name"}).to_markdown({.index = false}),
            "| name   |\n"
            "|:-------|\n"
            "| a      |\n"
            "| bb     |");
}

// ---------------------------------------------------------------- equality

TEST(FrameEquality, ComparesLabelsNamesAndCellKinds) {
  Frame a = Frame::from_columns({{"x", {1, kNaN}}});
  Frame b = Frame::from_columns({{"x", {1, kNaN}}});
  // NaN cells in the same place count as equal here, unlike two NaN doubles.
  EXPECT_EQ(a, b);
  Frame c = Frame::from_columns({{"x", {1.0, kNaN}}});
  EXPECT_FALSE(a == c);  // 1 and 1.0 are different cells
  // The cells of b are unchanged, so only the new labels make the frames differ.
  b.set_index({5, 6});
  EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace zembrota

namespace zembrota {

// Derived data of a frame's columns is built once while the columns hold the
// same values, and again for any change of them: a value, its kind (1 and
// 1.0), a column gone; a column the memo does not read changes nothing. The
// least recently used entry goes first.
TEST(ColumnMemo, BuildsOncePerContentOfItsColumns) {
  // The memo reads the columns name and label and holds two entries, few enough for the loop below
  // to push out the first.
  zembrota::ColumnMemo<std::string> memo({"name", "label"}, 2);
  int builds = 0;
  // The builder runs only if the memo has no entry for the frame, so builds counts the misses. The
  // text is copied out, so the results stay valid after their entry is gone.
  auto derived = [&](const zembrota::Frame& frame) {
    return *memo.get(frame, [&] {
      ++builds;
      return zembrota::Frame(frame).to_csv();
    });
  };
  using zembrota::Frame;
  const Frame first = Frame::from_columns({{"name", {Value("a"), Value(1)}}, {"label", {Value("A"), Value()}}});
  const std::string first_text = derived(first);
  // A copy is another object with the same values, so it is found by content and nothing is built.
  EXPECT_EQ(derived(Frame(first)), first_text);
  EXPECT_EQ(builds, 1);
  Frame other_column = first;
  other_column.set_column("note", {Value("x"), Value("y")});
  derived(other_column);
  EXPECT_EQ(builds, 1) << "a column the memo does not read";
  struct Case {
    const char* what;
    Frame frame;
  };
  // Each case differs from first in one respect. The third has no label column at all, which the
  // memo treats as different content and not as an error.
  const Case changed[] = {
      {"a value", Frame::from_columns({{"name", {Value("b"), Value(1)}}, {"label", {Value("A"), Value()}}})},
      {"a kind", Frame::from_columns({{"name", {Value("a"), Value(1.0)}}, {"label", {Value("A"), Value()}}})},
      {"a column gone", Frame::from_columns({{"name", {Value("a"), Value(1)}}})},
      {"a row more", Frame::from_columns({{"name", {Value("a"), Value(1), Value(2)}}, {"label", {Value("A"), Value(), Value()}}})},
  };
  for (const auto& c : changed) {
    SCOPED_TRACE(c.what);
    const int before = builds;
    derived(c.frame);
    EXPECT_EQ(builds, before + 1);
  }
  // The loop leaves the last two cases in the memo. Building first again makes six builds, 1 + 4 +
  // 1, and pushes out the third case, the older of the two.
  derived(first);  // evicted by the last two (capacity 2): built again
  EXPECT_EQ(builds, 6);
  // The fourth case was used more recently than the third, so it is still there.
  derived(changed[3].frame);
  EXPECT_EQ(builds, 6) << "kept";
}

// A frame shared read-only is found by its identity; a frame that later
// lives at the same address, once the first one's owner has gone, is read
// by its values again, published or not.
TEST(ColumnMemo, SharedFramesFoundByIdentityWhileTheirOwnerLives) {
  ColumnMemo<std::string> memo({"name"});
  int builds = 0;
  auto derived = [&](const Frame& frame) {
    return *memo.get(frame, [&] {
      ++builds;
      // The result is the text of the first cell, so a stale entry would show at once as a instead
      // of b.
      return frame.column("name").front().as_text();
    });
  };
  // Raw storage lets the test put two frames one after the other at the same address, which
  // ordinary allocation would not guarantee. It is declared before both owners and so outlives
  // them.
  alignas(Frame) unsigned char place[sizeof(Frame)];
  // The owners must end the frame's life without freeing memory, since the storage is a local
  // array; the default deleter would call delete on it.
  const auto destroy = [](const Frame* f) { f->~Frame(); };
  std::shared_ptr<const Frame> first(new (place) Frame(Frame::from_columns({{"name", {Value("a")}}})), destroy);
  publish_shared_frame(first);
  EXPECT_FALSE(shared_frame_of(*first).expired());
  EXPECT_EQ(derived(*first), "a");
  EXPECT_EQ(derived(*first), "a");
  // This copy lives at another address and was not published, so it is found by its values.
  EXPECT_EQ(derived(Frame(*first)), "a");
  EXPECT_EQ(builds, 1);
  // The first frame has to be destroyed before the second is built in the same storage.
  first.reset();
  std::shared_ptr<const Frame> second(new (place) Frame(Frame::from_columns({{"name", {Value("b")}}})), destroy);
  // Same address, but the entry belongs to the first owner, who is gone, so it must not pass for
  // the second frame.
  EXPECT_TRUE(shared_frame_of(*second).expired());
  EXPECT_EQ(derived(*second), "b");
  publish_shared_frame(second);
  // Publishing the second frame does not force another build: its content was stored by the call
  // before, so the count stays at two, one for each value.
  EXPECT_EQ(derived(*second), "b");
  EXPECT_EQ(builds, 2);
}

}  // namespace zembrota
