// A read runs as one SELECT in the database's read-only mode, or not at all:
// statements that write (or might) are refused before they are sent, on every
// dialect, and a connection that cannot enter read-only mode runs nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "connectors/no_read_only_connection.h"
#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/mutation.h"
#include "modules/nlp/platform/data_substrate/read_statements.h"
#include "support/servers.h"
#include "support/test_support.h"

using namespace zembrota::data_substrate;
using hostkit::Value;

namespace {

TEST(ReadStatements, OnlyOneSelectPassesForARead) {
  const char* const reads[] = {
      "SELECT 1",
      "  select a, 'x; DROP TABLE t' FROM t -- a comment; DELETE FROM t\n",
      "(SELECT a FROM t) UNION (SELECT b FROM u)",
      "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5) SELECT n FROM r",
      "WITH a AS (SELECT 1), \"b c\" AS NOT MATERIALIZED (SELECT 2) SELECT * FROM a, \"b c\";",
      "SELECT \"into\" FROM t WHERE note = 'INSERT INTO x'",
      // a LIKE escape character: an unclosed literal where backslashes
      // escape, which such a database refuses by itself
      "SELECT a FROM t WHERE LOWER(a) LIKE LOWER(:p) ESCAPE '\\'",
  };
  for (const char* sql : reads) EXPECT_EQ(refused_read_statement(sql), std::nullopt) << sql;

  const char* const refused[] = {
      "MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN DELETE",
      "TRUNCATE TABLE t",
      "REPLACE INTO t VALUES (1)",
      "CALL do_it()",
      "EXEC sp_who",
      "GRANT ALL ON t TO public",
      "COPY t TO '/tmp/t.csv'",
      "SELECT * INTO t2 FROM t",
      "SELECT * FROM t INTO OUTFILE '/tmp/t.csv'",
      "ATTACH DATABASE '/tmp/x.db' AS x",
      "VACUUM INTO '/tmp/copy.db'",
      "PRAGMA writable_schema = 1",
      "SELECT 1; DELETE FROM t",
      "WITH d AS (DELETE FROM t RETURNING *) SELECT * FROM d",
      "WITH a AS (SELECT 1) DELETE FROM t",
      "UPDATE t SET a = 1",
      "SELECT 'x\\'; DELETE FROM t; -- '",         // one literal only where backslashes escape
      "SELECT $$'$$; DELETE FROM t; SELECT '$$'",  // one literal only where dollars quote
      "SELECT 1 # 2; DELETE FROM t",              // a comment only on MySQL
      "SELECT [x'] FROM t; DELETE FROM t; SELECT [']",
      "SELECT 'open",
      "SELECT (1",
      "",
  };
  for (const char* sql : refused) EXPECT_NE(refused_read_statement(sql), std::nullopt) << sql;
}

// Each database reads quotes and comments its own way: the check reads a text
// as the statement's database does, so a second statement hidden from one
// reading but seen by the database never passes, and a read that only another
// database would misread still runs. No dialect: every reading at once.
TEST(ReadStatements, EachDialectReadsItsOwnQuotesAndComments) {
  struct Case {
    const char* sql;
    const char* why;
    std::map<std::string, bool> refused_on;  // dialect ("" none) -> refused
  };
  const Case cases[] = {
      {"SELECT 1 # E'a\\'' ; DELETE FROM t -- '", "'#' is an operator and E'...' takes backslashes on PostgreSQL",
       {{"postgresql", true}, {"", true}, {"mysql", false}}},
      {"SELECT 1 /* /* */ ' */ ; DELETE FROM t; -- '", "block comments nest on PostgreSQL and SQL Server",
       {{"postgresql", true}, {"mssql", true}, {"", true}, {"sqlite", false}, {"mysql", false}}},
      {"SELECT 1 --'\n'; DELETE FROM t -- '", "'--' before a quote is two minus signs on MySQL",
       {{"mysql", true}, {"mariadb", true}, {"", true}, {"sqlite", false}, {"postgresql", false}}},
      {"SELECT 'a\\' ; DELETE FROM t; -- '", "a MySQL server may read no backslash escapes",
       {{"mysql", true}, {"sqlite", true}, {"postgresql", true}, {"mssql", true}, {"", true}}},
      {"SELECT 1 /*M!100000 , 2 */", "MariaDB runs the text of /*M! comments",
       {{"mariadb", true}, {"mysql", true}, {"", true}}},
      {"SELECT 1 # 2; DELETE FROM t", "'#' starts a comment on MySQL alone",
       {{"postgresql", true}, {"sqlite", true}, {"mssql", true}, {"", true}, {"mysql", false}}},
      {"SELECT a # b FROM t", "'#' is an operator on PostgreSQL",
       {{"postgresql", false}, {"mysql", false}, {"", false}}},
      {"SELECT 'it\\'s; fine' FROM t", "a backslash escape on MySQL",
       {{"mysql", false}, {"sqlite", true}, {"postgresql", true}, {"", true}}},
      {"SELECT E'it\\'s; fine' FROM t", "an escape string on PostgreSQL",
       {{"postgresql", false}, {"sqlite", true}, {"", true}}},
      {"SELECT [a;b] FROM t", "a bracketed name on SQLite and SQL Server",
       {{"sqlite", false}, {"mssql", false}, {"postgresql", true}, {"", true}}},
  };
  for (const Case& c : cases) {
    for (const auto& [dialect, refused] : c.refused_on) {
      SCOPED_TRACE(std::string(c.sql) + " on '" + dialect + "': " + c.why);
      EXPECT_EQ(refused_read_statement(c.sql, dialect).has_value(), refused);
    }
  }
}

// The statements a read must never send, refused on each dialect before they
// reach the database (checked with the statement observer) and the table
// left as it was.
TEST(ReadStatements, RefusedStatementsAreNeverSentOnAnyDialect) {
  testsupport::TempDir dir;
  conntest::AbsentServers absent;
  const std::string table = conntest::unique_name("ro_refused");
  const std::vector<std::string> statements = {
      "DELETE FROM " + table,
      "UPDATE " + table + " SET x = 2",
      "TRUNCATE TABLE " + table,
      "SELECT * INTO " + table + "_copy FROM " + table,
      "SELECT x FROM " + table + "; DELETE FROM " + table,
      "WITH d AS (DELETE FROM " + table + " RETURNING x) SELECT x FROM d",
      "REPLACE INTO " + table + " VALUES (3)",
      "MERGE INTO " + table + " USING " + table + " s ON (1 = 1) WHEN MATCHED THEN DELETE",
      "CALL no_such_procedure()",
      "GRANT SELECT ON " + table + " TO PUBLIC",
  };
  std::atomic<int> sent{0};
  hostkit::db::set_statement_observer([&](const hostkit::db::SentStatement& s) {
    if (s.text.find(table) != std::string::npos && s.text.find("SELECT COUNT") == std::string::npos) ++sent;
  });
  for (auto server : {conntest::Server::Sqlite, conntest::Server::Postgres, conntest::Server::MariaDB,
                      conntest::Server::OdbcSqlite}) {
    auto database = conntest::test_database(server, dir);
    if (!database.url) {
      absent.add(server, database);
      continue;
    }
    SCOPED_TRACE(conntest::server_name(server));
    conntest::TableCleanup cleanup(*database.url, {table});
    hostkit::db::Engine engine(hostkit::db::Url::parse(*database.url));
    {
      auto setup = engine.connect();
      setup->execute("CREATE TABLE " + table + " (x INTEGER)");
      setup->execute("INSERT INTO " + table + " VALUES (1)");
      setup->commit();
    }
    sent = 0;
    const hostkit::db::Url url = engine.url();
    DbConnector connector(hostkit::host_models().DbConnector);
    connector.set("database_alias", Value("ro_check"));
    connector.set("database_server_type", Value(url.drivername));
    connector.set("database_name", Value(url.database.value_or("")));
    if (url.host) connector.set("host_name", Value(*url.host));
    if (url.port) connector.set("database_host_port", Value(static_cast<long long>(*url.port)));
    if (url.username) connector.set("database_user_name", Value(*url.username));
    if (url.password) connector.set("database_password", Value(*url.password));
    for (const auto& sql : statements) {
      auto result = pn_execute_sql(sql, {.DbConnector_entity = &connector});
      if (result.connection) result.connection->close();
      EXPECT_FALSE(result.success) << sql;
    }
    EXPECT_EQ(sent.load(), 0) << "a refused statement reached the database";
    EXPECT_EQ(engine.connect()->execute("SELECT COUNT(*) FROM " + table).rows.at(0).at(0), Value(1));
  }
  hostkit::db::set_statement_observer({});
  CONNTEST_SKIP_IF_ABSENT(absent);
}

// A connection that cannot enter read-only mode: the read is not run at all.
TEST(ReadOnlyMode, AConnectionThatCannotEnterItRunsNothing) {
  testsupport::TempDir dir;
  const std::string path = (dir.path() / "writes.db").string();
  {
    auto setup = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + path)).connect();
    setup->execute("CREATE TABLE t (x INTEGER)");
    setup->commit();
  }
  hostkit::db::register_driver("noreadonly", [](const hostkit::db::Url& url) -> std::unique_ptr<hostkit::db::Connection> {
    hostkit::db::Url sqlite = url;
    sqlite.drivername = "sqlite";
    return std::make_unique<NoReadOnlyConnection>(hostkit::db::Engine(sqlite).connect());
  });
  DbConnector connector(hostkit::host_models().DbConnector);
  connector.set("database_alias", Value("no_read_only"));
  connector.set("database_server_type", Value("noreadonly"));
  connector.set("database_name", Value(path));
  NoReadOnlyConnection::executed = 0;
  auto result = pn_execute_sql("SELECT x FROM t", {.DbConnector_entity = &connector});
  EXPECT_FALSE(result.success);
  EXPECT_EQ(NoReadOnlyConnection::executed.load(), 0);
  // With the write allowed explicitly, the same connector works.
  auto write = pn_execute_sql("INSERT INTO t VALUES (1)", {.execute_mutable_command = true, .DbConnector_entity = &connector});
  EXPECT_TRUE(write.success);
  EXPECT_EQ(NoReadOnlyConnection::executed.load(), 1);
  hostkit::db::register_driver("noreadonly", {});
}

}  // namespace
