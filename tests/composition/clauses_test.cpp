// The clause builders one by one over small hand-made schema tables: FROM
// (order of tables, relation tables, identity, repeats), GROUP BY and ORDER
// BY (the typed keys per element kind and command type, record keys,
// directions, aggregates reused), and the group element names.
#include <gtest/gtest.h>

#include "compose_fixtures.h"
#include "modules/nlp/native_road/sro_query_builder/composition/clause_builders.h"

namespace composetest {
namespace {

// GoogleTest builds a new fixture object for each test, so a test may swap the schema or the
// connector in state without affecting the next one. No connector is set here, which the builders
// take as the host's own database; tests for another database set one themselves.
class ClauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_small_schema(state);
    state.synonyms_df = vocabulary();
  }
  ConversionState state;
};

// ---------------------------------------------------------------- FROM

TEST_F(ClauseTest, FromListsEachTableOnceInOrderOfFirstMention) {
  FromClauseState from;
  // X and X2 are two variables of the same entity type, so they share one table and items is
  // listed once.
  add_schema_element_to_from_clause(state, "SQL", from, entry({subject("Item", "X"), subject("Item", "X2")}),
                                    "entity_type");
  add_schema_element_to_from_clause(state, "SQL", from, entry({object("Vendor", "Y")}), "entity_type");
  EXPECT_EQ(from.tables, (std::vector<std::string>{"items", "vendors"}));
  EXPECT_EQ(from.count, 2);
  // Both ends of the relation are listed already, so only the relation's own table item_vendor is
  // added and count goes from 2 to 3.
  add_schema_element_to_from_clause(state, "SQL", from, entry({relation("Item", "X", "supplied_by", "Vendor", "Y")}),
                                    "relation_type");
  EXPECT_EQ(from.tables, (std::vector<std::string>{"items", "vendors", "item_vendor"}));
  EXPECT_EQ(from.count, 3);
}

TEST_F(ClauseTest, FromRelationAloneWritesSubjectObjectThenRelationTable) {
  FromClauseState from;
  // Starting from an empty list, the relation brings in its ends as well, and both must stand
  // before the relation table. The command type "ORM SQL" lists tables just as "SQL" does.
  add_schema_element_to_from_clause(state, "ORM SQL", from,
                                    entry({relation("Item", "X", "supplied_by", "Vendor", "Y")}), "relation_type");
  EXPECT_EQ(from.tables, (std::vector<std::string>{"items", "vendors", "item_vendor"}));
}

TEST_F(ClauseTest, FromIdentityAndBlankRelationsAddNoTableOfTheirOwn) {
  FromClauseState from;
  // The schema has a row for identity that names items as its table. That table is listed through
  // the ends, once, although subject and object both name it.
  add_schema_element_to_from_clause(state, "SQL", from, entry({relation("Item", "X", "identity", "Item", "X")}),
                                    "relation_type");
  // A relation name of one blank has no table, but its ends still count: items is there already
  // and vendors is new.
  add_schema_element_to_from_clause(state, "SQL", from, entry({relation("Item", "X", " ", "Vendor", "Y")}),
                                    "relation_type");
  EXPECT_EQ(from.tables, (std::vector<std::string>{"items", "vendors"}));
}

TEST_F(ClauseTest, FromUnderRqlAddsNothingAndLooksNothingUp) {
  FromClauseState from;
  // The same unknown entity type throws under SQL, so an empty result without an exception shows
  // that RQL returns before the schema is consulted.
  add_schema_element_to_from_clause(state, "RQL", from, entry({subject("Unknown", "X")}), "entity_type");
  EXPECT_TRUE(from.tables.empty());
  EXPECT_EQ(from.count, 0);
}

TEST_F(ClauseTest, FromFailsForAnEntityTypeTheSchemaDoesNotHold) {
  FromClauseState from;
  // A failed lookup must surface as an exception rather than leave the table out, since a command
  // without that table would mean something else.
  EXPECT_THROW(add_schema_element_to_from_clause(state, "SQL", from, entry({subject("Unknown", "X")}), "entity_type"),
               std::out_of_range);
}

TEST_F(ClauseTest, FromListsTablesByTheirDatabaseNames) {
  FromClauseState from;
  // The schema maps Purchase to a table called group, which is a reserved word in SQL. The state
  // holds the bare name, without quotes.
  add_schema_element_to_from_clause(state, "SQL", from, entry({subject("Purchase", "P"), subject("Item", "X")}),
                                    "entity_type");
  EXPECT_EQ(from.tables, (std::vector<std::string>{"group", "items"}));
}

TEST_F(ClauseTest, AnEntryThatIsNoListIsATypeError) {
  FromClauseState from;
  // The builder expects a list of records even for a single one; entry() makes that list, and here
  // a bare record is passed instead.
  EXPECT_THROW(add_schema_element_to_from_clause(state, "SQL", from, subject("Item", "X"), "entity_type"),
               zembrota::compat::TypeError);
}

// ---------------------------------------------------------------- GROUP BY

namespace q = zembrota::sro_query_builder::query;

// Shorthands for expected values. The typed expressions are compared as values, so a test doesn't
// depend on how a dialect would write them.
q::Expression col(const std::string& table, const std::string& column) { return q::Expression::column_of(table, column); }
q::Expression summary(const std::string& function, q::Expression of) {
  return q::Expression::summary({.function = function}, std::move(of));
}

TEST_F(ClauseTest, GroupByWritesVariablesUnderRqlAndColumnsUnderSql) {
  // The status attribute is given twice with the same variable, to show that a repeat adds nothing
  // to either the RQL text or the SQL keys.
  const Element group = entry({subject("Customer", "C"), attribute("Purchase", "status", "S"),
                               attribute("Purchase", "status", "S")});
  GroupByClauseState rql;
  add_schema_element_to_group_by_clause(state, "RQL", rql, group, *state.schema_entity_types);
  EXPECT_EQ(rql.text, " C , S");

  // An entity type stands for its records by its title columns.
  state.DbConnector_entity_element = external_connector();
  // Both title columns come from the main attribute names of Customer. The column name has no row
  // in the attribute table and is still expected under its own name. The first flag marks keys
  // that stand for a record, the second marks city as a further key of the same record.
  GroupByClauseState sql;
  add_schema_element_to_group_by_clause(state, "SQL", sql, group, *state.schema_entity_types);
  EXPECT_EQ(sql.keys, (std::vector<q::GroupKey>{{col("customer_tbl", "name"), true, false},
                                                {col("customer_tbl", "city"), true, true},
                                                {col("group", "status")}}));
  // Two elements were added but three keys written: count goes up once per element, not once per
  // title column.
  EXPECT_EQ(sql.count, 2);
}

TEST_F(ClauseTest, GroupBySkipsBlankVariablesAndRepeatsAcrossGroups) {
  GroupByClauseState group_by;
  // A variable of one blank means the element isn't grouped by, even though its column is known.
  add_schema_element_to_group_by_clause(state, "SQL", group_by, entry({attribute("Item", "price", " ")}),
                                        *state.schema_entity_types);
  EXPECT_TRUE(group_by.keys.empty());
  add_schema_element_to_group_by_clause(state, "SQL", group_by, entry({attribute("Item", "price", "P")}),
                                        *state.schema_entity_types);
  // P and P2 are different variables over the same column. Under SQL repeats are recognised by the
  // column, across calls that share one state, so a single key remains.
  add_schema_element_to_group_by_clause(state, "SQL", group_by, entry({attribute("Item", "price", "P2")}),
                                        *state.schema_entity_types);
  EXPECT_EQ(group_by.keys, (std::vector<q::GroupKey>{{col("items", "price")}}));
}

TEST_F(ClauseTest, GroupByLeavesOutAnEntityTypeOfWhichNoColumnIsKnown) {
  GroupByClauseState group_by;
  // Vendor has an empty list of main attributes and no attribute rows, so there is nothing to
  // group by. The element is skipped without an exception and count stays 0.
  add_schema_element_to_group_by_clause(state, "SQL", group_by, entry({subject("Vendor", "V")}),
                                        *state.schema_entity_types);
  EXPECT_TRUE(group_by.keys.empty());
  EXPECT_EQ(group_by.count, 0);
}

TEST_F(ClauseTest, GroupByOnTheHostDatabaseUsesTheHostModelsKey) {
  // This replaces the small schema from SetUp. Without a connector the table counts as the host's,
  // so the key is the model's eid rather than title columns.
  use_demo_schema(state);
  GroupByClauseState group_by;
  add_schema_element_to_group_by_clause(state, "SQL", group_by, entry({subject("Customer", "C")}),
                                        *state.schema_entity_types);
  EXPECT_EQ(group_by.keys, (std::vector<q::GroupKey>{{col("customer", "eid"), true}}));
}

// ---------------------------------------------------------------- ORDER BY

TEST_F(ClauseTest, OrderByDirectionComesFromDescendingOrTopWords) {
  struct Case {
    Groups modifiers;
    bool descending;
  };
  // Each inner list is one modifier group. "top" is recognised with a number beside it, and
  // "descending" wins even when a later group says "ascending". No modifier at all means
  // ascending.
  const std::vector<Case> cases = {
      {{}, false},
      {{{"descending"}}, true},
      {{{"top", "5"}}, true},
      {{{"red"}, {"descending"}, {"ascending"}}, true},
      {{{"ascending"}}, false},
  };
  for (const Case& c : cases) {
    // A new state for each case keeps the keys of one case out of the next, as all cases order by
    // the same column.
    OrderByClauseState order_by;
    add_schema_element_to_order_by_clause(state, "SQL", order_by, entry({attribute("Item", "price", "P", "", c.modifiers)}),
                                          *state.schema_entity_types);
    EXPECT_EQ(order_by.keys, (std::vector<q::OrderKey>{{col("items", "price"), c.descending}}));
  }
}

TEST_F(ClauseTest, OrderByReusesTheAggregateOfTheSelectItem) {
  AggregatedSelectElements aggregated;
  // The aggregate is found by entity type and attribute name, not by variable. The sort key
  // therefore becomes AVG over items.price, in line with the selected value, instead of the bare
  // column.
  aggregated[ElementKey::attribute("Item", "price")] = {.function = "AVG"};
  OrderByClauseState order_by;
  add_schema_element_to_order_by_clause(state, "SQL", order_by,
                                        entry({attribute("Item", "price", "P", "", {{"descending"}})}),
                                        *state.schema_entity_types, &aggregated);
  EXPECT_EQ(order_by.keys, (std::vector<q::OrderKey>{{summary("AVG", col("items", "price")), true}}));

  // Under RQL the sort key is the variable alone; the aggregate handed over has no influence on
  // the text.
  OrderByClauseState rql;
  add_schema_element_to_order_by_clause(state, "RQL", rql, entry({attribute("Item", "price", "P")}),
                                        *state.schema_entity_types, &aggregated);
  EXPECT_EQ(rql.text, " P ");
}

// Records are ordered by their table's key: the host model's on the host's
// own database; a table of no known key is not ordered by a guessed column,
// which may not exist.
TEST_F(ClauseTest, OrderByEntityTypeUsesItsKeyAndNeverAGuessedOne) {
  OrderByClauseState order_by;
  // Purchase does have a known column, status, but neither a key nor title columns. The word "top"
  // asks for an order, yet status must not be picked to satisfy it.
  add_schema_element_to_order_by_clause(state, "SQL", order_by, entry({subject("Purchase", "P", "", {{"top"}})}),
                                        *state.schema_entity_types);
  EXPECT_TRUE(order_by.keys.empty());

  // The state still has no connector, so with the demo schema Order belongs to the host's database
  // and its model supplies the key.
  use_demo_schema(state);
  OrderByClauseState host;
  add_schema_element_to_order_by_clause(state, "SQL", host, entry({subject("Order", "O")}), *state.schema_entity_types);
  EXPECT_EQ(host.keys, (std::vector<q::OrderKey>{{col("order", "eid")}}));
}

// Another database's table named like a host model ("order") keeps its own
// key: the model's key column is named only where the table has it.
TEST_F(ClauseTest, OrderByOnAnotherDatabaseNeverNamesAHostKeyTheTableLacks) {
  use_demo_schema(state);
  state.DbConnector_entity_element = external_connector();
  // The lambda captures state by reference, so the same call made again below sees the reduced
  // attribute table. Each call starts with a new clause state.
  auto order_by_order = [&] {
    OrderByClauseState order_by;
    add_schema_element_to_order_by_clause(state, "SQL", order_by, entry({subject("Order", "O")}),
                                          *state.schema_entity_types);
    return order_by.keys;
  };
  EXPECT_EQ(order_by_order(), (std::vector<q::OrderKey>{{col("order", "eid")}}));  // the table has the model's key column
  const Frame& attributes = *state.schema_entity_attributes;
  std::vector<bool> kept;
  // The mask needs one entry per row, in row order. Only the row that is both of Order and named
  // eid is dropped, so eid columns of other entity types stay.
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    kept.push_back(!(attributes.at(i, "ENTITY_TYPE_NAME") == Value("Order") &&
                     attributes.at(i, "ENTITY_ATTR_DB_NAME") == Value("eid")));
  // The name attributes refers to the frame that state owns. filter() builds the new frame before
  // the assignment lets go of the old one, and the reference must not be used after this line.
  state.schema_entity_attributes = std::make_shared<const Frame>(attributes.filter(kept));
  // What replaces the key is left open: an empty list or other columns both pass, as long as eid
  // isn't among them.
  for (const q::OrderKey& key : order_by_order())
    for (const q::Column& column : key.value.columns()) EXPECT_NE(column.column, "eid");
}

// ---------------------------------------------------------------- select list: relation subjects

TEST_F(ClauseTest, RelationSubjectIsShownByAllItsTitleColumnsOnAnExternalDatabase) {
  const Element buys = entry({relation("Customer", "C", "buys", "Item", "I")});
  // Groups are passed by pointer inside the options, so the list has to outlive the builder call.
  // A temporary from select({}) does, as it lives until the end of the full expression.
  auto select = [&](const ElementList& groups) {
    SelectListState any_clause;
    add_schema_element_to_any_clause(state, "SQL", any_clause, buys, *state.schema_entity_types,
                                     *state.schema_entity_attributes, "relation_type",
                                     {.sentence_schema_groups = &groups});
    return any_clause;
  };
  state.DbConnector_entity_element = external_connector();
  SelectListState plain = select({});
  // The two title columns form one shown value: only the last carries the label C, and
  // continues_previous ties it to the column before.
  EXPECT_EQ(plain.items, (std::vector<q::SelectItem>{
                             {.value = col("customer_tbl", "name"), .record_title = true},
                             {.value = col("customer_tbl", "city"), .label = "C", .record_title = true,
                              .continues_previous = true}}));
  // Under SQL the labels are keyed by table name, here customer_tbl, with the entity type name as
  // the value.
  EXPECT_EQ(plain.labels, (SelectItemLabels{{"customer_tbl", "Customer"}}));
  // The object of a relation adds nothing under SQL.
  EXPECT_EQ(plain.count, 1);

  // Grouped by the items, the customers who buy each are many: the largest
  // of their titles, which no word asks for, is no title of the group.
  const ElementList by_item{entry({subject("Item", "I")})};
  EXPECT_EQ(select(by_item).items, (std::vector<q::SelectItem>{}));

  // On the host's own database a table without host model shows all its columns.
  state.DbConnector_entity_element.reset();
  EXPECT_EQ(select({}).items, (std::vector<q::SelectItem>{{.value = q::Expression::all_columns_of("customer_tbl")}}));
}

TEST_F(ClauseTest, RelationEndsUnderRqlAreSelectedOnce) {
  SelectListState any_clause;
  // X is selected first as an entity, so that the relation added next finds its subject already
  // present.
  add_schema_element_to_any_clause(state, "RQL", any_clause, entry({subject("Item", "X")}), *state.schema_entity_types,
                                   *state.schema_entity_attributes, "entity_type");
  add_schema_element_to_any_clause(state, "RQL", any_clause,
                                   entry({relation("Item", "X", "supplied_by", "Vendor", "Y"),
                                          relation("Vendor", "Y", "identity", "Vendor", "Y")}),
                                   *state.schema_entity_types, *state.schema_entity_attributes, "relation_type");
  // The first relation adds only Y, since X is there. The identity relation has Y at both ends and
  // adds nothing more.
  EXPECT_EQ(any_clause.text, R"x( X , Y as "Y")x");
  // Under RQL the label keys are entity type names, where SQL uses table names.
  EXPECT_EQ(any_clause.labels, (SelectItemLabels{{"Item", "Item"}, {"Vendor", "Vendor"}}));
}

// ---------------------------------------------------------------- group element names

TEST(GroupElementNames, SubjectAndAttributeVariablesInOrderRelationsSkipped) {
  // Unlike the clause builders, this keeps repeats and empty variables: the second A and the final
  // empty string both stay, so each subject or attribute gives exactly one name. Only the relation
  // is left out.
  EXPECT_EQ(obtain_all_sentence_elements(entry({subject("A", "A"), relation("A", "A", "r", "B", "B"),
                                                attribute("A", "b", "B"), subject("A", "A"), attribute("A", "c", "")})),
            (std::vector<std::string>{"A", "B", "A", ""}));
  EXPECT_TRUE(obtain_all_sentence_elements(entry({})).empty());
  // An empty list is valid and gives no names, but a bare record is refused with the same error
  // type as in the FROM builder.
  EXPECT_THROW(obtain_all_sentence_elements(subject("A", "A")), zembrota::compat::TypeError);
}

}  // namespace
}  // namespace composetest
