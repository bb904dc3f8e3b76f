// pn_execute_sql and pn_execute_orm: the five-value result, reads that cannot
// write, commits, failures, the row limit, the save signal, and a connector
// whose server is down.
#include <gtest/gtest.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/signals.h"
#include "shop.h"
#include "support/servers.h"

using namespace zembrota::data_substrate;
using hostkit::Value;
using json = nlohmann::ordered_json;

namespace {

// Each test gets its own host database filled with the shop tables, so a test may change rows
// freely. The tests count on the shop's contents: 5 customers, 3 products and 6 orders. host is
// declared before log, so it is built first and destroyed last.
class Executors : public ::testing::Test {
 protected:
  // Runs after the members are built, so host.url() is already valid. The shop is created through
  // a separate engine, which is gone before the test body starts.
  void SetUp() override {
    hostkit::db::Engine engine(hostkit::db::Url::parse(host.url()));
    conntest::create_shop(engine);
  }
  // Quotes the name, so it is used exactly as the model spells it, even where it would clash with
  // a keyword.
  std::string table(const hostkit::Model& m) const { return "\"" + m.table_name + "\""; }
  // Opens a new connection for each call, so it sees committed data only; that is what makes it a
  // test of commit and rollback. It returns the first column of the first row, whatever its type,
  // and at() throws if there is no row.
  Value count(const std::string& sql) { return hostkit::db::get_engine()->connect()->execute(sql).rows.at(0).at(0); }

  conntest::HostDatabase host;
  conntest::LogCapture log;
  const conntest::ShopModels& shop = conntest::shop_models();
};

// A successful read fills all five parts of the result. The connection comes back open, because
// the cursor and the caller may still need it.
TEST_F(Executors, SqlQueryReturnsRowsFrameCursorAndConnection) {
  auto r = pn_execute_sql("SELECT eid, name AS who FROM " + table(shop.customer) + " WHERE eid <= :n ORDER BY eid",
                          {.sql_command_parameters = {{"n", 3}}});
  ASSERT_TRUE(r.success);
  EXPECT_EQ(r.rset.rset->size(), 3u);
  EXPECT_EQ(r.rset.rowcount, 3);
  EXPECT_EQ(r.df().column_names(), (std::vector<std::string>{"eid", "who"}));
  // Rows are numbered from 0, so row 2 is the third customer, and the column goes by its alias
  // "who" and not by "name".
  EXPECT_EQ(r.df().at(2, "who"), Value("cy"));
  ASSERT_TRUE(r.cursor);
  EXPECT_EQ(r.cursor->description, r.df().column_names());
  ASSERT_TRUE(r.connection);
  EXPECT_FALSE(r.connection->closed());
  EXPECT_NE(r.rset.query_command.find(":n"), std::string::npos);  // as passed, before binding

  auto limited = pn_execute_sql("SELECT eid FROM " + table(shop.order), {.results_row_limit = 2});
  EXPECT_EQ(limited.rset.rset->size(), 2u);
  // A limit of 0 means no limit: all 6 orders come back, not an empty result.
  EXPECT_EQ(pn_execute_sql("SELECT eid FROM " + table(shop.order), {.results_row_limit = 0}).rset.rset->size(), 6u);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Executors, SqlWritesRunOnlyWhenTheCallerAsks) {
  const std::string insert = "INSERT INTO " + table(shop.product) + " (eid, title, price) VALUES (9, 'rug', 5.5)";
  // Without execute_mutable_command the insert is turned away before it reaches the database. The
  // result still has a connection, with rowcount 0 and an empty row set, and the empty log at the
  // end of the test shows that such a refusal is not logged as an error.
  auto refused = pn_execute_sql(insert);
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.rset.rowcount, 0);
  EXPECT_TRUE(refused.rset.rset->empty());
  EXPECT_TRUE(refused.connection);
  EXPECT_EQ(count("SELECT count(*) FROM " + table(shop.product)), Value(3));
  // execute_command = false wins over execute_mutable_command = true, so nothing runs.
  EXPECT_FALSE(pn_execute_sql(insert, {.execute_command = false, .execute_mutable_command = true}).success);

  auto written = pn_execute_sql(insert, {.execute_mutable_command = true});
  ASSERT_TRUE(written.success);
  EXPECT_EQ(written.rset.rowcount, 1);
  EXPECT_TRUE(written.rset.rset->empty());
  EXPECT_EQ(count("SELECT count(*) FROM " + table(shop.product)), Value(4));  // committed

  // A write returns no rows to take names from, so the columns are read from the SELECT list in
  // the text: "eid + 100" has its blanks replaced and becomes "eid_+_100", while an alias is used
  // as it stands. Adding 100 keeps the new keys clear of the old ones, for example 9 becomes 109.
  auto from_text = pn_execute_sql("INSERT INTO " + table(shop.product) + " (eid, title) SELECT eid + 100, title AS total FROM " +
                                      table(shop.product),
                                  {.execute_mutable_command = true});
  ASSERT_TRUE(from_text.success);
  EXPECT_EQ(from_text.df().column_names(), (std::vector<std::string>{"eid_+_100", "total"}));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Executors, AReadThatSlipsPastTheTextTestStillCannotWrite) {
  // REPLACE is not among the words the text test looks for.
  auto r = pn_execute_sql("REPLACE INTO " + table(shop.product) + " (eid, title, price) VALUES (1, 'gone', 0)");
  EXPECT_FALSE(r.success);
  // REPLACE would have deleted the row with key 1 and inserted 'gone'. The title is still 'lamp',
  // so the database itself refused the write.
  EXPECT_EQ(count("SELECT title FROM " + table(shop.product) + " WHERE eid = 1"), Value("lamp"));
  // A refusal by the database counts as an error and is logged once, unlike a refusal by the text
  // test.
  EXPECT_EQ(log.matching("pn_execute_sql error:").size(), 1u);
}

TEST_F(Executors, AFailedCommandIsLoggedAndLeavesNoFailedTransaction) {
  auto bad = pn_execute_sql("SELEC oops FROM nowhere");
  EXPECT_FALSE(bad.success);
  EXPECT_TRUE(bad.rset.rset->empty());
  EXPECT_EQ(bad.rset.rowcount, 0);
  // A failed command gives a frame with no columns, so callers must check success before they ask
  // for a column by name.
  EXPECT_EQ(bad.df().cols(), 0u);
  auto lines = log.matching("pn_execute_sql error:");
  ASSERT_EQ(lines.size(), 1u);
  // With no log_level given the error is logged at relevance 1.
  EXPECT_EQ(lines[0].relevance, 1);
  ASSERT_TRUE(bad.connection);
  // The failed transaction must be rolled back before the connection is handed out, or a server
  // such as PostgreSQL would reject the next statement.
  EXPECT_NO_THROW(bad.connection->execute("SELECT 1"));
}

// pn_execute_sql turns the exception from pn_connect_to_db into a failure result, so a dead server
// does not throw at the caller. The second half checks that the failure leaves nothing behind that
// disturbs another connector.
TEST_F(Executors, ServerDownGivesTheFailureResultFastAndTheNextConnectorWorks) {
  DbConnector down(hostkit::host_models().DbConnector);
  down.set("database_alias", "warehouse");
  down.set("database_server_type", "Postgres");
  down.set("host_name", "127.0.0.1");
  down.set("database_host_port", 1);
  down.set("database_user_name", "u");
  down.set("database_password", "NotInTheLog42");
  auto started = std::chrono::steady_clock::now();
  auto r = pn_execute_sql("SELECT 1", {.DbConnector_entity = &down});
  // Twelve seconds is an upper bound for giving up on the server; a connect without a time-out
  // could block for much longer.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(12));
  EXPECT_FALSE(r.success);
  EXPECT_FALSE(r.cursor);
  // There is no connection to return here, unlike after a failed statement, so callers must test
  // it before use.
  EXPECT_FALSE(r.connection);
  EXPECT_EQ(log.matching("pn_connect_to_db: failed to connect to external DB 'warehouse':").size(), 1u);
  // The failure is logged twice with different texts: once where the connection was tried and once
  // by the executor that caught it.
  EXPECT_EQ(log.matching("pn_execute_sql error:").size(), 1u);
  for (const auto& l : log.lines()) EXPECT_EQ(l.text.find("NotInTheLog42"), std::string::npos) << l.text;

  DbConnector healthy(hostkit::host_models().DbConnector);
  healthy.set("database_alias", "files");
  healthy.set("database_server_type", "Sqlite");
  // The healthy connector names the host's own file under an external alias, so its count of 5 is
  // that of the shop's customers.
  healthy.set("database_name", (host.dir().path() / "host.db").string());
  auto ok = pn_execute_sql("SELECT count(*) FROM " + table(shop.customer), {.DbConnector_entity = &healthy});
  ASSERT_TRUE(ok.success);
  // A result row is a variant: SQL commands give a Row, while ORM selects of a whole model give a
  // Record. std::get throws if the wrong kind is asked for.
  EXPECT_EQ(std::get<hostkit::db::Row>((*ok.rset.rset)[0])[0], Value(5));
}

TEST_F(Executors, OrmSelectsReturnRecordsAndHonourTheRowLimitInTheStatement) {
  hostkit::sql::Entity c(shop.customer);
  hostkit::sql::Select vip({c});
  vip.where(hostkit::sql::compare(*c.column("vip"), hostkit::sql::CompareOp::Eq, hostkit::sql::literal(true)));
  auto r = pn_execute_orm(vip);
  ASSERT_TRUE(r.success);
  ASSERT_EQ(r.rset.rset->size(), 2u);
  EXPECT_TRUE(std::holds_alternative<hostkit::Record>((*r.rset.rset)[0]));
  EXPECT_EQ(r.rset.rowcount, 2);
  EXPECT_EQ(r.df().rows(), 2u);
  // The ORM path works through a session and returns neither cursor nor connection, even on
  // success.
  EXPECT_FALSE(r.cursor);
  EXPECT_FALSE(r.connection);
  // The command's text is the statement that ran, in the session's dialect.
  EXPECT_EQ(r.rset.query_command, hostkit::sql::to_string(vip, "sqlite"));

  // The spec has no limit of its own. results_row_limit is written into the statement as LIMIT, so
  // the database stops after 2 rows instead of sending all 6 to be cut down afterwards.
  auto limited = pn_execute_orm(OrmCommand::spec({{"from", "SOrder"}}), {.results_row_limit = 2});
  EXPECT_EQ(limited.rset.rset->size(), 2u);
  EXPECT_EQ(limited.rset.rowcount, 2);
  EXPECT_NE(limited.rset.query_command.find("LIMIT"), std::string::npos) << limited.rset.query_command;

  // No order has key -1, so this succeeds with no rows. There are then no records to take column
  // names from: the frame uses sql_column_names if given, and otherwise has no columns, as the
  // call without them shows.
  auto none = pn_execute_orm(OrmCommand::spec({{"from", "SOrder"}, {"where", {{"SOrder", "eid", "=", -1}}}}),
                             {.sql_column_names = std::vector<std::string>{"a", "b"}});
  EXPECT_TRUE(none.success);
  EXPECT_EQ(none.df().column_names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(pn_execute_orm(OrmCommand::spec({{"from", "SOrder"}, {"where", {{"SOrder", "eid", "=", -1}}}})).df().cols(), 0u);

  // Pretty names replace the underscore with a blank and raise the first letter, so customer_id
  // becomes "Customer id".
  auto pretty = pn_execute_orm(
      OrmCommand::spec(json::parse(R"({"from": "SOrder", "select": [["col", "SOrder", "customer_id"]], "limit": 1})")),
      {.pretty_df_column_names = true});
  EXPECT_EQ(pretty.df().column_names(), (std::vector<std::string>{"Customer id"}));
  EXPECT_TRUE(log.lines().empty());
}

// The result's command is the SQL that ran, in the database's dialect with
// its literals as parameters; a command that never ran keeps its own text
// form (its spec unresolved, a stored record before storing).
TEST_F(Executors, OrmResultsNameTheCommandThatRan) {
  hostkit::sql::Entity c(shop.customer);
  hostkit::sql::Select vip({c});
  vip.where(hostkit::sql::compare(*c.column("vip"), hostkit::sql::CompareOp::Eq, hostkit::sql::literal(true)));
  hostkit::sql::Select up_to({c});
  up_to.where(hostkit::sql::compare(*c.column("eid"), hostkit::sql::CompareOp::Le, hostkit::sql::bindparam("n")));
  hostkit::Record rug(shop.product);
  rug.set("title", "rug");
  const std::string dialect = hostkit::db::get_engine()->dialect();
  struct Case {
    const char* name;
    OrmCommand command;
    ExecuteOrmOptions options;
    std::string query_command;
    size_t rows;
  };
  // The first two commands run, so their text is the rendered SELECT; the value 3 for n is passed
  // beside it and keeps the customers with keys 1 to 3. The other two never reach the database:
  // the model is unknown, and the record lacks execute_mutable_command. Both keep text_form and
  // give no rows.
  const Case cases[] = {
      {"a literal", vip, {}, hostkit::sql::to_string(vip, dialect), 2},
      {"a bound parameter", up_to, {.orm_command_parameters = {{"n", 3}}}, hostkit::sql::to_string(up_to, dialect), 3},
      {"an unknown model", OrmCommand::spec({{"from", "NoSuchModel"}}), {},
       OrmCommand::spec({{"from", "NoSuchModel"}}).text_form(), 0},
      {"a record not stored", rug, {}, OrmCommand(rug).text_form(), 0},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.name);
    const auto r = pn_execute_orm(one.command, one.options);
    EXPECT_EQ(r.rset.query_command, one.query_command);
    EXPECT_EQ(r.rset.rset->size(), one.rows);
  }
}

TEST_F(Executors, OrmStoresRecordsOnlyWhenAskedAndAnnouncesThem) {
  std::vector<SignalArgs> heard;
  // The listener stays connected to pre_save after this test has ended, so it must not capture the
  // local vector. It goes through this static pointer, which is null while no test is listening.
  static std::vector<SignalArgs>* sink = nullptr;
  sink = &heard;
  // If the test runs again in the same process, a second connect would report each record twice.
  static bool connected = false;
  if (!connected) {
    pre_save.connect([](const SignalArgs& a) {
      if (sink) sink->push_back(a);
    });
    connected = true;
  }
  hostkit::Record rug(shop.product);
  rug.set("title", "rug");
  rug.set("price", 5.5);

  auto refused = pn_execute_orm(rug);
  EXPECT_FALSE(refused.success);
  // The signal belongs to storing, so a refused record must not be announced.
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(count("SELECT count(*) FROM " + table(shop.product)), Value(3));

  auto stored = pn_execute_orm(rug, {.execute_mutable_command = true});
  ASSERT_TRUE(stored.success);
  EXPECT_EQ(stored.rset.rowcount, 1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].event, "before_add_entity");
  EXPECT_EQ(heard[0].sender, std::optional<std::string>("SProduct"));
  // The copied SignalArgs holds a pointer to the record and not a copy of it. It is read after the
  // call has returned, so it shows the key that storing assigned.
  auto* instance = std::any_cast<hostkit::Record*>(heard[0].instance);
  ASSERT_NE(instance, nullptr);
  EXPECT_FALSE(instance->get("eid").is_null());  // the stored record, with its new key
  EXPECT_EQ(count("SELECT count(*) FROM " + table(shop.product)), Value(4));

  heard.clear();
  // An empty list with permission to write is a success with rowcount 0, and no signal is sent.
  auto empty = pn_execute_orm(std::vector<hostkit::Record>{}, {.execute_mutable_command = true});
  EXPECT_TRUE(empty.success);
  EXPECT_EQ(empty.rset.rowcount, 0);
  EXPECT_TRUE(heard.empty());

  hostkit::sql::Entity o(shop.order);
  // An Update statement changes rows without any record in hand, so it reports its rowcount but
  // sends no signal.
  hostkit::sql::Update close(shop.order);
  close.set("status", Value("closed")).where(hostkit::sql::compare(*o.column("status"), hostkit::sql::CompareOp::Eq,
                                                                   hostkit::sql::literal("open")));
  auto updated = pn_execute_orm(close, {.execute_mutable_command = true});
  ASSERT_TRUE(updated.success);
  EXPECT_EQ(updated.rset.rowcount, 3);
  EXPECT_TRUE(updated.rset.rset->empty());
  EXPECT_TRUE(heard.empty());
  // The 3 orders just closed join 2 that were closed before; the sixth has another status and
  // stays as it was.
  EXPECT_EQ(count("SELECT count(*) FROM " + table(shop.order) + " WHERE status = 'closed'"), Value(5));
  // heard ends with this function, so the listener must not keep pointing at it.
  sink = nullptr;
}

TEST_F(Executors, OrmFailuresRollBackAndLogFiveLines) {
  auto unknown = pn_execute_orm(OrmCommand::spec({{"from", "NoSuchModel"}}),
                                {.sql_column_names = std::vector<std::string>{"x"}});
  EXPECT_FALSE(unknown.success);
  // The column names the caller asked for are kept even when the command fails, so the frame has
  // its expected shape.
  EXPECT_EQ(unknown.df().column_names(), (std::vector<std::string>{"x"}));
  // No statement was built: the command's text is its own written form.
  EXPECT_NE(unknown.rset.query_command.find("NoSuchModel"), std::string::npos) << unknown.rset.query_command;
  // A spec that cannot be resolved fails before execution and does not write the closing line of
  // the five-line error report.
  EXPECT_FALSE(log.mentions("An error has occurred while executing an ORM command."));

  log.clear();
  // The text is valid JSON for a spec, but OrmCommand::text does not parse it as one, so the
  // command fails and writes the full report.
  auto text = pn_execute_orm(OrmCommand::text(R"({"from": "SOrder"})"), {.pn_action = "act"});
  EXPECT_FALSE(text.success);
  auto lines = log.lines();
  // Stops the test here if the count differs, because the fixed positions 1 and 4 are read below.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].text, "pn_action: act");
  EXPECT_EQ(lines[4].text, "An error has occurred while executing an ORM command.");

  log.clear();
  // A value written as ":id" is taken as a bind parameter and not as text. Without a value for id
  // the command fails; with 12 it finds one order.
  auto missing_param = pn_execute_orm(OrmCommand::spec(json::parse(R"({"from": "SOrder", "where": [["SOrder", "eid", "=", ":id"]]})")));
  EXPECT_FALSE(missing_param.success);
  EXPECT_TRUE(log.mentions("A value is required for bind parameter 'id'"));
  auto bound = pn_execute_orm(OrmCommand::spec(json::parse(R"({"from": "SOrder", "where": [["SOrder", "eid", "=", ":id"]]})")),
                              {.orm_command_parameters = {{"id", 12}}});
  EXPECT_EQ(bound.rset.rset->size(), 1u);

  // A failure on the caller's session rolls back its uncommitted work and leaves it open.
  hostkit::Session session(hostkit::db::get_engine());
  // Left uncommitted on purpose: the failure below has to undo it.
  session.execute("DELETE FROM " + table(shop.order));
  log.clear();
  auto failed = pn_execute_orm(OrmCommand::text("not a statement"), {.session = &session});
  EXPECT_FALSE(failed.success);
  EXPECT_NO_THROW(session.execute("SELECT 1"));
  // Counted on the same session that deleted the rows, so the 6 orders can only come from a
  // rollback and not from another connection's view of the data.
  EXPECT_EQ(session.execute("SELECT count(*) FROM " + table(shop.order)).rows[0][0], Value(6));
}

TEST_F(Executors, OrmCallablesLoggingAndTimeOuts) {
  // The callable receives the session and the parameters and returns the statement to run, so its
  // checks take place inside pn_execute_orm. A parameter that the statement does not mention is
  // passed on without causing a failure.
  OrmCallable build = [&](hostkit::Session& s, const hostkit::db::Params& params) -> std::optional<hostkit::sql::Statement> {
    EXPECT_EQ(s.dialect(), "sqlite");
    EXPECT_EQ(params.size(), 1u);
    hostkit::sql::Entity p(shop.product);
    return hostkit::sql::Select({*p.column("title")});
  };
  auto r = pn_execute_orm(build, {.orm_command_parameters = {{"unused", 1}}, .timeout_ms = 5000});
  ASSERT_TRUE(r.success);
  EXPECT_EQ(r.rset.rset->size(), 3u);
  EXPECT_TRUE(log.lines().empty());

  // An empty optional means there is no statement to run, and this counts as a failure and not as
  // an empty success.
  OrmCallable nothing = [](hostkit::Session&, const hostkit::db::Params&) { return std::optional<hostkit::sql::Statement>(); };
  EXPECT_FALSE(pn_execute_orm(nothing).success);

  hostkit::Record rug(shop.product);
  // The record is refused for want of execute_mutable_command, yet its command is still logged, at
  // the relevance given by log_level.
  pn_execute_orm(rug, {.log_level = 2, .log_sql_command = true});
  auto lines = log.matching("ORM command:");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].relevance, 2);
}

TEST(ExecutorServices, FixedAnswers) {
  auto [rows, frame, found] = pn_execute_query_from_db_query("x", std::nullopt);
  EXPECT_FALSE(rows);
  EXPECT_FALSE(found);
  EXPECT_TRUE(orm_execution_supported());
  try {
    pn_execute_rql();
  } catch (const NotImplementedError& e) {
    EXPECT_STREQ(e.what(), "RQL execution is disabled in the Hadrelle NLP port (SQL-only branch).");
  }
  // These two entry points exist but always raise NotImplementedError, so callers cannot rely on
  // them for creating or finding records.
  EXPECT_THROW(create_entity_instance(), NotImplementedError);
  EXPECT_THROW(obtain_entity_instance(), NotImplementedError);
}

TEST(ExecutorsOnPostgres, AMutatingCteInAReadIsRefusedByTheDatabase) {
  testsupport::TempDir dir;
  auto database = conntest::test_database(conntest::Server::Postgres, dir);
  CONNTEST_REQUIRE(database, conntest::Server::Postgres);
  // Declared before the engine, so it is destroyed after it, once the engine is out of the way.
  conntest::TableCleanup cleanup(*database.url, conntest::shop_models().tables());
  hostkit::db::Engine engine(hostkit::db::Url::parse(*database.url));
  conntest::create_shop(engine);
  conntest::LogCapture log;
  // pn_execute_sql is called without a connector and therefore uses the host database, which has
  // to be the PostgreSQL test database for this check.
  hostkit::db::configure_host_database(*database.url);
  const std::string o = "\"" + conntest::shop_models().order.table_name + "\"";
  // The statement reads like a query and returns a count, but its WITH part deletes rows as it
  // runs. The read-only transaction on the server is what has to stop it.
  auto r = pn_execute_sql("WITH gone AS (DELETE FROM " + o + " RETURNING eid) SELECT count(*) FROM gone");
  // Set back before the first assertion, because a failing ASSERT leaves the function at once and
  // would keep the test database configured for later tests.
  hostkit::db::configure_host_database("");
  EXPECT_FALSE(r.success);
  // Uses the test's own engine, which does not depend on the host configuration that has just been
  // changed back.
  EXPECT_EQ(engine.connect()->execute("SELECT count(*) FROM " + o).rows[0][0], Value(6));
  ASSERT_TRUE(r.connection);
  EXPECT_NO_THROW(r.connection->execute("SELECT 1"));  // rolled back, not left in a failed transaction
}

}  // namespace
