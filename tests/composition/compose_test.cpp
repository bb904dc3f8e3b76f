// Composed commands over the demo company's schema: the select list, FROM,
// GROUP BY, ORDER BY and the row limit joined per command type and target
// dialect, and the layout rules of the assembly.
#include <gtest/gtest.h>

#include "compose_fixtures.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/native_road/sro_query_builder/composition/table_links.h"

namespace composetest {
namespace {

using Labels = SelectItemLabels;

// The subject carries variable X and no label, yet on the host's own database X appears nowhere in
// the command: the alias is built from table and column as "customer__eid". The comparison is
// exact, so the two blanks after SELECT and FROM and the empty lines between clauses are part of
// what is pinned here.
TEST_F(ComposeTest, OneEntityTypeOnTheHostDatabaseIsShownByItsKey) {
  const auto composed = compose(sentence_schema("SQL", {.subjects = {entry({subject("Customer", "X")})}}));
  EXPECT_EQ(normalise(composed.executable_command),
            "SELECT  \"customer\".\"eid\" as \"customer__eid\"\n\n FROM  \"customer\"\n\n");
  // With no label given, the entity type's own name serves as its caption.
  EXPECT_EQ(composed.any_clause_elements_labels_added, (Labels{{"Customer", "Customer"}}));
}

// Same sentence as in the test before, with only the connector changed: the key gives way to the
// title column customer_name, and the alias becomes the sentence's variable X.
TEST_F(ComposeTest, OnAnExternalDatabaseAnEntityTypeIsShownByItsTitleColumn) {
  state.DbConnector_entity_element = external_connector();
  const auto composed = compose(sentence_schema("SQL", {.subjects = {entry({subject("Customer", "X")})}}));
  EXPECT_EQ(normalise(composed.executable_command),
            "SELECT  \"customer\".\"customer_name\" as \"X\"\n\n FROM  \"customer\"\n\n");
  // The title column adds a label pair of its own, captioned with the column name in upper case,
  // next to the pair of the entity type.
  EXPECT_EQ(composed.any_clause_elements_labels_added,
            (Labels{{"customer_name", "CUSTOMER_NAME"}, {"Customer", "Customer"}}));
}

// The attribute's label is used verbatim twice, as the quoted SQL alias and as the caption in the
// labels; its variable L shows up in neither.
TEST_F(ComposeTest, AnAttributeIsSelectedByItsQualifiedColumnUnderItsLabel) {
  const auto composed = compose(sentence_schema(
      "SQL", {.subjects = {entry({subject("Customer", "X")})},
              .attributes = {entry({attribute("Customer", "credit_limit", "L", "Credit limit")})}}));
  EXPECT_EQ(normalise(composed.executable_command),
            "SELECT  \"customer\".\"eid\" as \"customer__eid\" , \"customer\".\"credit_limit\" as \"Credit limit\""
            "\n\n FROM  \"customer\"\n\n");
  EXPECT_EQ(composed.any_clause_elements_labels_added,
            (Labels{{"Customer", "Customer"}, {"credit_limit", "Credit limit"}}));
}

// The modifier "average" turns unit_price into AVG and adds "(avg)" to its label. The product's
// key, which would otherwise lead the select list, is left out, because one summary row has no
// single record to show.
TEST_F(ComposeTest, AnAggregateWordSummarisesItsAttributeAndDropsTheRest) {
  const std::string command = sql({.subjects = {entry({subject("Product", "X")})},
                                   .attributes = {entry({attribute("Product", "unit_price", "U", "Unit price",
                                                                   {{"average"}})})}});
  // The select list ends at the first empty line, so comparing the text up to there proves that
  // AVG is the sole item. Merely searching for it would let a leftover key column pass.
  EXPECT_EQ(command.substr(0, command.find("\n\n")), R"x(SELECT  AVG("product"."unit_price") as "Unit price(avg)")x");
  EXPECT_NE(command.find(R"x( FROM  "product")x"), std::string::npos);
}

// No element carries an aggregate word; the grouping alone decides. Color is grouped and stays a
// plain column, the product becomes a count, and unit_price is summed by default, cast and rounded
// to two decimals.
TEST_F(ComposeTest, GroupedSentenceSummarisesWhatItDoesNotGroupBy) {
  const Element color = attribute("Product", "color", "C", "Color");
  const std::string command = sql({.subjects = {entry({subject("Product", "X")})},
                                   .attributes = {entry({color, attribute("Product", "unit_price", "U", "Unit price")})},
                                   .groups = {entry({color})}});
  // The records per group are counted; the count is a number, so its alias
  // is the type's label with the function, never an id column's name (ids
  // are shown as record titles).
  EXPECT_EQ(command.substr(0, command.find("\n\n")),
            R"x(SELECT  COUNT("product"."eid") as "Product(count)" , "product"."color" as "Color" , )x"
            R"x(ROUND(CAST(SUM("product"."unit_price") AS DECIMAL(38, 10)), 2) as "Unit price(sum)")x");
  EXPECT_NE(command.find("\n\nGROUP BY  \"product\".\"color\""), std::string::npos) << command;
}

TEST_F(ComposeTest, GroupedByAnEntityTypeWithoutTitleCountsIt) {
  Frame types = *state.schema_entity_types;
  // The schema table is held through a pointer to a const Frame, so it is copied, changed and put
  // back as a new object. The column dropped here is the one that names the title attributes,
  // which leaves the count nothing but the key to work on.
  types.drop_column("ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES");
  state.schema_entity_types = std::make_shared<const Frame>(std::move(types));
  state.DbConnector_entity_element = external_connector();
  const std::string command = sql({.objects = {entry({object("OrderLine", "L")})},
                                   .attributes = {entry({attribute("OrderLine", "quantity", "Q", "Quantity")})},
                                   .groups = {entry({attribute("OrderLine", "quantity", "Q", "Quantity")})}});
  // This path writes the alias with a blank before the bracket, "OrderLine (count)", whereas a
  // type with a title gives "Product(count)".
  EXPECT_NE(command.find(R"x(COUNT("order_line"."eid") as "OrderLine (count)")x"), std::string::npos);
}

// Here the price has the direction word "descending" but no aggregate word, and in a grouped
// sentence that yields AVG rather than the default SUM. ORDER BY repeats the full rounded
// expression instead of the alias, then adds DESC.
TEST_F(ComposeTest, OrderByUsesTheAggregateOfItsSelectItem) {
  const Element price = attribute("Product", "unit_price", "U", "Unit price", {{"descending"}});
  const Element color = attribute("Product", "color", "C", "Color");
  const std::string command = sql({.subjects = {entry({subject("Product", "X")})},
                                   .attributes = {entry({color, price})},
                                   .orders = {entry({price})},
                                   .groups = {entry({color})}});
  EXPECT_NE(command.find(R"x( ORDER BY  ROUND(CAST(AVG("product"."unit_price") AS DECIMAL(38, 10)), 2) DESC)x"),
            std::string::npos)
      << command;
}

// "..., group by the Color, order by the descending Unit price": the column
// is shown once, summed, and the ordering's own element of it (whose
// direction word alone would average it) orders by that same sum.
TEST_F(ComposeTest, OrderByUsesTheAggregateOfTheColumnShown) {
  const Element shown = attribute("Product", "unit_price", "U", "Unit price");
  const Element ordering = attribute("Product", "unit_price", "U", "Unit price", {{"descending"}});
  const Element color = attribute("Product", "color", "C", "Color");
  // The same column arrives twice in the attributes, first plain and then with its direction word,
  // while the orders list holds only the second. The first one settles the aggregate, SUM, and the
  // ordering has to take it over.
  const std::string command = sql({.subjects = {entry({subject("Product", "X")})},
                                   .attributes = {entry({color, shown, ordering})},
                                   .orders = {entry({ordering})},
                                   .groups = {entry({color})}});
  const std::string sum = R"x(ROUND(CAST(SUM("product"."unit_price") AS DECIMAL(38, 10)), 2))x";
  EXPECT_NE(command.find(sum + R"x( as "Unit price(sum)")x"), std::string::npos) << command;
  EXPECT_NE(command.find(" ORDER BY  " + sum + " DESC"), std::string::npos) << command;
  // An AVG anywhere would mean that the ordering element was aggregated on its own, either as a
  // second select item or as a sort key that differs from the figure shown.
  EXPECT_EQ(command.find("AVG("), std::string::npos) << command;
}

// "how many customers placed orders": joined to its orders, a customer shows
// in a row per order, so the count counts each customer once, by its key,
// which the orders' reference holds (the customers' table, read for nothing
// else, is not joined: see parent_joins.h); alone in the FROM clause, the
// rows are the records.
TEST_F(ComposeTest, ACountedEntityTypeCountsEachRecordOnceWhenJoined) {
  // The two words "number" and "of" form one modifier group that asks for a count. The same
  // element is also used for the ordering below, so both clauses must arrive at the same
  // expression.
  const Element customers = subject("Customer", "C", "Customer", {{"number", "of"}});
  const SchemaLists joined{.subjects = {entry({customers})},
                           .objects = {entry({object("Order", "O")})},
                           .relations = {entry({relation("Order", "O", "Customer", "Customer", "C")})},
                           .orders = {entry({customers})}};
  // The host database has to come first: the connector set in the second round stays in the state
  // and is not taken back. Both rounds expect the same count, although a plain listing shows
  // different columns on the two.
  for (const bool external : {false, true}) {
    if (external) state.DbConnector_entity_element = external_connector();
    const std::string command = sql(joined);
    EXPECT_NE(command.find(R"x(SELECT  COUNT(DISTINCT "order"."customer_id") as )x"), std::string::npos) << command;
    EXPECT_NE(command.find(R"x(ORDER BY  COUNT(DISTINCT "order"."customer_id"))x"), std::string::npos) << command;
  }
  state.DbConnector_entity_element = external_connector();
  const std::string alone = sql({.subjects = {entry({customers})}});
  // Alone in the statement, every row is a record: all of them counted,
  // not the ones whose title column holds something.
  EXPECT_NE(alone.find(R"x(SELECT  COUNT(*) as "C(count)")x"), std::string::npos) << alone;
  EXPECT_EQ(alone.find("DISTINCT"), std::string::npos) << alone;
}

// Each table is named by its own element and again by the relation. The searched text runs from
// the empty line before FROM to the one after it, so a repeated or additional table would break
// the match.
TEST_F(ComposeTest, JoinedEntityTypesAreListedOnceInTheFromClause) {
  const std::string command =
      sql({.subjects = {entry({subject("Customer", "C")})},
           .objects = {entry({object("Order", "O")})},
           .relations = {entry({relation("Order", "O", "Customer", "Customer", "C")})}});
  EXPECT_NE(command.find("\n\n FROM  \"customer\" , \"order\"\n\n"), std::string::npos) << command;
}

TEST_F(ComposeTest, TheRowLimitFollowsTheTargetDialect) {
  // select_start must open the command and limit_part must close it. SQL Server takes its limit as
  // TOP 5 right after SELECT, so its closing part is just the empty line.
  struct Case {
    SqlDialect dialect;
    std::string select_start, limit_part;
  };
  const std::vector<Case> cases = {
      {SqlDialect::Sqlite, "SELECT  \"product\".", "LIMIT 5\n\n"},
      {SqlDialect::Postgres, "SELECT  \"product\".", "LIMIT 5\n\n"},
      {SqlDialect::Mysql, "SELECT  `product`.", "LIMIT 5\n\n"},
      {SqlDialect::Mssql, "SELECT TOP 5  \"product\".", "\n\n"},
      {SqlDialect::Ansi, "SELECT  \"product\".", "FETCH FIRST 5 ROWS ONLY\n\n"},
  };
  for (const Case& c : cases) {
    state.sql_dialect = c.dialect;
    // The limit words sit in the second modifier group, behind "cheap", so the number has to be
    // found beyond the first group. The order element holds nothing but "top 5", and DESC is still
    // expected: "top" implies a direction as well as a count.
    const std::string command = sql({.subjects = {entry({subject("Product", "X", "", {{"cheap"}, {"top", "5"}})})},
                                     .orders = {entry({subject("Product", "X", "", {{"top", "5"}})})}});
    SCOPED_TRACE(std::string(sql_dialect_name(c.dialect)));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with check.
    EXPECT_EQ(command.rfind(c.select_start, 0), 0u) << command;
    EXPECT_TRUE(command.ends_with(c.limit_part)) << command;
    EXPECT_NE(command.find(" DESC"), std::string::npos) << command;
    // "LIMIT 5" followed by an empty line would also satisfy the closing part expected for SQL
    // Server, so the absence of LIMIT needs a check of its own.
    if (c.dialect == SqlDialect::Mssql) {
      EXPECT_EQ(command.find("LIMIT"), std::string::npos) << command;
    }
  }
}

TEST_F(ComposeTest, LimitWordsWinOverTheSentencesRowLimitSetting) {
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  // The state keeps the address of the local record, so each later change to row_limit is seen by
  // the next composition without assigning the entity again.
  state.entity = &sentence;
  sentence.set("row_limit", hostkit::Value(50));
  const std::string by_setting = sql({.subjects = {entry({subject("Product", "X")})}});
  EXPECT_TRUE(by_setting.ends_with("\n\nLIMIT 50\n\n")) << by_setting;
  // The setting is still 50 at this point; the 10 from the words replaces it and no second limit
  // is added.
  const std::string by_words = sql({.subjects = {entry({subject("Product", "X", "", {{"top", "10"}})})}});
  EXPECT_TRUE(by_words.ends_with("\n\nLIMIT 10\n\n")) << by_words;
  // A setting of 0 means no limit at all, not a LIMIT 0 that would return nothing.
  sentence.set("row_limit", hostkit::Value(0));
  EXPECT_EQ(sql({.subjects = {entry({subject("Product", "X")})}}).find("LIMIT"), std::string::npos);
}

// The subject asks for 3 rows and the object for 7. The result is 7, so neither the first nor the
// smaller number wins.
TEST_F(ComposeTest, TheLaterOfTwoLimitedElementsDecides) {
  const std::string command = sql({.subjects = {entry({subject("Product", "X", "", {{"top", "3"}})})},
                                   .objects = {entry({object("Category", "Y", "", {{"top", "7"}})})},
                                   .relations = {entry({relation("Product", "X", "Category", "Category", "Y")})}});
  EXPECT_NE(command.find("\n\nLIMIT 7"), std::string::npos) << command;
}

// The two commands are compared with each other, unnormalised, and not with a fixed text, so this
// test keeps holding when the SQL layout changes for both types alike.
TEST_F(ComposeTest, OrmSqlComposesExactlyAsSql) {
  const SchemaLists lists{.subjects = {entry({subject("Customer", "X")})},
                          .attributes = {entry({attribute("Customer", "segment", "S", "Segment")})},
                          .groups = {entry({attribute("Customer", "segment", "S", "Segment")})}};
  const auto a = compose(sentence_schema("SQL", lists));
  const auto b = compose(sentence_schema("ORM SQL", lists));
  EXPECT_EQ(a.executable_command, b.executable_command);
  EXPECT_EQ(a.any_clause_elements_labels_added, b.any_clause_elements_labels_added);
}

// A known command type with nothing to compose gives a single blank, whereas an unknown type gives
// an empty string even though a subject is present. Code that tests for "no command" has to expect
// both.
TEST_F(ComposeTest, EmptyAndUnknownCommands) {
  EXPECT_EQ(compose(sentence_schema("SQL", {})).executable_command, " ");
  EXPECT_EQ(compose(sentence_schema("RQL", {})).executable_command, " ");
  const auto other = compose(sentence_schema("XQL", {.subjects = {entry({subject("Customer", "X")})}}));
  EXPECT_EQ(other.executable_command, "");
  EXPECT_TRUE(other.any_clause_elements_labels_added.empty());
}

// A subject with an empty variable still brings its table into FROM but offers no select item, and
// the star fills the gap. The text is compared without normalising.
TEST_F(ComposeTest, SqlWithATableButNoSelectItemSelectsEverything) {
  SRO_sentence_schema_class schema = sentence_schema("SQL", {.subjects = {entry({subject("Customer", "")})}});
  EXPECT_EQ(compose(schema).executable_command.rfind("SELECT * \n\n FROM  \"customer\"", 0), 0u);
}

// RQL is written with the sentence's variables instead of tables and columns: X is counted because
// S is grouped. The order element asks for L, but the grouping replaces it, which gives ORDERBY S;
// "top 3" on the subject becomes LIMIT 3.
TEST_F(ComposeTest, RqlGroupsOrdersByItsGroupingAndPutsTheConditionLast) {
  const Element segment = attribute("Customer", "segment", "S", "Segment");
  const auto composed = compose(sentence_schema(
      "RQL", {.subjects = {entry({subject("Customer", "X", "", {{"top", "3"}})})},
              .attributes = {entry({segment})},
              .orders = {entry({attribute("Customer", "credit_limit", "L")})},
              .groups = {entry({segment})}}));
  const std::string& command = composed.executable_command;
  EXPECT_EQ(command.rfind("Any  COUNT(X) , S\n\n GROUPBY  S\n\n ORDERBY  S\n\n LIMIT 3\n\n", 0), 0u) << command;
  EXPECT_EQ(command.find("ORDERBY  L"), std::string::npos);
  EXPECT_EQ(composed.any_clause_elements_labels_added, (Labels{{"Customer", "Customer"}, {"segment", "Segment"}}));
}

// Customer is named only as the relation's object, never in the objects list, and is selected all
// the same. It gets the alias "Y", while the subject X stays without one.
TEST_F(ComposeTest, RqlRelationObjectsCarryTheirOwnLabel) {
  const auto composed = compose(sentence_schema(
      "RQL", {.subjects = {entry({subject("Order", "X")})},
              .relations = {entry({relation("Order", "X", "Customer", "Customer", "Y")})}}));
  EXPECT_EQ(composed.executable_command.rfind("Any  X , Y as \"Y\"\n\n", 0), 0u) << composed.executable_command;
  EXPECT_EQ(composed.any_clause_elements_labels_added, (Labels{{"Order", "Order"}, {"Customer", "Customer"}}));
}

// An unknown name is not skipped: the exception leaves the composition and the caller gets no
// partial command.
TEST_F(ComposeTest, AnUnknownEntityTypeEndsTheComposition) {
  EXPECT_THROW(compose(sentence_schema("SQL", {.subjects = {entry({subject("Spaceship", "X")})}})), std::out_of_range);
  SRO_sentence_schema_class schema = sentence_schema("SQL", {});
  // A missing groups list is not the same as an empty one. With empty lists the command is a
  // blank, as the test of empty commands shows; with the list reset, composing throws.
  schema.sentence_schema_groups.reset();
  EXPECT_THROW(compose(schema), zembrota::compat::TypeError);
}

// A command whose FROM clause lists tables that no join links to the others
// pairs every row of one with every row of another: it is refused (blank
// command, a note naming the tables), never run as an answer.
TEST_F(ComposeTest, TablesNoJoinLinksAreRefused) {
  struct Case {
    std::string name;
    SchemaLists lists;
    std::string type = "SQL";
    bool small_schema = false;
    // These tables must be mentioned in the refusal. Cases that leave out the last fields run as
    // SQL on the demo schema and expect no refusal.
    std::vector<std::string> named = {};  // empty: the command stands
  };
  const Element customer = subject("Customer", "C"), order = object("Order", "O");
  const Element order_of_customer = relation("Order", "O", "Customer", "Customer", "C");
  const Element total = attribute("Order", "total_amount", "T", "Total", {{"sum"}});
  const std::vector<Case> cases = {
      {"one table", {.subjects = {entry({customer})}}},
      {"two tables joined", {.subjects = {entry({customer})}, .objects = {entry({order})}, .relations = {entry({order_of_customer})}}},
      {"two tables, no join",
       {.subjects = {entry({customer})}, .objects = {entry({order})}, .attributes = {entry({total})}},
       "SQL", false, {"order", "customer"}},
      {"ORM SQL alike",
       {.subjects = {entry({customer})}, .objects = {entry({order})}},
       "ORM SQL", false, {"order", "customer"}},
      {"a third table left out of the joins",
       {.subjects = {entry({customer})},
        .objects = {entry({order}), entry({object("Product", "P")})},
        .relations = {entry({order_of_customer})}},
       "SQL", false, {"product", "customer"}},
      {"a chain of joins",
       {.subjects = {entry({customer})},
        .objects = {entry({order}), entry({object("OrderLine", "L")})},
        .relations = {entry({order_of_customer}), entry({relation("OrderLine", "L", "Order", "Order", "O")})}}},
      {"joined through a link table",
       {.subjects = {entry({subject("Item", "X")})},
        .objects = {entry({object("Vendor", "Y")})},
        .relations = {entry({relation("Item", "X", "supplied_by", "Vendor", "Y")})}},
       "SQL", true},
      // RQL is shown, never run, and joins by its variables.
      {"RQL", {.subjects = {entry({customer})}, .objects = {entry({order})}}, "RQL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The state is shared by all rounds, so the schema is chosen anew for each one. Otherwise the
    // RQL case would inherit the small schema of the link-table case before it.
    if (c.small_schema) use_small_schema(state);
    else use_demo_schema(state);
    const auto composed = compose(sentence_schema(c.type, c.lists));
    if (c.named.empty()) {
      EXPECT_FALSE(composed.refusal) << *composed.refusal;
      // A refused or empty command is one blank, so a size above 1 tells a real command from it.
      EXPECT_GT(composed.executable_command.size(), 1u);
      continue;
    }
    EXPECT_EQ(composed.executable_command, " ");
    // The loop below dereferences the refusal, so a missing one has to end the test here instead
    // of merely being recorded.
    ASSERT_TRUE(composed.refusal);
    for (const std::string& table : c.named) EXPECT_NE(composed.refusal->find(table), std::string::npos) << *composed.refusal;
  }
}

// The first table is the starting point; what the joins cannot reach from it is returned in the
// order of the table list. No tables or a single table give an empty result, and a table listed
// twice is reported once.
TEST(TableLinks, TablesNotJoinedToTheFirst) {
  using Joins = std::vector<std::vector<std::string>>;
  struct Case {
    std::vector<std::string> tables;
    Joins joins;
    std::vector<std::string> unjoined;
  };
  // In the four-table chain the joins are listed backwards. Starting at a, one pass over them
  // would reach only b, through the last join, and leave c and d behind; the expected empty result
  // therefore needs the joins to be followed until nothing new is reached.
  const std::vector<Case> cases = {
      {{}, {}, {}},
      {{"a"}, {}, {}},
      {{"a", "b"}, {}, {"b"}},
      {{"a", "b"}, {{"b", "a"}}, {}},
      // A join between two tables that do not reach the first joins nothing to it.
      {{"a", "b", "c"}, {{"b", "c"}}, {"b", "c"}},
      // Joins listed in any order make one chain.
      {{"a", "b", "c", "d"}, {{"c", "d"}, {"b", "c"}, {"a", "b"}}, {}},
      // A link table joins both ends.
      {{"a", "c", "a_c"}, {{"a", "a_c", "c"}}, {}},
      {{"a", "b", "b"}, {}, {"b"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tables_not_joined_to_the_first(c.tables, c.joins), c.unjoined)
        << ::testing::PrintToString(c.tables) << " " << ::testing::PrintToString(c.joins);
}

}  // namespace
}  // namespace composetest
