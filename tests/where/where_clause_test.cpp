// The WHERE clause builder: dispatch on the element kind, entity-type type
// tests and value conditions, relation triples and joins, the attribute
// branch with its RQL triples and limit words; and the word tests.
#include <gtest/gtest.h>

#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"

#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "where_fixtures.h"

using namespace wheretest;

namespace {

// Maps the type names that elements carry to table names, so "Product" in a record shows up as
// "product" in the expected SQL.
std::shared_ptr<const Frame> entity_types() {
  return std::make_shared<const Frame>(Frame::from_rows(
      {"ENTITY_TYPE_NAME", "ENTITY_TYPE_DB_NAME"},
      {{Value("Product"), Value("product")}, {Value("Order"), Value("order")}, {Value("Customer"), Value("customer")},
       {Value("Tag"), Value("tag")}}));
}

// Red is admitted by both color and finish, one value holds a quote, one constraint is no JSON and
// two are empty. A value added here can change what the modifier tests match, since they search
// the admissible values of every Product attribute.
Frame attributes() {
  Frame table = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME", "ATTRIBUTE_TYPE_NAME",
                           "CONSTRAINT_VALUE"},
                          {{Value("Product"), Value("color"), Value("color"), Value("VARCHAR"),
                            Value(R"({"values": ["Black", "Red", "O'Brien red"]})")},
                           {Value("Product"), Value("finish"), Value("finish"), Value("VARCHAR"),
                            Value(R"({"values": ["Matt", "Red"]})")},
                           {Value("Product"), Value("size"), Value("size"), Value("VARCHAR"), Value("not json")},
                           {Value("Product"), Value("unit_price"), Value("unit_price"), Value("Float"), Value("")},
                           {Value("Order"), Value("order_date"), Value("order_date"), Value("Date"), Value("")}});
  // The locale columns repeat the plain names, one label for each row in row order, so labels and
  // names agree.
  std::vector<Value> type_labels, attribute_labels;
  for (std::size_t r = 0; r < table.rows(); ++r) {
    type_labels.push_back(table.at(r, "ENTITY_TYPE_NAME"));
    attribute_labels.push_back(table.at(r, "ENTITY_ATTR_NAME"));
  }
  table.set_column("ENTITY_TYPE_NAME_LOCALE", type_labels);
  table.set_column("ENTITY_ATTR_NAME_LOCALE", attribute_labels);
  return table;
}

// The first relation pairs its two column lists by position: customer_id with eid, region with
// region. The second is many to many and joins through product_tag; its x and y columns appear in
// no expected text.
std::shared_ptr<const Frame> relations() {
  return std::make_shared<const Frame>(Frame::from_rows(
      {"SUBJECT_ENTITY_TYPE_NAME", "ENTITY_RELATION_NAME", "OBJECT_ENTITY_TYPE_NAME", "ENTITY_RELATION_DB_NAME",
       "CARDINALITY", "SUBJECT_ENTITY_TYPE_COLUMNS", "OBJECT_ENTITY_TYPE_COLUMNS"},
      {{Value("Order"), Value("customer"), Value("Customer"), Value("customer"), Value("*1"),
        Value(R"(["customer_id", "region"])"), Value(R"(["eid", "region"])")},
       {Value("Product"), Value("tagged"), Value("Tag"), Value("product_tag"), Value("**"),
        Value(R"(["x"])"), Value(R"(["y"])")}}));
}

class WhereClause : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs every test in its own process: the host models this suite
    // looks up must be registered here, not by whichever test ran first.
    hostkit::host_models();
    hostkit::demo::register_demo_models();
    state.schema_entity_types = entity_types();
    state.schema_relations = relations();
    state.synonyms_df = vocabulary();
    attribute_table = attributes();
  }
  // Takes the accumulators by value and returns the new ones, so a test chains calls by passing
  // the last result back in. The state is read at call time: a new state.sql_dialect affects the
  // calls after it.
  WhereClauseAccumulators add(const ElementList& entry, const std::string& kind, const std::string& type = "SQL",
                              WhereClauseAccumulators acc = {}) {
    return add_schema_element_to_where_clause(state, type, std::move(acc), entry, kind,
                                              {.schema_entity_attributes = &attribute_table, .now = reference_now()});
  }
  // Each inner list holds the words of one modifier, so {{"red", "red"}} is one modifier with two
  // words.
  static Element product(const std::string& var, std::vector<std::vector<std::string>> modifiers = {}) {
    schema_entity_type_class fields{.schema_entity_type_name = "Product", .schema_entity_type_var_name = var};
    fields.schema_entity_type_modifiers = new_modifier_list(modifiers);
    return Element(schema_subject_entity_type_class(fields));
  }
  static Element relation(const std::string& subject, const std::string& name, const std::string& object) {
    return Element(schema_relation_class{.schema_relation_subject_name = subject,
                                         .schema_relation_subject_var_name = "S",
                                         .schema_relation_name = name,
                                         .schema_relation_object_name = object,
                                         .schema_relation_object_var_name = "O"});
  }
  // The subject is fixed to Product X. Records sharing name and variable are merged into one
  // condition, so a test that needs two conditions passes different names and variables.
  static Element attribute(const std::string& name, std::vector<std::vector<std::string>> modifiers,
                           const std::string& var = "V1") {
    schema_attribute_class a{.schema_attribute_name = name,
                             .schema_attribute_var_name = var,
                             .schema_attribute_subject_name = "Product",
                             .schema_attribute_subject_var_name = "X"};
    a.schema_attribute_modifiers = new_modifier_list(modifiers);
    return Element(a);
  }
  // The SQL conditions added, as the WHERE part writes them.
  std::string sql(const WhereClauseAccumulators& acc) const {
    // With no conditions added there is no WHERE condition, and the result is an empty string. RQL
    // text is not seen here; tests read it from acc.where_clause.
    const std::optional<query::Condition> where = where_condition(acc);
    return where ? query::condition_text(*where, state.sql_dialect) : std::string();
  }
  // An equality of two columns, added before.
  static WhereClauseAccumulators joined_before(const query::Column& from, const query::Column& to) {
    return {.conditions = {query::Condition{query::Join{.links = {{from, to}}, .tables = {from.table, to.table}}}},
            .where_clause_elements_added_count = 1};
  }
  ConversionState state;
  Frame attribute_table;
};

TEST_F(WhereClause, RqlTypeConditionOncePerVariable) {
  auto acc = add({product("X")}, "entity_type", "RQL");
  EXPECT_EQ(acc.where_clause, " X is Product\n");
  EXPECT_EQ(acc.where_clause_elements_added_count, 1);
  // On empty accumulators this modifier would add conditions on color and finish. With X already
  // typed as Product the call adds nothing, so the count stays 1.
  acc = add({product("X", {{"red"}})}, "entity_type", "RQL", acc);
  EXPECT_EQ(acc.where_clause, " X is Product\n");
  EXPECT_EQ(acc.where_clause_elements_added_count, 1);
}

TEST_F(WhereClause, SqlEntityTypeWithoutModifiersAddsNothing) {
  const auto acc = add({product("X")}, "entity_type");
  EXPECT_EQ(acc.where_clause, "");
  EXPECT_EQ(acc.where_clause_elements_added_count, 0);
  EXPECT_TRUE(acc.where_clause_elements_added.empty());
}

TEST_F(WhereClause, BlankVariableOrTypeIsSkipped) {
  // Both calls carry a modifier that matches admissible values, so the empty result comes from the
  // variable: a single space counts as blank just like an empty name.
  EXPECT_EQ(add({product(" ", {{"red"}})}, "entity_type", "RQL").where_clause, "");
  EXPECT_EQ(sql(add({product("", {{"red"}})}, "entity_type")), "");
}

TEST_F(WhereClause, ModifierWordMatchesAdmissibleValuesOfEveryAttribute) {
  // The word comes twice and in lower case, yet each attribute gets one condition, written with
  // the table's spelling Red. "O'Brien red" is not matched, as the word is only a part of it.
  const auto acc = add({product("X", {{"red", "red"}})}, "entity_type");
  // color and finish both admit Red; size's constraint is no JSON and is passed over.
  EXPECT_EQ(sql(acc), " \"product\".\"color\" = 'Red'\n AND \"product\".\"finish\" = 'Red'\n");
  EXPECT_EQ(acc.where_clause_elements_added_count, 2);
  const auto rql = add({product("X", {{"red"}})}, "entity_type", "RQL");
  EXPECT_EQ(rql.where_clause, " X is Product\n , X color \"Red\"\n , X finish \"Red\"\n");
}

TEST_F(WhereClause, AdmissibleValueWithQuoteStaysALiteral) {
  // The dialect changes how names are quoted, while the quote inside the value is doubled in both.
  const auto acc = add({product("X", {{"O'Brien red"}})}, "entity_type", "SQL");
  EXPECT_EQ(sql(acc), " \"product\".\"color\" = 'O''Brien red'\n");
  state.sql_dialect = SqlDialect::Mysql;
  EXPECT_EQ(sql(add({product("X", {{"O'Brien red"}})}, "entity_type")), " `product`.`color` = 'O''Brien red'\n");
}

TEST_F(WhereClause, RelationTriplesInRql) {
  auto acc = add({relation("Order", "customer", "Customer")}, "relation_type", "RQL");
  EXPECT_EQ(acc.where_clause, " S customer O\n");
  acc = add({relation("Order", "customer", "Customer")}, "relation_type", "RQL", acc);
  EXPECT_EQ(acc.where_clause_elements_added_count, 1);
  // identity has no row in the relations table, yet RQL writes it as an ordinary triple.
  acc = add({relation("Product", "identity", "Product")}, "relation_type", "RQL", acc);
  EXPECT_EQ(acc.where_clause, " S customer O\n , S identity O\n");
}

TEST_F(WhereClause, RelationJoinColumnByColumn) {
  // The two column pairs are written with AND between them but form one join, so the count rises
  // by 1, not 2.
  const auto acc = add({relation("Order", "customer", "Customer")}, "relation_type");
  EXPECT_EQ(sql(acc),
            " \"order\".\"customer_id\" = \"customer\".\"eid\" AND \"order\".\"region\" = \"customer\".\"region\"\n");
  EXPECT_EQ(acc.where_clause_elements_added_count, 1);
}

TEST_F(WhereClause, IdentityAddsNothingInSql) {
  // An unknown relation throws; identity, which has no row in the relations table either, is
  // passed over quietly.
  const auto acc = add({relation("Product", "identity", "Product")}, "relation_type");
  EXPECT_EQ(sql(acc), "");
  EXPECT_EQ(acc.where_clause_elements_added_count, 0);
}

TEST_F(WhereClause, ManyToManyGoesThroughTheLinkTableWithFallbackNames) {
  // No host model is named product_tag or tag; the demo's product model has
  // the primary key eid.
  ASSERT_EQ(zembrota::data_substrate::pn_obtain_model_by_name("product_tag"), nullptr);
  // These checks guard the expected names. With no model to ask, the link columns fall back to
  // eid_from and eid_to and the key of tag to cw_eid, while product keeps eid. Registering a model
  // under either missing name could change the text expected below.
  ASSERT_EQ(zembrota::data_substrate::pn_obtain_model_by_name("tag"), nullptr);
  ASSERT_NE(zembrota::data_substrate::pn_obtain_model_by_name("product"), nullptr);
  const auto acc = add({relation("Product", "tagged", "Tag")}, "relation_type", "SQL",
                       joined_before({"product", "eid"}, {"tag", "eid"}));
  EXPECT_EQ(sql(acc), " \"product\".\"eid\" = \"tag\".\"eid\"\n AND \"product\".\"eid\" = \"product_tag\".\"eid_from\"  AND "
                      "\"tag\".\"cw_eid\" = \"product_tag\".\"eid_to\" \n");
  // The count starts at 1 for the join added before; the two equalities through product_tag count
  // as one more.
  EXPECT_EQ(acc.where_clause_elements_added_count, 2);
}

TEST_F(WhereClause, UnknownRelationFailsWithoutWriting) {
  EXPECT_THROW(add({relation("Order", "nope", "Customer")}, "relation_type"), std::out_of_range);
}

TEST_F(WhereClause, AttributeBranchRqlTripleThenCondition) {
  // The comparison is written on the attribute itself, not on V1. The count is no count of lines:
  // it goes from 1 to 4 while two lines are added.
  const auto acc = add({attribute("unit_price", {{"larger", "100"}})}, "attribute_type", "RQL",
                       {.where_clause = " X is Product\n", .where_clause_elements_added_count = 1});
  EXPECT_EQ(acc.where_clause, " X is Product\n , X unit_price V1\n ,  ( X unit_price > 100 ) \n");
  EXPECT_EQ(acc.where_clause_elements_added_count, 4);
}

TEST_F(WhereClause, AttributeWithLimitWordGetsNoComparison) {
  // top is a limit_operand in the vocabulary, so 5 is not compared with the price. RQL still
  // writes the triple that binds V1.
  EXPECT_EQ(sql(add({attribute("unit_price", {{"top", "5"}})}, "attribute_type")), "");
  EXPECT_EQ(add({attribute("unit_price", {{"top", "5"}})}, "attribute_type", "RQL").where_clause, " X unit_price V1\n");
}

// Neither record is enough alone: one holds the comparison word, the other the number. They share
// name and variable, so their modifiers are brought together and give the single condition > 100.
TEST_F(WhereClause, DuplicateAttributesAreMergedIntoOneCondition) {
  const auto acc =
      add({attribute("unit_price", {{"larger"}}), attribute("unit_price", {{"100"}})}, "attribute_type", "SQL");
  EXPECT_EQ(sql(acc), "\n  ( \"product\".\"unit_price\" > 100 ) ");
  EXPECT_EQ(acc.where_clause_elements_added_count, 1);
}

// Values of two attributes the ask joins by "or" (the later attribute's first
// list starts with the or-word) are one alternative, between parentheses so
// that the conditions before them still hold for both.
TEST_F(WhereClause, AttributesTheAskJoinsByOrAreOneAlternative) {
  // The join added before makes the grouping matter: AND binds tighter than OR, so without the
  // outer parentheses a Matt product would pass without meeting the join.
  const WhereClauseAccumulators before = joined_before({"product", "eid"}, {"tag", "eid"});
  const auto acc = add({attribute("color", {{"Red"}}, "V1"), attribute("finish", {{"or", "Matt"}}, "V2")},
                       "attribute_type", "SQL", before);
  EXPECT_EQ(sql(acc),
            " \"product\".\"eid\" = \"tag\".\"eid\"\n"
            "\n AND (  (  LOWER(\"product\".\"color\")  LIKE LOWER( 'Red'  ) ESCAPE '\\'  ) "
            "\n OR  (  LOWER(\"product\".\"finish\")  LIKE LOWER( 'Matt'  ) ESCAPE '\\'  )  )\n");
  // Without the or-word both hold.
  const auto both = add({attribute("color", {{"Red"}}, "V1"), attribute("finish", {{"Matt"}}, "V2")},
                        "attribute_type", "SQL", before);
  // Each condition now has its own AND, and no parentheses enclose the pair. Attribute records
  // compare with LIKE on lowered text, unlike the plain = that an entity type's modifier words
  // get.
  EXPECT_EQ(sql(both),
            " \"product\".\"eid\" = \"tag\".\"eid\"\n"
            "\n AND  (  LOWER(\"product\".\"color\")  LIKE LOWER( 'Red'  ) ESCAPE '\\'  ) "
            "\n AND  (  LOWER(\"product\".\"finish\")  LIKE LOWER( 'Matt'  ) ESCAPE '\\'  ) ");
}

// A word that an attribute record of the schema compares gets no second,
// entity-type condition on that attribute; other attributes admitting it do.
TEST_F(WhereClause, EntityTypeValueComparedByAnAttributeRecordIsNotWrittenTwice) {
  const ElementList attribute_entries{Element(ElementList{attribute("color", {{"red"}})})};
  // Calls the builder directly, since add() passes no attribute entries. Without them red gives
  // two conditions, on color and on finish; the color record already compares it, so only finish
  // is left.
  const auto acc = add_schema_element_to_where_clause(state, "SQL", {}, {product("X", {{"red"}})}, "entity_type",
                                                      {.schema_entity_attributes = &attribute_table,
                                                       .schema_attribute_entries = &attribute_entries});
  EXPECT_EQ(sql(acc), " \"product\".\"finish\" = 'Red'\n");
  EXPECT_EQ(acc.where_clause_elements_added_count, 1);
}

TEST_F(WhereClause, UnknownElementTypeChangesNothing) {
  // The same element under entity_type would write a type condition in RQL, so the empty text
  // comes from the unknown kind, which raises no exception.
  const auto acc = add({product("X")}, "something", "RQL");
  EXPECT_EQ(acc.where_clause, "");
}

TEST(WordTests, WholeWordRuns) {
  using V = std::vector<std::string>;
  // An empty run is part of nothing, and a run equal to the whole value is not part of a longer
  // one.
  EXPECT_FALSE(_is_whole_word_part_of_longer_value({}, {"a"}));
  EXPECT_FALSE(_is_whole_word_part_of_longer_value({"a", "b"}, {"a", "b"}));
  EXPECT_TRUE(_is_whole_word_part_of_longer_value({"b", "c"}, {"a", "b", "c"}));
  // Order and adjacency both count: c b is reversed, and a c skips over b.
  EXPECT_FALSE(_is_whole_word_part_of_longer_value({"c", "b"}, {"a", "b", "c"}));
  EXPECT_FALSE(_is_whole_word_part_of_longer_value({"a", "c"}, {"a", "b", "c"}));
  // The match begun at the first a breaks at c, so the search has to go on to the second a.
  EXPECT_TRUE(_is_whole_word_part_of_longer_value({"a", "b"}, {"a", "c", "a", "b"}));
  // The candidate equal to the run does not count; new york, which is longer and contains it,
  // does.
  EXPECT_TRUE(is_part_of_a_longer_candidate_value({"new"}, {V{"new"}, V{"new", "york"}}));
  EXPECT_FALSE(is_part_of_a_longer_candidate_value({}, {V{}, V{"x", "y"}}));
  EXPECT_TRUE(has_negation_operand_keyword({"", "non"}));
  EXPECT_FALSE(has_negation_operand_keyword({"larger equal"}));
  EXPECT_TRUE(has_equals_operand_keyword({"equals"}));
  // Order and repeats come from the raw list: 1 is kept twice and before May, and x, which is not
  // among the values, drops out.
  EXPECT_EQ(values_in_raw_modifier_order({"1", "x", "1", "May"}, {"May", "1"}), (V{"1", "1", "May"}));
}

}  // namespace
