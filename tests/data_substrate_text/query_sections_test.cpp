// The top-level clauses of RQL and SQL texts under their clause names.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "modules/nlp/platform/data_substrate/query_text.h"

namespace {

using zembrota::data_substrate::parse_query_sections;
using zembrota::data_substrate::rql_sections_definitions;

// The one expected order for both the parsed sections and rql_sections_definitions. The index
// checks in TableOrderAndParameters depend on it too, so moving a name here means renumbering
// them.
const std::vector<std::string> kSectionOrder = {"DISTINCT", "ANY",   "SET",    "DELETE", "INSERT", "GROUPBY", "ORDERBY",
                                                "LIMIT",    "WHERE", "EXISTS", "WITH",   "BEING",  "HAVING",  "UNION"};

struct SectionsCase {
  // Becomes the last part of the generated test name, so it must be unique and use only letters,
  // digits and underscores.
  const char* name;
  std::string query;
  std::map<std::string, std::string> present;  // every other clause is absent
};

// Holds no state; it only ties the test body to the type of its parameter.
class QuerySectionsTable : public testing::TestWithParam<SectionsCase> {};

// The parser returns an entry for all the clause names, found or not, in a fixed order. The loop
// can therefore check the order, the texts found and the absence of the others in one pass.
TEST_P(QuerySectionsTable, ClauseTexts) {
  const SectionsCase& c = GetParam();
  const auto sections = parse_query_sections(c.query);
  // Stops the test on a different count, since the loop below indexes kSectionOrder without a
  // bounds check.
  ASSERT_EQ(sections.size(), kSectionOrder.size());
  std::size_t index = 0;
  for (const auto& [section, text] : sections) {
    EXPECT_EQ(section, kSectionOrder[index++]);
    const auto expected = c.present.find(section);
    if (expected == c.present.end()) {
      // A clause that does not occur has no value at all, which is different from an empty text.
      EXPECT_EQ(text, std::nullopt) << section;
    } else {
      EXPECT_EQ(text, std::optional<std::string>(expected->second)) << section;
    }
  }
}

// Each clause is searched separately, so texts may overlap: the WHERE of "not_exists" also
// contains the EXISTS body. When a keyword repeats at the top level, the last one wins. In
// "bare_union_last_occurrence_wins" ANY becomes "Any Y" and WHERE becomes "WHERE B", while UNION
// has no delimiters and runs to the end, holding both. In "parenthesised_union" the same keywords
// lie a level deeper, so only UNION is found. Keywords match in any letter case, but the line
// break goes only before the upper-case form, as "where X is Book" shows.
INSTANTIATE_TEST_SUITE_P(
    Queries, QuerySectionsTable,
    testing::Values(
        SectionsCase{"empty", "", {}}, SectionsCase{"blank", "  \t\n ", {}},
        SectionsCase{"select_and_where",
                     "Any X WHERE X is Book, X title T",
                     {{"ANY", "Any X"}, {"WHERE", "\nWHERE X is Book\n,X title T"}}},
        SectionsCase{"every_select_part",
                     "DISTINCT Any X, Y GROUPBY X ORDERBY Y LIMIT 10 WHERE X is Book, X price Y",
                     {{"DISTINCT", "DISTINCT"},
                      {"ANY", "Any X\n,Y"},
                      {"GROUPBY", "\nGROUPBY X"},
                      {"ORDERBY", "\nORDERBY Y"},
                      {"LIMIT", "LIMIT 10"},
                      {"WHERE", "\nWHERE X is Book\n,X price Y"}}},
        SectionsCase{"select_ends_at_limit",
                     "Any X LIMIT 10 WHERE X is Book",
                     {{"ANY", "Any X"}, {"LIMIT", "LIMIT 10"}, {"WHERE", "\nWHERE X is Book"}}},
        SectionsCase{"lower_case_keywords_keep_their_case",
                     "any X where X is Book",
                     {{"ANY", "any X"}, {"WHERE", "where X is Book"}}},
        SectionsCase{"not_exists",
                     "Any X WHERE X is Book, NOT EXISTS(Y in_stock X)",
                     {{"ANY", "Any X"},
                      {"WHERE", "\nWHERE X is Book\n,NOT \nEXISTS(Y in_stock X )"},
                      {"EXISTS", "( Y in_stock X )"}}},
        SectionsCase{"last_exists_wins",
                     "Any X WHERE X is Book, EXISTS(Y lent X), NOT EXISTS(Z sold X)",
                     {{"ANY", "Any X"},
                      {"WHERE", "\nWHERE X is Book\n,\nEXISTS(Y lent X)\n, NOT \nEXISTS(Z sold X )"},
                      {"EXISTS", "( Z sold X )"}}},
        SectionsCase{"parenthesised_union",
                     "(Any X WHERE X is A) UNION (Any X WHERE X is B)",
                     {{"UNION", "\nUNION(Any X \nWHERE X is B )"}}},
        SectionsCase{"bare_union_last_occurrence_wins",
                     "Any X WHERE A UNION Any Y WHERE B",
                     {{"ANY", "Any Y"}, {"WHERE", "\nWHERE B"}, {"UNION", "\nUNION Any Y \nWHERE B"}}},
        SectionsCase{"repeated_keyword_restarts",
                     "Any X WHERE X is Book WHERE X title 'z'",
                     {{"ANY", "Any X"}, {"WHERE", "\nWHERE X title 'z'"}}},
        SectionsCase{"keyword_alone_in_a_literal_counts",
                     "Any X WHERE X title 'a WHERE b'",
                     {{"ANY", "Any X"}, {"WHERE", "\nWHERE b'"}}},
        SectionsCase{"keyword_with_a_quote_attached_does_not_count",
                     "Any X WHERE X title 'WHERE is it'",
                     {{"ANY", "Any X"}, {"WHERE", "\nWHERE X title '\nWHERE is it'"}}},
        SectionsCase{"comma_in_a_literal_gets_a_line_break",
                     "Any X WHERE X title 'a,b'",
                     {{"ANY", "Any X"}, {"WHERE", "\nWHERE X title 'a\n,b'"}}},
        SectionsCase{"unbalanced_parenthesis_leaves_where_open", "Any X WHERE X is A) WHERE B", {{"ANY", "Any X"}}},
        SectionsCase{
            "sql_update", "UPDATE t SET a = 1 WHERE id = 2", {{"SET", "SET a = 1"}, {"WHERE", "\nWHERE id = 2"}}},
        SectionsCase{"sql_select", "SELECT * FROM t LIMIT 5", {{"LIMIT", "LIMIT 5"}}},
        SectionsCase{"delete",
                     "DELETE Book X WHERE X title 'a'",
                     {{"DELETE", "DELETE Book X"}, {"WHERE", "\nWHERE X title 'a'"}}},
        SectionsCase{"having_takes_the_blank_after_a_parenthesis",
                     "Any X GROUPBY X HAVING COUNT(X) > 1",
                     {{"ANY", "Any X"}, {"GROUPBY", "\nGROUPBY X"}, {"HAVING", "HAVING COUNT(X)> 1"}}},
        SectionsCase{"with_being",
                     "Any X WITH X BEING (Any X WHERE X is A) HAVING X > 1",
                     {{"ANY", "Any X"},
                      {"WITH", "WITH X"},
                      {"BEING", "\nBEING(Any X \nWHERE X is A )"},
                      {"HAVING", "HAVING X > 1"}}},
        SectionsCase{"nested_exists_stays_in_the_body",
                     "Any X WHERE NOT EXISTS(Y lent X, EXISTS(Z sold Y))",
                     {{"ANY", "Any X"},
                      {"WHERE", "\nWHERE NOT \nEXISTS(Y lent X\n,\nEXISTS(Z sold Y))"},
                      {"EXISTS", "( Y lent X\n,\nEXISTS(Z sold Y))"}}}),
    [](const testing::TestParamInfo<SectionsCase>& info) { return std::string(info.param.name); });

TEST(QuerySections, TableOrderAndParameters) {
  const auto& table = rql_sections_definitions();
  // The checks below use indexes up to 13, so a shorter table must end the test here.
  ASSERT_EQ(table.size(), kSectionOrder.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].section, kSectionOrder[i]);
    EXPECT_EQ(table[i].section_parameters.base_query_level_offset, 0);
    // EXISTS alone has its modifiers taken separately. That is why its section text starts at the
    // parenthesis, while the other sections keep their keyword, as in "LIMIT 10".
    EXPECT_EQ(table[i].section_parameters.obtain_section_keyword_modifiers_separately, table[i].section == "EXISTS");
  }
  using Words = std::vector<std::string>;
  // Indexes follow kSectionOrder: 0 is DISTINCT, 1 ANY, 5 GROUPBY, 9 EXISTS and 13 UNION.
  EXPECT_EQ(table[0].section_parameters.section_delimiter_keywords, Words{"ANY"});
  EXPECT_EQ(table[1].section_parameters.section_delimiter_keywords,
            (Words{"GROUPBY", "ORDERBY", "LIMIT", "WHERE", "WITH", "HAVING", "UNION"}));
  // The list of ANY without GROUPBY itself, because a keyword in its own delimiter list is refused
  // with std::invalid_argument.
  EXPECT_EQ(table[5].section_parameters.section_delimiter_keywords,
            (Words{"ORDERBY", "LIMIT", "WHERE", "WITH", "HAVING", "UNION"}));
  // EXISTS ends at its closing parenthesis and not at a keyword, so conditions after it stay out
  // of its text.
  EXPECT_EQ(table[9].section_parameters.section_delimiter_keywords, Words{")"});
  // The empty list is deliberate input, not a gap: it lets UNION take the rest of the query,
  // including any further WHERE.
  EXPECT_EQ(table[13].section_parameters.section_delimiter_keywords, Words{});
}

// Two kinds of missing are kept apart. SET is a clause name that this query does not use, so at
// returns no value and has is false. UPDATE is not a clause name, so at throws.
TEST(QuerySections, LookupByName) {
  const auto sections = parse_query_sections("Any X WHERE X is Book");
  EXPECT_EQ(sections.at("ANY"), std::optional<std::string>("Any X"));
  EXPECT_EQ(sections.at("SET"), std::nullopt);
  EXPECT_TRUE(sections.has("WHERE"));
  EXPECT_FALSE(sections.has("SET"));
  // UPDATE, CREATE and the like are not clause names.
  EXPECT_FALSE(sections.contains("UPDATE"));
  // get gives no value for an unknown name where at throws, so its result alone does not show that
  // a name was misspelt.
  EXPECT_EQ(sections.get("UPDATE"), std::nullopt);
  EXPECT_THROW(sections.at("UPDATE"), std::out_of_range);
}

}  // namespace
