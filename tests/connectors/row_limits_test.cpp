// A row limit stops the reading, and a statement time-out stops the
// statement, on every database kind: a query over a million rows asked for
// 50 reads 50 rows from the database (the drivers' fetch count), in the
// query's order, and a statement that runs past a short time-out is an error
// that says so, never an empty answer; a stopping process interrupts a
// statement that runs, on every database kind.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "hostkit/db.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "support/log_capture.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using conntest::Server;
using hostkit::Value;
namespace ds = zembrota::data_substrate;

constexpr long long kMillion = 1000000;

// A table of a million rows (id 1 to 1,000,000 and a label), made by the
// database itself; the query that reads it in descending order. MariaDB's
// sequence tables hold such rows already.
struct MillionRows {
  std::string url;
  std::string query;
  std::unique_ptr<conntest::TableCleanup> cleanup;
};

std::optional<MillionRows> million_rows(Server server, const testsupport::TempDir& dir, conntest::AbsentServers& absent) {
  const conntest::TestDatabase db = conntest::test_database(server, dir);
  if (!db.url) {
    absent.add(server, db);
    return std::nullopt;
  }
  MillionRows out{*db.url, {}, nullptr};
  if (server == Server::MariaDB) {
    out.query = "SELECT seq AS id, CONCAT('row ', seq) AS label FROM seq_1_to_1000000 ORDER BY seq DESC";
    return out;
  }
  const std::string table = conntest::unique_name("million");
  out.cleanup = std::make_unique<conntest::TableCleanup>(*db.url, std::vector<std::string>{table});
  auto c = hostkit::db::Engine(hostkit::db::Url::parse(*db.url)).connect();
  c->execute("DROP TABLE IF EXISTS " + table);
  if (server == Server::Postgres)
    c->execute("CREATE TABLE " + table + " AS SELECT i AS id, 'row ' || i AS label FROM generate_series(1, 1000000) AS i");
  else
    c->execute("CREATE TABLE " + table + " AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(kMillion) + ") SELECT i AS id, 'row ' || i AS label FROM n");
  c->commit();
  out.query = "SELECT id, label FROM " + table + " ORDER BY id DESC";
  return out;
}

TEST(RowLimits, AQueryOverAMillionRowsAskedForFiftyReadsFifty) {
  testsupport::TempDir dir;
  conntest::AbsentServers absent;
  for (Server server : {Server::Sqlite, Server::Postgres, Server::MariaDB}) {
    auto data = million_rows(server, dir, absent);
    if (!data) continue;
    SCOPED_TRACE(conntest::server_name(server));
    const auto connector = zembrota::sro_query_builder::transient_connector_for_url(data->url, "million_rows");
    const auto before = hostkit::db::rows_fetched_on_this_thread();
    auto r = ds::pn_execute_sql(data->query, {.results_row_limit = 50, .DbConnector_entity = &connector});
    ASSERT_TRUE(r.success);
    EXPECT_EQ(hostkit::db::rows_fetched_on_this_thread() - before, 50u) << "rows read from the database";
    ASSERT_EQ(r.rset.rset->size(), 50u);
    EXPECT_EQ(r.df().at(0, "id"), Value(kMillion)) << "the query's own order";
    EXPECT_EQ(r.df().at(49, "label"), Value("row " + std::to_string(kMillion - 49)));
    // The connection goes on serving after the limited read.
    EXPECT_EQ(r.connection->execute("SELECT 1").rows.size(), 1u);

    // The drivers' own call: a limit of 0 reads nothing, a statement without
    // rows runs as it would without the limit.
    auto c = hostkit::db::Engine(hostkit::db::Url::parse(data->url)).connect();
    const auto at_zero = hostkit::db::rows_fetched_on_this_thread();
    EXPECT_TRUE(c->execute_at_most(data->query, {}, 0).rows.empty());
    EXPECT_EQ(hostkit::db::rows_fetched_on_this_thread(), at_zero);
    EXPECT_EQ(c->execute_at_most("SELECT :a AS a;", {{"a", Value(7)}}, 3).rows.at(0).at(0), Value(7));
  }
  CONNTEST_SKIP_IF_ABSENT(absent);
}

// What a statement that never ends is on each kind of database.
std::string endless(Server server) {
  switch (server) {
    case Server::Postgres: return "SELECT pg_sleep(30)";
    // Its recursive queries stop quietly after a number of iterations.
    case Server::MariaDB: return "SELECT count(*) FROM seq_1_to_100000 AS a, seq_1_to_100000 AS b";
    default: return "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";
  }
}

TEST(StatementTimeOuts, AStatementPastItsTimeOutFailsOnEveryDatabase) {
  testsupport::TempDir dir;
  conntest::AbsentServers absent;
  for (Server server : {Server::Sqlite, Server::Postgres, Server::MariaDB}) {
    const conntest::TestDatabase db = conntest::test_database(server, dir);
    if (!db.url) {
      absent.add(server, db);
      continue;
    }
    SCOPED_TRACE(conntest::server_name(server));
    const auto connector = zembrota::sro_query_builder::transient_connector_for_url(*db.url, "endless");
    conntest::LogCapture log;
    const auto started = std::chrono::steady_clock::now();
    auto r = ds::pn_execute_sql(endless(server), {.DbConnector_entity = &connector, .timeout_ms = 1000});
    EXPECT_FALSE(r.success);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "stopped, not run to its end";
    EXPECT_EQ(log.matching("pn_execute_sql error:").size(), 1u);
    // The time-out stays with this statement: the connection's next one runs unbounded.
    ASSERT_TRUE(r.connection);
    EXPECT_EQ(r.connection->execute("SELECT 1").rows.size(), 1u);
  }
  CONNTEST_SKIP_IF_ABSENT(absent);
}

TEST(StatementTimeOuts, TheSettingGivesTheDefaultZeroMeansNoLimitAndBelowZeroTheDefault) {
  testsupport::TempDir dir;
  testsupport::ScopedCwd cwd(dir.path());
  ds::pn_reset_config_cache();
  EXPECT_EQ(ds::pn_statement_timeout_ms(), 30000);
  dir.write("pn_config.ini", "[nlp]\nsql_statement_timeout_seconds = 1.5\n");
  ds::pn_reset_config_cache();
  EXPECT_EQ(ds::pn_statement_timeout_ms(), 1500);
  dir.write("pn_config.ini", "[nlp]\nsql_statement_timeout_seconds = 0\n");
  ds::pn_reset_config_cache();
  EXPECT_EQ(ds::pn_statement_timeout_ms(), std::nullopt);
  // A negative number written into the file by hand does not turn the limit off.
  dir.write("pn_config.ini", "[nlp]\nsql_statement_timeout_seconds = -5\n");
  ds::pn_reset_config_cache();
  EXPECT_EQ(ds::pn_statement_timeout_ms(), 30000);
  ds::pn_reset_config_cache();
}

}  // namespace

namespace {

// A stopping process interrupts a statement that would otherwise run until
// its end (no time-out set here), on each kind of database, from another
// thread: the statement fails at once with the stop's message, and the
// process starts no statement after it.
TEST(StatementInterrupts, AStoppingProcessEndsARunningStatementOnEveryDatabase) {
  testsupport::TempDir dir;
  conntest::AbsentServers absent;
  for (Server server : {Server::Sqlite, Server::Postgres, Server::MariaDB}) {
    const conntest::TestDatabase db = conntest::test_database(server, dir);
    if (!db.url) {
      absent.add(server, db);
      continue;
    }
    SCOPED_TRACE(conntest::server_name(server));
    auto connection = hostkit::db::Engine(hostkit::db::Url::parse(*db.url)).connect();
    std::string failure;
    std::chrono::steady_clock::time_point ended;
    std::thread running([&] {
      try {
        connection->execute(endless(server));
      } catch (const hostkit::db::DatabaseError& e) {
        failure = e.what();
      }
      ended = std::chrono::steady_clock::now();
    });
    // Until the statement is under way (a cancel before it is sent reaches nothing).
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(hostkit::db::interrupt_running_statements(), 1u);
    running.join();
    EXPECT_LT(ended - asked, std::chrono::seconds(2));
    EXPECT_EQ(failure, hostkit::db::kStatementStoppedMessage);
    // Nothing new starts while the process stops, on any connection.
    auto another = hostkit::db::Engine(hostkit::db::Url::parse(*db.url)).connect();
    EXPECT_THROW(another->execute("SELECT 1"), hostkit::db::DatabaseError);
    hostkit::db::allow_statements_again();
    EXPECT_EQ(another->execute("SELECT 1").rows.size(), 1u);
  }
  CONNTEST_SKIP_IF_ABSENT(absent);
}

}  // namespace
