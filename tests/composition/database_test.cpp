// Composed SQL runs on the demo company's SQLite database, and names taken
// from schemas and override files (quotes, backticks, semicolons, comment
// markers in table, column and label names) stay identifiers.
#include <gtest/gtest.h>

#include "compose_fixtures.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "support/demo_database.h"
#include "support/test_support.h"

namespace composetest {
namespace {

using hostkit::Value;

// The database is built once for the suite and shared by its tests, which only read from it. The
// composition state is a member of the fixture, so each test starts with a fresh one.
class DemoDatabaseTest : public ComposeTest {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir();
    hostkit::host_models();
    hostkit::demo::register_demo_models();
    // The host database is pointed at the path first and the demo file is copied there next, so
    // the file is in place before the engine is requested below.
    hostkit::db::configure_host_database("sqlite:///" + (dir_->path() / "demo.db").string());
    testsupport::copy_demo_database(dir_->path() / "demo.db");
    hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
  }
  static void TearDownTestSuite() {
    // The configuration is moved off the demo file before the directory that holds it is deleted.
    hostkit::db::configure_host_database("");
    delete dir_;
  }
  // The composed text is executed as it stands, with no parameters bound, so quoting errors in it
  // reach the database's parser.
  hostkit::db::Result run(const std::string& command) {
    return hostkit::db::get_engine()->connect()->execute(command);
  }
  static testsupport::TempDir* dir_;
};
// A static member that is not inline needs this definition outside the class. It stays null until
// the suite's set-up runs.
testsupport::TempDir* DemoDatabaseTest::dir_ = nullptr;

TEST_F(DemoDatabaseTest, ComposedQueriesRunOnTheDemoDatabase) {
  const Element color = attribute("Product", "color", "C", "Color");
  const Element price = attribute("Product", "unit_price", "U", "Unit price", {{"descending"}});
  struct Case {
    std::string what;
    SchemaLists lists;
    // One column per select item. The two-step path shows customer, order, order line and
    // quantity, hence 4; the plain average drops the product's key, hence 1; the grouped case has
    // the count, the color and the price, hence 3.
    std::size_t expected_columns;
  };
  const std::vector<Case> cases = {
      {"one entity type", {.subjects = {entry({subject("Customer", "X")})}}, 1},
      {"attribute with label",
       {.subjects = {entry({subject("Customer", "X")})},
        .attributes = {entry({attribute("Customer", "credit_limit", "L", "Credit limit")})}},
       2},
      {"aggregate",
       {.subjects = {entry({subject("Product", "X")})},
        .attributes = {entry({attribute("Product", "unit_price", "U", "Unit price", {{"average"}})})}},
       1},
      {"group by and order by",
       {.subjects = {entry({subject("Product", "X")})},
        .attributes = {entry({color, price})},
        .orders = {entry({price})},
        .groups = {entry({color})}},
       3},
      {"join through a relation",
       {.subjects = {entry({subject("Customer", "C")})},
        .objects = {entry({object("Order", "O")})},
        .relations = {entry({relation("Order", "O", "Customer", "Customer", "C")})},
        .attributes = {entry({attribute("Order", "total_amount", "T", "Total amount")})}},
       3},
      {"two-step path",
       {.subjects = {entry({subject("Customer", "C")})},
        .objects = {entry({object("Order", "O"), object("OrderLine", "L")})},
        .relations = {entry({relation("Order", "O", "Customer", "Customer", "C"),
                             relation("OrderLine", "L", "Order", "Order", "O")})},
        .attributes = {entry({attribute("OrderLine", "quantity", "Q", "Quantity")})}},
       4},
      {"limit", {.subjects = {entry({subject("Product", "X", "", {{"top", "5"}})})}}, 1},
      {"reserved table name", {.subjects = {entry({subject("Order", "X")})},
                               .attributes = {entry({attribute("Order", "order_status", "S", "Status")})},
                               .groups = {entry({attribute("Order", "order_status", "S", "Status")})}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string command = sql(c.lists);
    // Declared outside the macro, because a variable declared inside ASSERT_NO_THROW would be gone
    // before the checks below.
    hostkit::db::Result result;
    ASSERT_NO_THROW(result = run(command)) << command;
    EXPECT_EQ(result.columns.size(), c.expected_columns) << command;
    // An empty result would also have the right columns, so the rows show that the joins really
    // match records of the demo data.
    EXPECT_FALSE(result.rows.empty()) << command;
    // The row check is tied to the case's text: renaming that case would silently switch it off.
    // At most 5 is asked for, so the check does not depend on how many products exist.
    if (c.what == "limit") {
      EXPECT_LE(result.rows.size(), 5u);
    }
  }
}

// The names are read back from the database's result and not from the SQL text. Comparing the
// whole list fixes their order too.
TEST_F(DemoDatabaseTest, AggregatedSelectItemsCarryTheirLabelsAsColumnNames) {
  const Element color = attribute("Product", "color", "C", "Color");
  const std::string command = sql({.subjects = {entry({subject("Product", "X")})},
                                   .attributes = {entry({color, attribute("Product", "unit_price", "U", "Unit price")})},
                                   .groups = {entry({color})}});
  const auto result = run(command);
  EXPECT_EQ(result.columns, (std::vector<std::string>{"Product(count)", "Color", "Unit price(sum)"})) << command;
}

// ---------------------------------------------------------------- hostile names

class HostileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes one column of text cells; an empty list gives a column with no rows.
    auto text = [](std::initializer_list<const char*> items) {
      std::vector<Value> cells;
      for (const char* item : items) cells.emplace_back(item);
      return cells;
    };
    state.synonyms_df = vocabulary();
    // On an external connector a listed record is shown by its title column, which is how the
    // hostile title name gets into a command at all.
    state.DbConnector_entity_element = external_connector("weird");
    // The title names are a list written as text inside a cell, so the quote is escaped twice:
    // once for C++ and once for the list. The cell reads ["ti`tle\"; --"], and the column name
    // taken from it is ti`tle"; -- with both quote characters in it.
    state.schema_entity_types = std::make_shared<const Frame>(Frame::from_columns({
        {"ENTITY_TYPE_NAME", text({"Weird"})},
        {"ENTITY_TYPE_DB_NAME", text({"we\"ird;tbl"})},
        {"ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES", text({"[\"ti`tle\\\"; --\"]"})},
    }));
    state.schema_entity_attributes = std::make_shared<const Frame>(Frame::from_columns({
        {"ENTITY_TYPE_NAME", text({"Weird"})},
        {"ENTITY_ATTR_NAME", text({"amount"})},
        {"ENTITY_ATTR_DB_NAME", text({"am\"ount`; DROP TABLE x; --"})},
        {"ATTRIBUTE_TYPE_NAME", text({"VARCHAR"})},
        {"CONSTRAINT_VALUE", text({"[]"})},
    }));
    // The relations table exists but has no rows, since this schema has a single entity type.
    state.schema_relations = std::make_shared<const Frame>(Frame::from_columns({{"ENTITY_RELATION_NAME", text({})}}));
  }
  // One element is used as attribute, order and group, so its column name has to be quoted in
  // three clauses. The grouping turns the subject into a count, so the title column does not
  // appear here.
  std::string compose_sql() {
    const Element amount = attribute("Weird", "amount", "A", "La\"bel`; DROP TABLE x; --");
    return normalise(compose_executable_query_command(
                         state, sentence_schema("SQL", {.subjects = {entry({subject("Weird", "W\"v")})},
                                                        .attributes = {entry({amount})},
                                                        .orders = {entry({amount})},
                                                        .groups = {entry({amount})}}))
                         .executable_command);
  }
  // The records listed: their title column shown.
  std::string compose_title_sql() {
    return normalise(compose_executable_query_command(
                         state, sentence_schema("SQL", {.subjects = {entry({subject("Weird", "W\"v")})}}))
                         .executable_command);
  }
  ConversionState state;
};

// Only the dialect's own quote character is doubled inside a name; the other one is left alone.
// The table we"ird;tbl becomes "we""ird;tbl" in SQLite and `we"ird;tbl` in MySQL, while the
// backtick in the title is doubled only in MySQL.
TEST_F(HostileNamesTest, NamesAndLabelsStayQuotedOnEveryDialect) {
  state.sql_dialect = SqlDialect::Sqlite;
  EXPECT_NE(compose_title_sql().find("\"we\"\"ird;tbl\".\"ti`tle\"\"; --\""), std::string::npos) << compose_title_sql();
  state.sql_dialect = SqlDialect::Mysql;
  EXPECT_NE(compose_title_sql().find("`we\"ird;tbl`.`ti``tle\"; --`"), std::string::npos) << compose_title_sql();
  state.sql_dialect = SqlDialect::Sqlite;
  EXPECT_EQ(compose_sql(),
            "SELECT  COUNT(*) as \"W\"\"v(count)\" , "
            "\"we\"\"ird;tbl\".\"am\"\"ount`; DROP TABLE x; --\" as \"La\"\"bel`; DROP TABLE x; --\"\n\n"
            " FROM  \"we\"\"ird;tbl\"\n\n"
            "GROUP BY  \"we\"\"ird;tbl\".\"am\"\"ount`; DROP TABLE x; --\"\n\n"
            " ORDER BY  \"we\"\"ird;tbl\".\"am\"\"ount`; DROP TABLE x; --\" \n\n");
  state.sql_dialect = SqlDialect::Mysql;
  EXPECT_EQ(compose_sql(),
            "SELECT  COUNT(*) as `W\"v(count)` , "
            "`we\"ird;tbl`.`am\"ount``; DROP TABLE x; --` as `La\"bel``; DROP TABLE x; --`\n\n"
            " FROM  `we\"ird;tbl`\n\n"
            "GROUP BY  `we\"ird;tbl`.`am\"ount``; DROP TABLE x; --`\n\n"
            " ORDER BY  `we\"ird;tbl`.`am\"ount``; DROP TABLE x; --` \n\n");
}

TEST_F(HostileNamesTest, TheComposedQueryRunsAndLeavesEveryTableInPlace) {
  // Declared before the engine and the connection, so it is destroyed after them and the directory
  // outlives their use of the file.
  testsupport::TempDir dir;
  hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + (dir.path() / "weird.db").string()));
  auto connection = engine.connect();
  // This is the table that the DROP TABLE text in the column name and label refers to. It has to
  // exist, or the last check could not show that the text stayed part of a name.
  connection->execute("CREATE TABLE x (id INTEGER)");
  connection->execute(
      "CREATE TABLE \"we\"\"ird;tbl\" (\"ti`tle\"\"; --\" TEXT, \"am\"\"ount`; DROP TABLE x; --\" TEXT)");
  connection->execute("INSERT INTO \"we\"\"ird;tbl\" VALUES ('a', '1'), ('b', '2')");
  connection->commit();
  state.sql_dialect = SqlDialect::Sqlite;
  const auto result = connection->execute(compose_sql());
  // The doubled quotes belong to the SQL notation only; the result's column names carry the single
  // quote again.
  EXPECT_EQ(result.columns, (std::vector<std::string>{"W\"v(count)", "La\"bel`; DROP TABLE x; --"}));
  // The two inserted rows hold different amounts, '1' and '2', so grouping by that column gives
  // two rows.
  EXPECT_EQ(result.rows.size(), 2u);
  EXPECT_NO_THROW(connection->execute("SELECT id FROM x"));
}

}  // namespace
}  // namespace composetest
