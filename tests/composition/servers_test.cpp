// The same composed query (quoted names with a quote inside, a rounded sum,
// GROUP BY, an aggregated ORDER BY and a row limit) runs on every SQL target
// the tests can reach: SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include "compose_fixtures.h"
#include "hostkit/db.h"
#include "support/servers.h"

namespace composetest {
namespace {

using conntest::Server;
using hostkit::Value;

std::vector<Value> texts(std::initializer_list<std::string> items) {
  return std::vector<Value>(items.begin(), items.end());
}

// Any name other than the three tested here falls through to SQLite, so a further server needs its
// own branch or its commands are composed in SQLite's form.
SqlDialect dialect_of(const std::string& engine_dialect) {
  if (engine_dialect == "postgresql") return SqlDialect::Postgres;
  if (engine_dialect == "mysql" || engine_dialect == "mariadb") return SqlDialect::Mysql;
  return SqlDialect::Sqlite;
}

TEST(ComposedSqlOnServers, GroupedOrderedLimitedQueryRunsOnEveryTarget) {
  testsupport::TempDir dir;
  conntest::AbsentServers absent;
  // The double quote inside the name makes the run depend on identifier quoting, both in the setup
  // statements and in the composed command.
  const std::string table = conntest::unique_name("cmp_sa\"le");
  for (Server server : {Server::Sqlite, Server::Postgres, Server::MariaDB}) {
    const conntest::TestDatabase database = conntest::test_database(server, dir);
    if (!database.url) {
      absent.add(server, database);
      continue;
    }
    SCOPED_TRACE(conntest::server_name(server));
    // Declared before the engine and the connection, so it is destroyed after them, also when a
    // fatal assertion leaves the test early.
    conntest::TableCleanup cleanup(*database.url, {table});
    hostkit::db::Engine engine(hostkit::db::Url::parse(*database.url));
    auto connection = engine.connect();
    auto q = [&](const std::string& name) { return hostkit::db::quote_identifier(name, engine.dialect()); };
    connection->execute("DROP TABLE IF EXISTS " + q(table));
    connection->execute("CREATE TABLE " + q(table) + " (" + q("title") + " VARCHAR(20), " + q("region") +
                        " VARCHAR(20), " + q("amount") + " NUMERIC(12, 2))");
    // Per region the amounts add up to 12.75 for North, 1.10 for South and 15.00 for West, so
    // order and limit together decide which groups remain.
    connection->execute("INSERT INTO " + q(table) +
                        " VALUES ('a', 'North', 10.50), ('b', 'North', 2.25), ('c', 'South', 1.10), "
                        "('d', 'West', 7.00), ('e', 'West', 8.00)");
    connection->commit();

    ConversionState state;
    state.synonyms_df = vocabulary();
    state.DbConnector_entity_element = external_connector("sales");
    state.sql_dialect = dialect_of(engine.dialect());
    // The ask speaks of "Sale"; this row ties that name to the table created above.
    state.schema_entity_types = std::make_shared<const Frame>(Frame::from_columns({
        {"ENTITY_TYPE_NAME", texts({"Sale"})},
        {"ENTITY_TYPE_DB_NAME", texts({table})},
        {"ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES", texts({"[\"title\"]"})},
    }));
    // The NUMERIC type matters: it is what gets an ungrouped amount summed, since the select item
    // carries no aggregate word.
    state.schema_entity_attributes = std::make_shared<const Frame>(Frame::from_columns({
        {"ENTITY_TYPE_NAME", texts({"Sale", "Sale"})},
        {"ENTITY_ATTR_NAME", texts({"region", "amount"})},
        {"ENTITY_ATTR_DB_NAME", texts({"region", "amount"})},
        {"ATTRIBUTE_TYPE_NAME", texts({"VARCHAR(20)", "NUMERIC(12, 2)"})},
        {"CONSTRAINT_VALUE", texts({"[]", "[]"})},
    }));
    state.schema_relations = std::make_shared<const Frame>(Frame::from_columns({{"ENTITY_RELATION_NAME", {}}}));

    // The label becomes a column name of the result, so its inner quotes must survive the round
    // trip.
    const Element region = attribute("Sale", "region", "R", "Region \"zone\"");
    const Element amount = attribute("Sale", "amount", "A", "Amount");
    // "top 2" on the subject gives the row limit, and "descending" orders the groups by their
    // summed amount, largest first.
    const std::string command = normalise(
        compose_executable_query_command(
            state, sentence_schema("SQL", {.subjects = {entry({subject("Sale", "X", "", {{"top", "2"}})})},
                                           .attributes = {entry({region, amount})},
                                           .orders = {entry({attribute("Sale", "amount", "A", "Amount",
                                                                       {{"descending"}})})},
                                           .groups = {entry({region})}}))
            .executable_command);
    hostkit::db::Result result;
    // A failure here returns from the whole test, so servers later in the list are not tried.
    ASSERT_NO_THROW(result = connection->execute(command)) << command;
    // The subject stands outside the group, so its records are counted.
    EXPECT_EQ(result.columns, (std::vector<std::string>{"X(count)", "Region \"zone\"", "Amount(sum)"})) << command;
    ASSERT_EQ(result.rows.size(), 2u) << command;
    EXPECT_EQ(result.rows[0][1].to_text(), "West");
    // 7.00 + 8.00, compared as a number because servers may write the decimals differently.
    EXPECT_DOUBLE_EQ(std::stod(result.rows[0][2].to_text()), 15.0);
    EXPECT_EQ(result.rows[1][1].to_text(), "North");
    EXPECT_DOUBLE_EQ(std::stod(result.rows[1][2].to_text()), 12.75);
  }
  // Placed after the loop so that an absent server does not keep the reachable ones from being
  // tested.
  CONNTEST_SKIP_IF_ABSENT(absent);
}

}  // namespace
}  // namespace composetest
