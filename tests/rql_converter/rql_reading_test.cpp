// How the RQL to SQL conversion reads a query: WHERE triplets, the variable
// map, sub-clause records and the English ask, as tables of cases.
#include <gtest/gtest.h>

#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/views/rql_converter/rql_conversion.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"
#include "rql_converter/rql_fixture.h"

namespace {

using zembrota::rql_converter::RqlConversion;
using zembrota::rql_converter::SubClause;
using zembrota::rql_converter::VariableMap;
using zembrota::rql_converter::VariableMapRow;
using zembrota::rql_converter::WhereTriplet;

// Builds a new converter on each call over the one shared schema, so a case cannot see what an
// earlier case left in the object.
RqlConversion conversion() { return RqlConversion(rqltest::rql_schema(), "en", "sqlite"); }

// A triplet has four fields: the subject, the relation in lower case, the first word after the
// relation, and the whole text after it. For a comparison such as X creation_date >= '2024-01-01'
// the third field is just ">=", and only the fourth holds the value. After "is", the third and the
// fourth are both the type name.
TEST(WhereTriplets, AtomsReadAsSubjectRelationObject) {
  struct Case {
    // No WHERE section at all and an empty one both give no triplets, while the bare keyword gives
    // one triplet of four empty strings.
    std::optional<std::string> where;
    std::vector<WhereTriplet> triplets;
  };
  // Words are cut at spaces, so 'A B' leaves "'A" as the object and the full literal in the fourth
  // field. A lower-case "where" is taken for the subject and shifts the rest by one: X becomes the
  // relation, lowered to "x", and "is" the object. EXISTSX shows that a variable which merely
  // starts with EXISTS is still read as an ordinary atom.
  const std::vector<Case> cases = {
      {std::nullopt, {}},
      {"", {}},
      {"WHERE", {{"", "", "", ""}}},
      {"WHERE X is Item, X Name N", {{"X", "is", "Item", "Item"}, {"X", "name", "N", "N"}}},
      {"\nWHERE X creation_date >= '2024-01-01'", {{"X", "creation_date", ">=", ">= '2024-01-01'"}}},
      {"WHERE X name 'A B'", {{"X", "name", "'A", "'A B'"}}},
      // The keyword is removed only as written in upper case.
      {"where X is Item", {{"where", "x", "is", "is Item"}}},
      {"WHERE X IN_STATE S", {{"X", "in_state", "S", "S"}}},
      // Existence tests and unions are sub-clauses of their own.
      {"WHERE X is Item, NOT EXISTS(X knows Y), Y union Z", {{"X", "is", "Item", "Item"}}},
      {"WHERE EXISTSX is Item", {{"EXISTSX", "is", "Item", "Item"}}},
      // Parenthesised lists stay inside their atom.
      {"WHERE X eid IN (1, 2)", {{"X", "eid", "IN(1,2", "IN(1,2 )"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where.value_or("<none>"));
    // The function is static and gets the clause with its keyword, so this table needs neither
    // schema nor converter.
    EXPECT_EQ(RqlConversion::extract_where_SRO_triplets_from_rql(c.where), c.triplets);
  }
}

TEST(WhereTriplets, NamesComeFromTheMapAndOptionalMarksGo) {
  // A row holds the subject, the variable, the name it stands for, the kind of that name and the
  // scope. Row two says that N, used with X, stands for the attribute name.
  const VariableMap map = {{"X", "X", "Customer", "entity_type", "inner_scope"},
                           {"X", "N", "name", "entity_attribute", "inner_scope"},
                           {"X", "Y", "Order", "entity_type", "inner_scope"}};
  // Not const, because the call strips the question marks from the triplet itself as well as
  // returning the names; the two checks after it read the changed fields.
  WhereTriplet relation{"X?", "placed_by", "Y?", "Y?"};
  const auto names = RqlConversion::determine_SVO_names(relation, map);
  EXPECT_EQ(relation.Subject, "X");
  EXPECT_EQ(relation.Object, "Y");
  EXPECT_EQ(names.svo_subject_name, "Customer");
  EXPECT_EQ(names.svo_object_name, "Order");
  EXPECT_EQ(names.svo_object_type, "entity_type");
  EXPECT_EQ(names.svo_object_attribute_modifiers, "");

  // An object that stands for an attribute keeps its text in the modifiers, here N, where the
  // entity object above leaves them empty.
  WhereTriplet attribute{"X", "name", "N", "N"};
  EXPECT_EQ(RqlConversion::determine_SVO_names(attribute, map).svo_object_attribute_modifiers, "N");
  // A literal has no row in the map, so its name and type come back empty rather than as an error.
  WhereTriplet literal{"X", "name", "'a'", "'a'"};
  const auto literal_names = RqlConversion::determine_SVO_names(literal, map);
  EXPECT_EQ(literal_names.svo_object_name, "");
  EXPECT_EQ(literal_names.svo_object_type, "");

  // Variables are replaced as whole words: N becomes X.name, the row's subject and attribute
  // joined by a dot, while N2 stays although it begins with N. With an empty map the text is
  // returned unchanged.
  EXPECT_EQ(conversion().replace_variables_with_db_names("= N, N2", map), "= X.name, N2");
  EXPECT_EQ(conversion().replace_variables_with_db_names("= N", {}), "= N");
}

// An "is" atom adds two rows, one for the variable and one for the type name used as a variable.
// The type name gets its row once: with X is Customer, Y is Customer, the second atom adds only
// the row of Y.
TEST(VariableMap, RowsOfTypeRelationAndAttributeAtoms) {
  using Row = VariableMapRow;
  const auto entity = [](std::string s, std::string v, std::string t, std::string context = "inner_scope") {
    return Row{s, v, t, "entity_type", context};
  };
  const auto attribute = [](std::string s, std::string v, std::string a) {
    return Row{s, v, a, "entity_attribute", "inner_scope"};
  };
  struct Case {
    std::string rql;
    // Rows handed down from an enclosing query. They stay at the front of the result, and a
    // variable found among them, such as C in O placed_by C, gets no second row.
    VariableMap start;
    VariableMap map;
  };
  const std::vector<Case> cases = {
      {"Any X WHERE X is Customer, X name N", {},
       {entity("X", "X", "Customer"), entity("X", "Customer", "Customer"), attribute("X", "N", "name")}},
      {"Any X WHERE X is Customer, Y is Customer", {},
       {entity("X", "X", "Customer"), entity("X", "Customer", "Customer"), entity("Y", "Y", "Customer")}},
      {"Any X WHERE X IS_INSTANCE_OF Customer", {}, {entity("X", "X", "Customer"), entity("X", "Customer", "Customer")}},
      {"Any X WHERE X is Order, X placed_by C", {},
       {entity("X", "X", "Order"), entity("X", "Order", "Order"), entity("X", "C", "Customer")}},
      // A relation known only the other way round types its object as the row does.
      {"Any X WHERE X is Customer, X placed_by O", {},
       {entity("X", "X", "Customer"), entity("X", "Customer", "Customer"), entity("X", "O", "Customer")}},
      // Values and operator words map nothing.
      {"Any X WHERE X is Customer, X name 'abc', X credit > 3, X name LIKE 'A%', X city IN ('a'), X name N?", {},
       {entity("X", "X", "Customer"), entity("X", "Customer", "Customer")}},
      {"Any X WHERE X name NULL", {}, {}},
      // Inherited variables keep the enclosing query's meaning.
      {"Any 1 WHERE O is Order, O placed_by C", {entity("C", "C", "Customer", "outer_scope")},
       {entity("C", "C", "Customer", "outer_scope"), entity("O", "O", "Order"), entity("O", "Order", "Order")}},
      {"Any X", {entity("C", "C", "Customer", "outer_scope")}, {entity("C", "C", "Customer", "outer_scope")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rql);
    const auto parsed = zembrota::data_substrate::parse_query_sections(c.rql);
    // The triplets come from the real extraction and not from the table, so a change in how atoms
    // are split can fail this test too.
    const auto triplets = RqlConversion::extract_where_SRO_triplets_from_rql(parsed.get("WHERE"));
    EXPECT_EQ(conversion().map_rql_variables(triplets, parsed, c.start), c.map);
  }
}

// The first four fields of a record are the joining words, the text with its parentheses, the text
// inside them, and a query that can stand alone. The inside of an EXISTS is only a condition, so
// "Any 1 WHERE " is put before it; a union branch or a BEING query is complete and is repeated as
// it is. In the last case EXISTS is written first, yet the FROM record leads.
TEST(SubClauses, RecordsOfBeingUnionAndExistsInThatOrder) {
  struct Case {
    std::string rql;
    std::vector<SubClause> records;
  };
  const std::vector<Case> cases = {
      {"Any X WHERE X is Customer", {}},
      {"Any X WHERE X is Person, NOT EXISTS(X knows Y)",
       {{"AND NOT EXISTS", "( X knows Y )", "X knows Y", "Any 1 WHERE X knows Y", ""}}},
      {"Any X WHERE X is Person, EXISTS()", {{"AND EXISTS", "( )", "", "Any 1 WHERE ", ""}}},
      {"(Any X WHERE X is A) UNION (Any X WHERE X is B)",
       {{"", "( Any X \nWHERE X is A )", "Any X \nWHERE X is A", "Any X \nWHERE X is A", ""},
        {"UNION", "( Any X \nWHERE X is B )", "Any X \nWHERE X is B", "Any X \nWHERE X is B", ""}}},
      {"Any X WHERE EXISTS(X a Y) WITH X BEING (Any X WHERE X is A)",
       {{"FROM", "( Any X \nWHERE X is A )", "Any X \nWHERE X is A", "Any X \nWHERE X is A", ""},
        {"AND EXISTS", "( X a Y )", "X a Y", "Any 1 WHERE X a Y", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rql);
    EXPECT_EQ(conversion().identify_rql_sub_clauses(c.rql, c.rql, 0), c.records);
  }
}

// The sentences are compared to the last space and newline, so a change in spacing fails as well.
// A LIMIT takes the place of "all", as in "Find 10 Customer", and a variable without a type, such
// as Y, is left as its letter. ILIKE reads as "similar to", but LIKE as "equal to".
TEST(EnglishAsk, ThePhrasesOfTheQuery) {
  struct Case {
    std::string rql;
    std::string ask;
  };
  const std::vector<Case> cases = {
      {"Any X WHERE X is Customer", "Find all  Customer, which the Customer have the Customer  \n\n"},
      {"Any X LIMIT 10 WHERE X is Customer", "Find 10 Customer, which the Customer have the Customer  \n\n"},
      {"Any X, N WHERE X is Customer, X name N",
       "Find all  Customer, which has the Name, which the Customer have the Customer  , which the Customer have the "
       "name equal to N \n\n"},
      // Conditions on values are phrases too, their values as written.
      {"Any X WHERE X is Customer, X credit > 30",
       "Find all  Customer, which the Customer have the Customer  , which the Customer have the credit larger than  "
       "30 \n\n"},
      {"Any X WHERE X is Customer, X name ILIKE 'An%', X city 'Paris'",
       "Find all  Customer, which the Customer have the Customer  , which the Customer have the name similar to  "
       "'An%' , which the Customer have the city equal to 'Paris' \n\n"},
      {"Any X WHERE X is Customer, X name LIKE 'A, B'",
       "Find all  Customer, which the Customer have the Customer  , which the Customer have the name equal to  'A, B' "
       "\n\n"},
      {"Any X ORDERBY X WHERE X is Customer",
       "Find all  Customer\nordering by X, which the Customer have the Customer  \n\n"},
      {"Any Y WHERE X is Customer", "Find all  Y, which the Customer have the Customer  \n\n"},
      // Without a select list the ask starts with the query itself.
      {"SET X city 'Nice' WHERE X is Customer",
       "SET X city 'Nice' WHERE X is Customer, which the Customer have the Customer  \n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rql);
    auto converter = conversion();
    // The call returns a pair of the sentence and the SQL; in these cases the second part stays
    // empty.
    const auto [ask, sql] = converter.convert_rql_into_nl_sentence_or_sql_via_nlp(c.rql);
    EXPECT_EQ(ask, c.ask);
    EXPECT_EQ(sql, "");
  }
}

}  // namespace
