// How the ORM conversion reads RQL: scanning at the top level, condition
// trees and atoms, values and IN lists, WITH definitions, relationships and
// attribute owners, and the specs it writes (golden JSON).
#include <gtest/gtest.h>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/views/rql_converter/orm_conversion.h"
#include "rql_converter/rql_fixture.h"

namespace {

namespace rc = zembrota::rql_converter;
using rc::json;

// Separators match in either case, and a word separator needs whitespace or an end of the text on
// both sides: "BRAND AND X" is cut once, "A AND(B)" not at all. Empty parts are dropped, so "A,,B"
// gives two.
TEST(OrmScanning, SplitTopLevel) {
  struct Case {
    std::vector<std::string> separators;
    std::string text;
    std::vector<std::string> parts;
  };
  // Broken input is read rather than refused. A stray ")" hides nothing, while an unclosed "(" or
  // quote shields the rest: "A AND (B AND C" gives "A" and "(B AND C". A backslash does not escape
  // a quote, so in the it\'s case the second quote closes the string, the third opens another, and
  // AND lies inside it.
  const std::vector<Case> cases = {
      {{"AND"}, "A AND B", {"A", "B"}},
      {{"AND"}, "a and b", {"a", "b"}},
      {{"and"}, "A AND B", {"A", "B"}},
      {{"AND"}, "X name 'a AND b'", {"X name 'a AND b'"}},
      {{"AND"}, "(A AND B) AND C", {"(A AND B)", "C"}},
      {{"AND"}, "BRAND AND X", {"BRAND", "X"}},
      {{"AND"}, "A AND(B)", {"A AND(B)"}},
      {{"AND"}, "AND A AND", {"A"}},
      {{","}, "A,,B", {"A", "B"}},
      {{","}, ",A,", {"A"}},
      {{","}, "A, (B, C)", {"A", "(B, C)"}},
      {{"AND"}, "A) AND B", {"A)", "B"}},
      {{"AND"}, "A AND (B AND C", {"A", "(B AND C"}},
      {{"AND"}, "A AND 'B AND C", {"A", "'B AND C"}},
      {{"OR"}, "X is ORG", {"X is ORG"}},
      {{"", "AND"}, "A AND B", {"A", "B"}},
      {{"AND"}, "", {}},
      {{"AND"}, "X name 'it\\'s' AND Y", {"X name 'it\\'s' AND Y"}},
      {{"AND"}, "X name 'é' AND Y", {"X name 'é'", "Y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rc::_split_top_level(c.text, c.separators), c.parts);
  }
}

TEST(OrmScanning, UnionsParenthesesLimitsAndOptionalMarks) {
  using Members = std::vector<std::string>;
  EXPECT_EQ(rc::_split_union_queries("(Any X WHERE X is A) UNION (Any X WHERE X is B)"),
            (Members{"Any X WHERE X is A", "Any X WHERE X is B"}));
  EXPECT_EQ(rc::_split_union_queries("Any X WHERE X name 'a UNION b'"), (Members{"Any X WHERE X name 'a UNION b'"}));
  // A UNION with nothing after it stays in the text, unlike the trailing AND that the plain
  // splitter drops.
  EXPECT_EQ(rc::_split_union_queries("Any X WHERE X is A UNION "), (Members{"Any X WHERE X is A UNION "}));
  EXPECT_EQ(rc::_split_union_queries("A UNION ALL B"), (Members{"A", "ALL B"}));
  EXPECT_EQ(rc::_split_union_queries("(A) UNION(B)"), (Members{"(A) UNION(B)"}));

  // Parentheses wrap a text when the first one closes at its very end. In "(a) AND (b)" it closes
  // after a, and stripping would leave "a) AND (b". Stripping repeats and trims between rounds,
  // taking " ( ( a ) ) " down to "a".
  for (const auto& [text, wrapped, stripped] : std::vector<std::tuple<std::string, bool, std::string>>{
           {"((a))", true, "a"}, {"(a) AND (b)", false, "(a) AND (b)"}, {"()", true, ""},
           {"(a", false, "(a"}, {"('(')", true, "'('"}, {" ( ( a ) ) ", true, "a"}}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(rc::_outer_parens_wrap(text), wrapped);
    EXPECT_EQ(rc::_strip_outer_parens(text), stripped);
  }

  // The second argument is the index of the opening parenthesis; the result pairs the inner text
  // with the index of the matching closer. Here (B) raises and lowers the depth, so the closer is
  // the one at 15.
  EXPECT_EQ(rc::_extract_parenthesized("EXISTS (A (B) C) D", 7), std::make_pair(std::string("A (B) C"), 15LL));
  EXPECT_EQ(rc::_extract_parenthesized("(a ')' b)", 0), std::make_pair(std::string("a ')' b"), 8LL));
  // An unclosed parenthesis and a start past the end both give -1, which tells them from a pair
  // with nothing inside.
  EXPECT_EQ(rc::_extract_parenthesized("(a (b)", 0), std::make_pair(std::string(""), -1LL));
  EXPECT_EQ(rc::_extract_parenthesized("(a)", 5), std::make_pair(std::string(""), -1LL));
  // Positions count code points.
  EXPECT_EQ(rc::_extract_parenthesized("é (x)", 2), std::make_pair(std::string("x"), 4LL));

  // LIMIT needs whitespace and then digits, and reading stops at the first non-digit, so "10abc"
  // gives 10. A LIMIT followed by something else does not end the search: after LIMIT %(n)s the
  // second one still gives 3.
  for (const auto& [text, limit] : std::vector<std::pair<std::string, std::optional<long long>>>{
           {"Any X ORDERBY X LIMIT 10", 10}, {"Any X limit 10", 10}, {"Any X LIMIT 10 OFFSET 5", 10},
           {"Any X LIMIT\n10", 10}, {"Any X LIMIT 10abc", 10}, {"LIMIT 5 Any X", 5}, {"Any X LIMIT5", std::nullopt},
           {"Any X LIMIT (5)", std::nullopt}, {"Any X WHERE (Any Y LIMIT 3)", std::nullopt},
           {"Any X WHERE X name 'LIMIT 3'", std::nullopt}, {"Any X LIMIT %(n)s LIMIT 3", 3}, {"", std::nullopt}}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(rc::_extract_top_level_limit_value(text), limit);
  }
  EXPECT_EQ(rc::_extract_top_level_limit_value(std::nullopt), std::nullopt);

  EXPECT_EQ(rc::_strip_optional("X?"), std::make_pair(std::string("X"), true));
  EXPECT_EQ(rc::_strip_optional("X??"), std::make_pair(std::string("X?"), true));
  EXPECT_EQ(rc::_strip_optional("X"), std::make_pair(std::string("X"), false));
  EXPECT_EQ(rc::_strip_optional(""), std::make_pair(std::string(""), false));
}

// Inner nodes are objects keyed and, or or not; a leaf carries its kind. Empty text gives null,
// even inside parentheses, so code that walks a tree must expect null at the top and, as "NOT ()"
// shows, below not.
TEST(OrmConditions, TreesAndAtoms) {
  struct Case {
    // Decides how an atom is read: COUNT(X) > 2 is a having_func under having, but under where the
    // same text falls into subject, relation and object, with ">" as the relation.
    std::string context;
    std::string text;
    std::string tree;  // JSON
  };
  // Comparison signs count when set off by blanks: "X age>18" has two words and ends as raw, while
  // "X age >" is a condition with an empty value. Without an operator the first two words are
  // subject and relation and the rest is the object, so "NOTE X a Y" has the object "a Y" and a
  // trailing OR stays in its object. IS is written in lower case and like in upper case, but a
  // function name keeps its spelling.
  const std::vector<Case> cases = {
      {"where", "", "null"},
      {"where", "(( ))", "null"},
      {"where", "X is Person, X name 'Smith'",
       R"j({"and":[{"kind":"type","subject":"X","op":"is","object":"Person"},{"kind":"relation_or_attr","subject":"X","relation_or_attr":"name","object":"'Smith'","raw":"X name 'Smith'"}]})j"},
      {"where", "X age >= 18 OR X age < 5",
       R"j({"or":[{"kind":"attr_condition","subject":"X","attribute":"age","op":">=","value":"18","raw":"X age >= 18"},{"kind":"attr_condition","subject":"X","attribute":"age","op":"<","value":"5","raw":"X age < 5"}]})j"},
      {"where", "x IS Person", R"j({"kind":"type","subject":"x","op":"is","object":"Person"})j"},
      {"where", "X is_instance_of Person", R"j({"kind":"type","subject":"X","op":"is_instance_of","object":"Person"})j"},
      {"where", "not X name 'a'",
       R"j({"not":{"kind":"relation_or_attr","subject":"X","relation_or_attr":"name","object":"'a'","raw":"X name 'a'"}})j"},
      {"where", "NOTE X a Y", R"j({"kind":"relation_or_attr","subject":"NOTE","relation_or_attr":"X","object":"a Y","raw":"NOTE X a Y"})j"},
      {"where", "NOT ()", R"j({"not":null})j"},
      {"where", "X a Y OR", R"j({"kind":"relation_or_attr","subject":"X","relation_or_attr":"a","object":"Y OR","raw":"X a Y OR"})j"},
      {"where", "NOT EXISTS (Any Y WHERE Y owned_by X)", R"j({"not":{"kind":"exists","query":"Any Y WHERE Y owned_by X"}})j"},
      {"where", "EXISTS (Any Y WHERE Y a Z", R"j({"kind":"exists","query":""})j"},
      {"where", "EXISTS X", R"j({"kind":"raw","raw":"EXISTS X"})j"},
      {"where", "X name IN ('a', 'b')",
       R"j({"kind":"attr_condition","subject":"X","attribute":"name","op":"IN","value":"('a', 'b')","raw":"X name IN ('a', 'b')"})j"},
      {"where", "X name like '%ab%'",
       R"j({"kind":"attr_condition","subject":"X","attribute":"name","op":"LIKE","value":"'%ab%'","raw":"X name like '%ab%'"})j"},
      {"where", "X name ILIKE 'a'",
       R"j({"kind":"attr_condition","subject":"X","attribute":"name","op":"ILIKE","value":"'a'","raw":"X name ILIKE 'a'"})j"},
      // An operator inside a quoted value is part of the value.
      {"where", "X name 'a = b'",
       R"j({"kind":"relation_or_attr","subject":"X","relation_or_attr":"name","object":"'a = b'","raw":"X name 'a = b'"})j"},
      {"where", "X name 'a = b' = 'c'",
       R"j({"kind":"attr_condition","subject":"X","attribute":"name","op":"=","value":"'c'","raw":"X name 'a = b' = 'c'"})j"},
      {"where", "X age>18", R"j({"kind":"raw","raw":"X age>18"})j"},
      {"where", "X age >", R"j({"kind":"attr_condition","subject":"X","attribute":"age","op":">","value":"","raw":"X age >"})j"},
      {"having", "COUNT(X) > 2",
       R"j({"kind":"having_func","func":"COUNT","arg":"X","op":">","value":"2","raw":"COUNT(X) > 2"})j"},
      {"having", "count(DISTINCT X) >= 1",
       R"j({"kind":"having_func","func":"count","arg":"DISTINCT X","op":">=","value":"1","raw":"count(DISTINCT X) >= 1"})j"},
      {"where", "COUNT(X) > 2",
       R"j({"kind":"relation_or_attr","subject":"COUNT(X)","relation_or_attr":">","object":"2","raw":"COUNT(X) > 2"})j"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.context + ": " + c.text);
    EXPECT_EQ(rc::_parse_boolean(c.text, c.context).dump(), json::parse(c.tree).dump());
  }
  // Operator precedence: NOT governs what follows, OR binds more loosely than AND.
  EXPECT_EQ(rc::_parse_boolean("A x a, B x b OR C x c").dump(),
            json::parse(R"j({"or":[{"and":[)j"
                        R"j({"kind":"relation_or_attr","subject":"A","relation_or_attr":"x","object":"a","raw":"A x a"},)j"
                        R"j({"kind":"relation_or_attr","subject":"B","relation_or_attr":"x","object":"b","raw":"B x b"}]},)j"
                        R"j({"kind":"relation_or_attr","subject":"C","relation_or_attr":"x","object":"c","raw":"C x c"}]})j")
                .dump());
  // Flattening goes left to right and leaves the operators behind: "X c W" arrives without its
  // NOT. Code that must know whether an atom is negated has to walk the tree instead.
  const json atoms = rc::_collect_atoms(rc::_parse_boolean("(X a Y OR X b Z), NOT X c W"));
  ASSERT_EQ(atoms.size(), 3u);
  EXPECT_EQ(atoms[0]["raw"], "X a Y");
  EXPECT_EQ(atoms[1]["raw"], "X b Z");
  EXPECT_EQ(atoms[2]["raw"], "X c W");
}

TEST(OrmConditions, ValuesListsAndWithDefinitions) {
  // Expected values are JSON text, so they show the type too. Plain integers and decimals become
  // numbers; 1e5, 1.2.3, NULL and true stay strings. Both placeholder styles end as a colon and
  // the name. Matching quotes are removed and doubled ones inside collapse, 'it''s' giving it's,
  // but 'abc keeps its unpaired quote.
  for (const auto& [text, value] : std::vector<std::pair<std::optional<std::string>, std::string>>{
           {std::nullopt, "null"}, {"", "null"}, {"  ", "null"}, {"%(limit)s", "\":limit\""}, {":p", "\":p\""},
           {"'Paris'", "\"Paris\""}, {"'", "\"\""}, {"X", "\"X\""}, {"NULL", "\"NULL\""}, {"true", "\"true\""},
           {"12", "12"}, {"-3", "-3"}, {"2.50", "2.5"}, {"1e5", "\"1e5\""}, {"1.2.3", "\"1.2.3\""},
           {"'abc", "\"'abc\""}, {"'it''s'", "\"it's\""}, {"\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\""}}) {
    SCOPED_TRACE(text.value_or("<none>"));
    EXPECT_EQ(rc::_parse_rql_value(text).dump(), value);
  }
  // Commas inside quotes do not split and blanks within an item are kept. Text without parentheses
  // gives the bare value 5, not a list of one, so a caller must accept both shapes.
  for (const auto& [text, value] : std::vector<std::pair<std::string, std::string>>{
           {"()", "[]"}, {"(  )", "[]"}, {"(1, 2, 3)", "[1,2,3]"}, {"('a, b', 'c')", "[\"a, b\",\"c\"]"},
           {"('New   York')", "[\"New   York\"]"}, {"5", "5"}}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(rc::_parse_in_list(text).dump(), value);
  }
  EXPECT_EQ(rc::_parse_with_subqueries(std::nullopt).dump(), "[]");
  EXPECT_EQ(rc::_parse_with_subqueries("A BEING (Any A WHERE A is Person)").dump(),
            R"j([{"query":"Any A WHERE A is Person"}])j");
  // Neither the comma between the names nor the one inside the parentheses starts a new
  // definition. The names are dropped and the query alone is kept.
  EXPECT_EQ(rc::_parse_with_subqueries("A, B BEING (Any A, B WHERE A owns B)").dump(),
            R"j([{"query":"Any A, B WHERE A owns B"}])j");
  EXPECT_EQ(rc::_parse_with_subqueries("a being (any a), B BEING (Any B)").dump(),
            R"j([{"query":"any a"},{"query":"Any B"}])j");
  EXPECT_EQ(rc::_parse_with_subqueries("A BEING (Any A) X").dump(), "[]");
}

TEST(OrmResolution, VariablesRelationshipsAndAttributeOwners) {
  rqltest::register_rql_models();
  const auto& schema = rqltest::rql_schema();
  rc::VariableMap map = rc::_add_var_map({}, "X", "X", "Customer", "entity_type");
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map[0].context, "inner_scope");
  // The third argument is the key: X is already present, so its first entry wins and the map comes
  // back unchanged. Keys compare by case, which is why x then adds a second entry.
  const rc::VariableMap same = rc::_add_var_map(map, "Y", "X", "Order", "entity_type");
  EXPECT_EQ(same, map);
  EXPECT_EQ(rc::_add_var_map(map, "x", "x", "Order", "entity_type").size(), 2u);
  const auto found = rc::_lookup_var(map, "X");
  EXPECT_EQ(found.entity_type_or_attribute_name, "Customer");
  EXPECT_EQ(found.variable_type, "entity_type");
  EXPECT_EQ(found.subject_variable_name, "X");
  EXPECT_EQ(found.variable_context, "inner_scope");
  EXPECT_EQ(rc::_lookup_var(map, "x").entity_type_or_attribute_name, "");

  EXPECT_EQ(rc::_find_relation_rows("PLACED_BY", schema.relations).rows(), 1u);
  EXPECT_EQ(rc::_find_relation_rows(" placed_by", schema.relations).rows(), 0u);
  // The result has the schema's spelling, not the NAME asked for. Customer and Product both own
  // this attribute; the optional entity settles it when it is an owner, and Order, which is not,
  // falls back to Customer.
  EXPECT_EQ(rc::_find_attribute_owner("NAME", schema.entity_attributes), std::make_pair(std::string("Customer"), std::string("name")));
  EXPECT_EQ(rc::_find_attribute_owner("name", schema.entity_attributes, "Product"),
            std::make_pair(std::string("Product"), std::string("name")));
  EXPECT_EQ(rc::_find_attribute_owner("name", schema.entity_attributes, "Order"),
            std::make_pair(std::string("Customer"), std::string("name")));
  EXPECT_EQ(rc::_find_attribute_owner("colour", schema.entity_attributes), std::make_pair(std::string(), std::string()));

  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(rc::_resolve_relationship_on_model("Order", "PLACED_BY"), (Pair{"placed_by", "Customer"}));
  EXPECT_EQ(rc::_resolve_relationship_on_model("order", "contains", "Product"), (Pair{"contains", "Product"}));
  // A target that fits the hint is offered; the converter takes it only when
  // the relation word names the relationship.
  EXPECT_EQ(rc::_resolve_relationship_on_model("Order", "buyer", "Customer"), (Pair{"placed_by", "Customer"}));
  // The target hint earns this score, as buyer matches no relationship name; without the hint the
  // same word resolves to an empty pair.
  EXPECT_EQ(rc::best_relationship_on_model("Order", "buyer", "Customer").score, 20);
  EXPECT_EQ(rc::_resolve_relationship_on_model("Order", "buyer"), (Pair{}));
  EXPECT_EQ(rc::_resolve_relationship_on_model("Nobody", "placed_by"), (Pair{}));
  EXPECT_EQ(rc::_resolve_relationship_on_model("Order", ""), (Pair{}));
}

// Runs the whole path from query text to spec. The comparison is on the JSON text, so key order
// and spacing count as much as the values.
TEST(OrmSpec, GoldenSpecs) {
  // "X name N" binds N to Customer.name and adds no condition, while "X credit > 100" lands in
  // where. COUNT(X) on an entity counts its key, cw_eid. In the third query C has no type of its
  // own; placed_by leads from Order to Customer and supplies it. In a join, rel has the model's
  // spelling and source_rel the query's, hence PLACED_BY. The keys distinct, limit, having and
  // union appear where the query uses them, and the first union member is the outer spec.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Any X WHERE X is Customer",
       R"j({"select": [["model", "Customer"]], "from": "Customer", "joins": [], "where": [], "group_by": [], "order_by": []})j"},
      {"DISTINCT Any N ORDERBY N DESC LIMIT 3 WHERE X is Customer, X name N",
       R"j({"select": [["col", "Customer", "name", "N"]], "from": "Customer", "joins": [], "where": [], "group_by": [], "order_by": [["Customer", "name", "desc"]], "distinct": true, "limit": 3})j"},
      {"Any R WHERE O is Order, O reference R, O placed_by C, C name 'Ann'",
       R"j({"select": [["col", "Order", "reference", "R"]], "from": "Order", "joins": [{"left": "Order", "rel": "placed_by", "source_rel": "placed_by", "type": "inner"}], "where": [{"and": [["Customer", "name", "=", "Ann"]]}], "group_by": [], "order_by": []})j"},
      {"Any C, COUNT(X) GROUPBY C WHERE X is Customer, X city C, X credit > 100 HAVING COUNT(X) >= 2",
       R"j({"select": [["col", "Customer", "city", "C"], ["agg", "count", "Customer", "cw_eid", "X"]], "from": "Customer", "joins": [], "where": [{"and": [["Customer", "credit", ">", 100]]}], "group_by": [["col", "Customer", "city"]], "order_by": [], "having": [["agg", "count", "Customer", "cw_eid", ">=", 2]]})j"},
      {"Any X WHERE X is Customer, NOT EXISTS(O is Order, O PLACED_BY X)",
       R"j({"select": [["model", "Customer"]], "from": "Customer", "joins": [], "where": [{"and": [{"not": {"exists": {"select": [], "from": "Order", "joins": [{"left": "Order", "rel": "placed_by", "source_rel": "PLACED_BY", "type": "inner"}], "where": [], "group_by": [], "order_by": []}}}]}], "group_by": [], "order_by": []})j"},
      {"(Any X WHERE X is Customer) UNION (Any X WHERE X is Customer, X name IN ('Ann', %(who)s))",
       R"j({"select": [["model", "Customer"]], "from": "Customer", "joins": [], "where": [], "group_by": [], "order_by": [], "union": [{"select": [["model", "Customer"]], "from": "Customer", "joins": [], "where": [{"and": [["Customer", "name", "in", ["Ann", ":who"]]]}], "group_by": [], "order_by": []}]})j"},
  };
  for (const auto& [rql, golden] : cases) {
    SCOPED_TRACE(rql);
    // Built anew for each query, so nothing one case leaves behind can reach the next.
    rc::OrmConversion conversion(&rqltest::rql_schema());
    EXPECT_EQ(zembrota::compat::json_dumps(conversion._convert_rql_to_orm_spec(rql)), golden);
  }
}

}  // namespace
