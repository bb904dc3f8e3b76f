// Clauses that a keyword opens at one nesting level of a query.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "modules/nlp/platform/data_substrate/query_text.h"

namespace {

using zembrota::data_substrate::obtain_query_within_level_clauses;
using zembrota::data_substrate::QueryClause;
using Words = std::vector<std::string>;

// Shared by the tests of modifiers and offsets. The comma after Book is the last split character
// before EXISTS, so NOT is the only word between the two and becomes the only modifier.
const std::string kNotExists = "Any X WHERE X is Book, NOT EXISTS(Y in_stock X)";

// By default the keyword is taken out of the clause: the words begin at the parenthesis, and
// EXISTS shows up only in the keyword fields. The "AND" is not in the query; it is put in front so
// that the condition can be joined to others.
TEST(QueryClauses, ExistsBodyWithItsModifiers) {
  const auto clauses = obtain_query_within_level_clauses(kNotExists, "EXISTS");
  ASSERT_EQ(clauses.size(), 1u);
  EXPECT_EQ(clauses[0], (QueryClause{
                            .section_keyword = "EXISTS",
                            .section_keyword_modifiers_list = {"NOT"},
                            .section_keyword_with_modifiers = "AND NOT EXISTS",
                            .query_clause_text = "( Y in_stock X )",
                            .query_clause_words = {"(", "Y", "in_stock", "X", ")"},
                        }));
}

// An offset of 1 collects one level deeper than the keyword, so the two parentheses drop out and
// five words become three. The modifiers are still read at the keyword's own level, outside the
// parentheses.
TEST(QueryClauses, OffsetTakesOnlyTheWordsInsideTheParentheses) {
  const auto clauses = obtain_query_within_level_clauses(kNotExists, "EXISTS", {.base_query_level_offset = 1});
  ASSERT_EQ(clauses.size(), 1u);
  EXPECT_EQ(clauses[0].query_clause_text, "Y in_stock X");
  EXPECT_EQ(clauses[0].query_clause_words, (Words{"Y", "in_stock", "X"}));
  EXPECT_EQ(clauses[0].section_keyword_with_modifiers, "AND NOT EXISTS");
}

// Here the keyword stays as the first word of the clause. The modifiers are not gathered, and the
// joined form is the bare keyword without "AND".
TEST(QueryClauses, KeywordKeptWhenModifiersAreNotTakenSeparately) {
  const auto clauses =
      obtain_query_within_level_clauses(kNotExists, "EXISTS", {.obtain_section_keyword_modifiers_separately = false});
  ASSERT_EQ(clauses.size(), 1u);
  EXPECT_EQ(clauses[0].section_keyword_modifiers_list, Words{});
  EXPECT_EQ(clauses[0].section_keyword_with_modifiers, "EXISTS");
  // The text is laid out again from the words: a line break goes before EXISTS and the parenthesis
  // is attached to it. A parenthesis that opens the text is followed by a blank instead, as in "(
  // Y in_stock X )".
  EXPECT_EQ(clauses[0].query_clause_text, "\nEXISTS(Y in_stock X )");
  EXPECT_EQ(clauses[0].query_clause_words, (Words{"EXISTS", "(", "Y", "in_stock", "X", ")"}));
}

// The keyword passed here does not occur in the text; the opening parenthesis takes its place. The
// clause ends with the matching parenthesis, so the last X is left out, and the offset of 1 again
// removes the parentheses themselves.
TEST(QueryClauses, TextOpeningWithAParenthesisIsItselfTheSubClause) {
  const std::string text = "(Any X WHERE X is A) X";
  const auto whole = obtain_query_within_level_clauses(text, "__SUB_CLAUSE_");
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].query_clause_text, "( Any X \nWHERE X is A )");
  EXPECT_EQ(whole[0].section_keyword_with_modifiers, "AND __SUB_CLAUSE_");

  const auto inner = obtain_query_within_level_clauses(text, "__SUB_CLAUSE_", {.base_query_level_offset = 1});
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0].query_clause_text, "Any X \nWHERE X is A");
  EXPECT_EQ(inner[0].section_keyword_with_modifiers, "AND __SUB_CLAUSE_");
}

// The base level is only the number given to the outermost level. Counting from 5 instead of 0
// shifts the keyword and the delimiters alike, so the clauses are equal.
TEST(QueryClauses, OnlyRelativeLevelsMatter) {
  const std::string text = "Any X WHERE X is Book";
  const auto at_zero = obtain_query_within_level_clauses(text, "WHERE");
  const auto at_five = obtain_query_within_level_clauses(text, "WHERE", {.base_query_level = 5});
  ASSERT_EQ(at_zero.size(), 1u);
  EXPECT_EQ(at_zero, at_five);
  EXPECT_EQ(at_zero[0].query_clause_text, "X is Book");
  EXPECT_EQ(at_zero[0].section_keyword_with_modifiers, "AND WHERE");
}

// Words of the text match in any letter case, but the keyword argument is used as given: "Any"
// never equals the upper-cased "ANY". The delimiter list is spelled out so that the result does
// not hinge on defaults.
TEST(QueryClauses, KeywordsMustBeGivenInUpperCase) {
  EXPECT_TRUE(
      obtain_query_within_level_clauses("Any X WHERE X is Book", "Any", {.section_delimiter_keywords = Words{"WHERE"}})
          .empty());
}

// A keyword in its own delimiter list is refused because it would close the clause it opens.
// GROUPBY has delimiters in rql_sections_definitions, but they do not serve as defaults for a
// direct call, so it throws without a list.
TEST(QueryClauses, DelimiterListErrors) {
  // EXPECT_THROW would check only the type; the catch block lets the message be compared too, and
  // FAIL covers the case where nothing is thrown.
  try {
    obtain_query_within_level_clauses("Any X WHERE X is Book", "WHERE", {.section_delimiter_keywords = Words{"WHERE"}});
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(),
                 "Do not include the section_keyword in the section_delimiter_keywords list, or it would get an "
                 "empty result.");
  }
  // A keyword without default delimiters needs a list ...
  EXPECT_THROW(obtain_query_within_level_clauses("Any X GROUPBY X", "GROUPBY"), std::invalid_argument);
  // ... and an empty one lets its clause run to the end of the text.
  const auto clauses =
      obtain_query_within_level_clauses("Any X GROUPBY X", "GROUPBY", {.section_delimiter_keywords = Words{}});
  ASSERT_EQ(clauses.size(), 1u);
  EXPECT_EQ(clauses[0].query_clause_text, "X");
}

// Each closing parenthesis ends one clause, and the comma between the two starts the modifiers
// afresh, so NOT belongs to the second clause only.
TEST(QueryClauses, EveryExistsClauseInTextOrder) {
  const auto clauses =
      obtain_query_within_level_clauses("Any X WHERE X is Book, EXISTS(Y lent X), NOT EXISTS(Z sold X)", "EXISTS");
  ASSERT_EQ(clauses.size(), 2u);
  EXPECT_EQ(clauses[0].section_keyword_with_modifiers, "AND EXISTS");
  EXPECT_EQ(clauses[0].query_clause_text, "( Y lent X )");
  EXPECT_EQ(clauses[1].section_keyword_with_modifiers, "AND NOT EXISTS");
  EXPECT_EQ(clauses[1].query_clause_text, "( Z sold X )");
}

// When the modifiers carry their own connective they also carry the condition
// before it; putting "AND" in front would make "AND X price > 3 OR NOT EXISTS".
TEST(QueryClauses, ModifiersWithTheirOwnConnectiveGetNoAnd) {
  struct Case {
    std::string text;
    Words modifiers;
    std::string with_modifiers;
  };
  // Modifiers run from the last comma up to EXISTS, so "X price > 3 OR" is taken along with NOT. A
  // connective counts in any letter case, as "and" shows, but only as a whole word: ANDY is an
  // ordinary modifier and still gets the "AND" in front.
  const std::vector<Case> cases = {
      {"Any X WHERE X is Book, X price > 3 OR NOT EXISTS(Y lent X)",
       {"X", "price", ">", "3", "OR", "NOT"},
       "X price > 3 OR NOT EXISTS"},
      {"Any X WHERE X is Book, X price > 3 and EXISTS(Y lent X)",
       {"X", "price", ">", "3", "and"},
       "X price > 3 and EXISTS"},
      {"Any X WHERE X is Book, ANDY EXISTS(Y lent X)", {"ANDY"}, "AND ANDY EXISTS"},
  };
  for (const auto& c : cases) {
    const auto clauses = obtain_query_within_level_clauses(c.text, "EXISTS");
    ASSERT_EQ(clauses.size(), 1u) << c.text;
    EXPECT_EQ(clauses[0].section_keyword_modifiers_list, c.modifiers) << c.text;
    EXPECT_EQ(clauses[0].section_keyword_with_modifiers, c.with_modifiers) << c.text;
  }
}

// WHERE is not a split character, so NOT reaches neither the list nor the joined keyword, while
// the clause itself is still found.
TEST(QueryClauses, ModifiersStartAfterTheLastSplitCharacter) {
  // Without a comma in front, the modifiers never start.
  const auto clauses = obtain_query_within_level_clauses("Any X WHERE NOT EXISTS(Y lent X)", "EXISTS");
  ASSERT_EQ(clauses.size(), 1u);
  EXPECT_EQ(clauses[0].section_keyword_modifiers_list, Words{});
  EXPECT_EQ(clauses[0].section_keyword_with_modifiers, "AND EXISTS");
}

// A clause is kept only if the text comes back to the level it started from. The stray parenthesis
// in the first text drops below that level, so the second WHERE is not at the level searched; in
// the second text the body is never closed.
TEST(QueryClauses, UnbalancedTextDropsTheOpenClause) {
  EXPECT_TRUE(obtain_query_within_level_clauses("Any X WHERE X is A) WHERE B", "WHERE").empty());
  EXPECT_TRUE(obtain_query_within_level_clauses("Any X WHERE NOT EXISTS(Y lent X", "EXISTS").empty());
}

TEST(QueryClauses, NestedKeywordsStayInTheClause) {
  // The WHERE inside the parentheses neither opens nor closes a clause, and
  // it is not dropped as if it were the opening keyword.
  const auto where = obtain_query_within_level_clauses("Any X WHERE X in (Any Y WHERE Y is A)", "WHERE");
  ASSERT_EQ(where.size(), 1u);
  EXPECT_EQ(where[0].query_clause_text, "X in(Any Y \nWHERE Y is A )");

  const auto exists =
      obtain_query_within_level_clauses("Any X WHERE X is A, NOT EXISTS(Y lent X, EXISTS(Z sold Y))", "EXISTS");
  // One clause, not two: the inner EXISTS lies a level deeper than the one that opened the clause.
  // Its closing parenthesis is deeper as well, so only the last of the twelve words ends the
  // clause.
  ASSERT_EQ(exists.size(), 1u);
  EXPECT_EQ(exists[0].query_clause_words,
            (Words{"(", "Y", "lent", "X", ",", "EXISTS", "(", "Z", "sold", "Y", ")", ")"}));
  EXPECT_EQ(exists[0].query_clause_text, "( Y lent X\n,\nEXISTS(Z sold Y))");
}

// The level characters and the delimiter have to change together: with square brackets as levels,
// "]" takes over the part of ")" in ending the body. The semicolon replaces the comma as the point
// where modifiers start, which gives NOT alone.
TEST(QueryClauses, LevelAndSplitCharactersAreParameters) {
  const auto clauses = obtain_query_within_level_clauses("Any X WHERE X is A ; NOT EXISTS [ Y lent X ] ; Z", "EXISTS",
                                                         {.section_delimiter_keywords = Words{"]"},
                                                          .split_characters = {";"},
                                                          .level_start_characters = {"["},
                                                          .level_end_characters = {"]"}});
  ASSERT_EQ(clauses.size(), 1u);
  EXPECT_EQ(clauses[0].section_keyword_modifiers_list, Words{"NOT"});
  EXPECT_EQ(clauses[0].query_clause_text, "[ Y lent X ]");
}

TEST(QueryClauses, EmptyAndBlankTextsGiveNothing) {
  EXPECT_TRUE(obtain_query_within_level_clauses("", "WHERE").empty());
  // The no-break space takes more than one byte in UTF-8, so blank text cannot be recognised by
  // testing single bytes for ASCII white space.
  EXPECT_TRUE(obtain_query_within_level_clauses(" \t\n\u00a0", "WHERE").empty());
}

TEST(QueryClauses, UnicodeWhiteSpaceSeparatesWords) {
  // A no-break space and an ideographic space separate words like a blank.
  const auto clauses = obtain_query_within_level_clauses("Any X\u00a0WHERE\u3000X is Book", "WHERE");
  ASSERT_EQ(clauses.size(), 1u);
  EXPECT_EQ(clauses[0].query_clause_text, "X is Book");
}

}  // namespace
