// Splitting at chosen nesting levels, and the variables of a select part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/nlp/platform/data_substrate/query_text.h"

namespace {

using namespace zembrota::data_substrate;
using Texts = std::vector<std::string>;

struct SplitCase {
  std::string text;
  SplitWithinLevelsOptions options;
  Texts expected;
};

TEST(SplitTextWithinLevels, Table) {
  const std::vector<SplitCase> cases = {
      {"a, b, c", {}, {"a", "b", "c"}},
      {"a, b,", {}, {"a", "b"}},  // no empty element after a final comma
      {"a,,b", {}, {"a", "", "b"}},
      {"f(a, b), c", {}, {"f(a,b )", "c"}},
      {"x IN (1, 2)", {}, {"x IN(1,2 )"}},
      {"f(a, b), c", {.levels_to_split = {2}}, {"f(a", "b ),c"}},
      {"", {}, {""}},
      {"   ", {}, {""}},
      {"f(g(a, b), c), d", {.levels_to_split = {1, 3}}, {"f(g(a", "b ),c )", "d"}},
      {"a; b, c", {.split_characters = {";"}}, {"a", "b, c"}},
      {"X is Book,\nX title 'a'", {}, {"X is Book", "X title 'a'"}},
  };
  for (const auto& c : cases) EXPECT_EQ(pn_split_text_within_levels(c.text, c.options), c.expected) << c.text;
}

TEST(SplitTextWithinLevels, EmptyCharacterDoesNotHang) {
  // An empty split character is inserted around every character, as text
  // replacement does; it never matches a word.
  const auto pieces = pn_split_text_within_levels("ab, c", {.split_characters = {"", ","}});
  EXPECT_EQ(pieces, (Texts{"a b", "c"}));
}

TEST(ExtractVariableAndFunction, Table) {
  struct Case {
    std::string segment;
    VariableSegment expected;
  };
  const std::vector<Case> cases = {
      {"MAX(X.price)", {"X.price", "MAX"}},
      {"AVG(X.a.b)", {"X.a.b", "AVG"}},
      {"COUNT(X) AS n", {"X", "COUNT"}},  // the rest of the text need not match
      {"sum( X )", {"sum( X )", std::nullopt}},
      {"X.title = 'a'", {"X.title = 'a'", std::nullopt}},
      {"", {"", std::nullopt}},
      {"MÁX(X.précio)", {"X.précio", "MÁX"}},  // \w takes letters of any script
      {" MAX(X)", {" MAX(X)", std::nullopt}},  // only at the start
  };
  for (const auto& c : cases) EXPECT_EQ(pn_extract_variable_and_function(c.segment), c.expected) << c.segment;
}

TEST(IsAVariableName, Table) {
  for (const char* name : {"abc", "_x1", "X", "abc\n"}) EXPECT_TRUE(pn_is_a_variable_name(name)) << name;
  for (const char* other : {"1x", "a-b", "", "café", "abc\n\n", "a b", "\nabc"})
    EXPECT_FALSE(pn_is_a_variable_name(other)) << other;
}

TEST(VariableSegments, Table) {
  struct Case {
    std::string sql;
    std::vector<VariableSegment> expected;
  };
  const std::vector<Case> cases = {
      {"Any X, MAX(Y.price), COUNT(Z) WHERE X is A", {{"X", std::nullopt}, {"Y.price", "MAX"}, {"Z", "COUNT"}}},
      {"Any X ORDERBY Y WHERE X is A", {{"X", std::nullopt}}},
      {"GROUPBY X, Y ORDERBY X", {{"X", std::nullopt}, {"Y", std::nullopt}}},
      // The search ignores letter case, the keyword removal does not.
      {"any X, Y GROUPBY X", {{"any X", std::nullopt}, {"Y", std::nullopt}}},
      {"Any X,", {{"X", std::nullopt}, {"", std::nullopt}}},
      {"Any", {}},
      {"X is A", {}},
      {"Any\nX,\nY WHERE X is A", {{"X", std::nullopt}, {"Y", std::nullopt}}},
      {"SET X title 'a' WHERE X is Book", {{"X title 'a'", std::nullopt}}},
      {"DISTINCT Any X LIMIT 3", {{"X", std::nullopt}}},
      {"Any X WITH Y BEING (Any Y)", {{"X", std::nullopt}}},
      {"Any Anyone, X", {{"Anyone", std::nullopt}, {"X", std::nullopt}}},
  };
  for (const auto& c : cases) EXPECT_EQ(pn_extract_variable_segments_from_query_section(c.sql), c.expected) << c.sql;
}

}  // namespace
