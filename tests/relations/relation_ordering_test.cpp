// The fixed orders of candidate relations: by name length and by text match.
#include <gtest/gtest.h>

#include "relations_fixtures.h"

namespace {

using namespace reltest;

// Reduces a table to its relation names in row order, so that an expected order can be written as
// a plain list.
std::vector<std::string> names_of(const Frame& table) {
  std::vector<std::string> out;
  for (const auto& v : table.column("ENTITY_RELATION_NAME")) out.push_back(v.as_text());
  return out;
}

// Lengths are 12, 9, 12 and 9, so rows 1 and 3 come first, then rows 0 and 2. The sort must be
// stable to keep each pair in that order.
TEST(OrderByNameLength, ShortestFirstAndInputOrderAmongEqualLengths) {
  const TableRef table = relations_table({{"A", "twelve_chars", "B"},
                                          {"A", "nine_char", "B"},
                                          {"A", "twelve_char2", "B"},
                                          {"A", "nine_cha2", "B"}});
  const Frame ordered = order_relations_by_name_length(*table);
  EXPECT_EQ(names_of(ordered), (std::vector<std::string>{"nine_char", "nine_cha2", "twelve_chars", "twelve_char2"}));
  // Row labels follow their rows, so a later lookup by label finds the same row.
  EXPECT_EQ(ordered.index()[0], Value(1));
  EXPECT_EQ(ordered.index()[2], Value(0));
}

// "ñññ" is three characters but six bytes in UTF-8; counted in bytes it would fall behind the four
// of "abcd".
TEST(OrderByNameLength, CountsCharactersNotBytes) {
  const TableRef table = relations_table({{"A", "ñññ", "B"}, {"A", "abcd", "B"}});
  EXPECT_EQ(names_of(order_relations_by_name_length(*table)), (std::vector<std::string>{"ñññ", "abcd"}));
}

TEST(OrderByNameLength, ZeroOrOneRowComesBackUnchanged) {
  EXPECT_EQ(order_relations_by_name_length(*relations_table({})).rows(), 0u);
  EXPECT_EQ(names_of(order_relations_by_name_length(*relations_table({{"A", "r", "B"}}))),
            std::vector<std::string>{"r"});
}

// Spaces alone count as blank, and an empty table gives an empty ranking instead of failing.
TEST(RankByTextMatch, BlankTextRanksNothing) {
  const TableRef table = relations_table({{"Item", "item_has_prices", "Price"}});
  EXPECT_TRUE(rank_relation_names_by_text_match("   ", *table).empty());
  EXPECT_TRUE(rank_relation_names_by_text_match("has", *relations_table({})).empty());
}

// The text equals the label of the second row, whose name is quite different. The ranking compares
// labels as well but returns the relation's name.
TEST(RankByTextMatch, ExactLabelBeatsEveryName) {
  const TableRef table = relations_table(
      {{"Item", "has_price", "Price"}, {"Item", "zz_rel", "Price", "valued at"}, {"Item", "has", "Price"}});
  EXPECT_EQ(rank_relation_names_by_text_match("valued at", *table).front(), "zz_rel");
}

// With equal scores the lengths 2, 4, 4 and 6 decide; "cccc" precedes "dddd" because its row comes
// first.
TEST(RankByTextMatch, TiesGoToShorterNamesThenFirstAppearance) {
  // No character in common with the text: every score is 0.
  const TableRef table = relations_table(
      {{"A", "bbbbbb", "B"}, {"A", "cccc", "B"}, {"A", "dddd", "B"}, {"A", "ee", "B"}});
  EXPECT_EQ(rank_relation_names_by_text_match("xyz", *table),
            (std::vector<std::string>{"ee", "cccc", "dddd", "bbbbbb"}));
}

// Three rows hold two names. The first "owns" row has the unrelated label "zzz", so "owns" can
// lead only if its later row counts; "sells" matches just part of the text.
TEST(RankByTextMatch, RepeatedNameIsRankedOnceWithItsBestRow) {
  const TableRef table = relations_table({{"A", "owns", "B", "zzz"},
                                          {"A", "sells", "C"},
                                          {"A", "owns", "C", "sells goods"}});
  const auto ranked = rank_relation_names_by_text_match("sells goods", *table);
  // Must stop the test on failure, since front() on an empty ranking is undefined.
  ASSERT_EQ(ranked.size(), 2u);
  EXPECT_EQ(ranked.front(), "owns");  // its second row's label matches exactly
}

}  // namespace
