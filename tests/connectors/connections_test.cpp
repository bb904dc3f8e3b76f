// Database URLs of connectors, connections per server type, sessions and
// basic SQL on the own database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host_fixture.h"
#include "hostkit/session.h"
#include "modules/nlp/platform/data_substrate/basic_sql.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/db_urls.h"
#include "support/servers.h"

using namespace zembrota::data_substrate;
using hostkit::Value;

namespace {

// Connector columns held as Values, so a case can leave one null with Value() or give the port as
// a number or as text. The braced cases fill them by position (type, host, port, user, password,
// name), so a change of order here shifts the meaning of every case below.
struct Fields {
  Value type, host, port, user, password, name;
};

// Builds a connector record in memory only; nothing here stores it, so eid 3 needs no row behind
// it. The alias decides the route in the tests below: "local_app_db" stands for the host's own
// database, while other aliases such as the default "ext" are treated as external.
DbConnector make(const Fields& f, const char* alias = "ext") {
  DbConnector c(hostkit::host_models().DbConnector);
  c.set("eid", 3);
  c.set("database_alias", alias);
  c.set("database_server_type", f.type);
  c.set("host_name", f.host);
  c.set("database_host_port", f.port);
  c.set("database_user_name", f.user);
  c.set("database_password", f.password);
  c.set("database_name", f.name);
  return c;
}

// Compares whole URLs, so a stray port, slash or separator fails as surely as a wrong host. It
// covers trimming and lower-casing of the type, default ports, percent-encoding, and the forms for
// file databases and BigQuery.
TEST(DatabaseUrls, AreBuiltFromTheConnectorFields) {
  // The expected URL for a null host is built from the same constant the code falls back to, so
  // the case holds whatever that default host is.
  const std::string h(_DEFAULT_HOST);
  struct Case {
    Fields fields;
    std::string url;
  };
  // In the first case the type is trimmed and becomes postgresql, the null host and port take
  // their defaults, and the null password leaves just "reader@". A password without a user is
  // dropped, and port 0 counts as not given: Oracle gets 1521. A bare "Postgres" is renamed but
  // "postgres+psycopg2" keeps its spelling. cockroachdb and a null type have no default port, so
  // none is written. SQLite ignores host, port and login, and an absolute path brings its own
  // slash, which makes four.
  const Case cases[] = {
      {{" Postgres ", Value(), Value(), "reader", Value(), "sales"}, "postgresql://reader@" + h + ":5432/sales"},
      {{"MySQL", "dbhost", 3307, Value(), "secret", "shop"}, "mysql://dbhost:3307/shop"},
      {{"MariaDB", "m", Value(), "u@x", "p:/%#? w", "db"}, "mariadb://u%40x:p%3A%2F%25%23%3F%20w@m:3306/db"},
      {{"Oracle", "o", 0, Value(), Value(), "x"}, "oracle://o:1521/x"},
      {{"Snowflake", "s", Value(), Value(), Value(), "x"}, "snowflake://s:443/x"},
      {{"ClickHouse", "c", Value(), Value(), Value(), "x"}, "clickhouse://c:8123/x"},
      {{"Db2", "d", Value(), Value(), Value(), "x"}, "db2://d:50000/x"},
      {{"Informix", "i", Value(), Value(), Value(), "x"}, "informix://i:9088/x"},
      {{"MSSQL", "q", Value(), Value(), Value(), "x"}, "mssql://q:1433/x"},
      {{"Oracle", "o", "6543", Value(), Value(), "x"}, "oracle://o:6543/x"},
      {{"postgresql+asyncpg", "p", Value(), Value(), Value(), "x"}, "postgresql+asyncpg://p:5432/x"},
      {{"postgres+psycopg2", "p", Value(), Value(), Value(), "x"}, "postgres+psycopg2://p:5432/x"},
      {{"cockroachdb", "r", Value(), Value(), Value(), "x"}, "cockroachdb://r/x"},
      {{"SQLite", "ignored", 5, "u", "p", "/var/data/app.db"}, "sqlite:////var/data/app.db"},
      {{"SQLite", Value(), Value(), Value(), Value(), "app.db"}, "sqlite:///app.db"},
      {{"SQLite", Value(), Value(), Value(), Value(), Value()}, "sqlite:///"},
      {{"DuckDB", Value(), Value(), Value(), Value(), "a.duckdb"}, "duckdb:///a.duckdb"},
      {{"BigQuery", "analytics-project", Value(), Value(), Value(), "warehouse"}, "bigquery://analytics-project/warehouse"},
      {{"BigQuery", Value(), Value(), Value(), Value(), "warehouse"}, "bigquery:///warehouse"},
      {{Value(), "h", Value(), Value(), Value(), "x"}, "://h/x"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.url);
    EXPECT_EQ(_external_sqlalchemy_url(make(k.fields)), k.url);
  }
  // The alias table is narrow: Postgres turns into postgresql, whereas SQLServer is merely
  // lower-cased and does not become mssql.
  EXPECT_EQ(_normalise_driver("  MSSQL "), "mssql");
  EXPECT_EQ(_normalise_driver("SQLServer"), "sqlserver");
  EXPECT_EQ(_normalise_driver("Postgres"), "postgresql");
  // A type that is not text is rejected with invalid_argument instead of being turned into a
  // scheme named "5".
  EXPECT_THROW(_external_sqlalchemy_url(make({5, "h", Value(), Value(), Value(), "x"})), std::invalid_argument);
}

// Two ways lead to the own database: no connector at all, or one with the alias "local_app_db".
// The second carries an unreachable host and port 1 on purpose; the test can pass only if those
// fields are ignored.
TEST(Connections, TheOwnDatabaseIsReachedThroughTheHostEngine) {
  conntest::HostDatabase host;
  DbConnector own = make({"Postgres", "nowhere.invalid", 1, Value(), Value(), "x"}, "local_app_db");
  const DbConnector* own_ptr = &own;
  // The cast gives both list elements the same type; a bare nullptr beside a DbConnector pointer
  // would leave the loop's list type undeducible.
  for (const DbConnector* c : {static_cast<const DbConnector*>(nullptr), own_ptr}) {
    EXPECT_EQ(pn_obtain_db(c), hostkit::db::get_engine());
    auto conn = pn_connect_to_db(c);
    EXPECT_EQ(conn->dialect(), "sqlite");
    EXPECT_EQ(pn_connect_to_db_via_sqlalchemy(c)->dialect(), "sqlite");
  }
  DbConnector external = make({"SQLite", Value(), Value(), Value(), Value(), (host.dir().path() / "x.db").string()});
  // An external connector gets a new engine on each call, unlike the shared host engine above. The
  // file x.db does not exist, so obtaining an engine must not depend on opening it.
  EXPECT_NE(pn_obtain_db(&external), pn_obtain_db(&external));
}

TEST(Connections, SqliteConnectorsOpenTheirFileOrAPrivateMemoryDatabase) {
  testsupport::TempDir dir;
  // An empty database name selects a memory database, and the padded, lower-case type has to be
  // normalised before SQLite is recognised.
  DbConnector memory = make({" sqlite ", Value(), Value(), Value(), Value(), ""});
  {
    auto c = pn_connect_to_db(&memory);
    c->execute("CREATE TABLE t (x INTEGER)");
    c->execute("INSERT INTO t VALUES (1)");
    EXPECT_EQ(c->execute("SELECT count(*) FROM t").rows[0][0], Value(1));
  }
  // The first connection ended with its block, and this second one from the same connector finds
  // no table t: the memory database belongs to a single connection and is not shared through the
  // connector.
  EXPECT_THROW(pn_connect_to_db(&memory)->execute("SELECT * FROM t"), hostkit::db::DatabaseError);
  // A named file is the user's: never created, read without writing unless
  // the caller writes.
  auto path = (dir.path() / "file.db").string();
  DbConnector file = make({"SQLite", Value(), Value(), Value(), Value(), path});
  EXPECT_THROW(pn_connect_to_db(&file), hostkit::db::DatabaseError);
  // Asking to write does not permit creating the file either. The check that follows makes sure
  // neither failed attempt left an empty file behind.
  EXPECT_THROW(pn_connect_to_db(&file, {.for_writing = true}), hostkit::db::DatabaseError);
  EXPECT_FALSE(std::filesystem::exists(path));
  {
    // The file is made through a plain Engine, which creates it on opening, because
    // pn_connect_to_db has just been shown to refuse a missing one.
    auto made = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + path)).connect();
    made->execute("CREATE TABLE t (x INTEGER)");
    made->commit();
  }
  auto writer = pn_connect_to_db(&file, {.for_writing = true});
  writer->execute("INSERT INTO t VALUES (7)");
  // Without this commit the reader, being a separate connection, would see an empty table and
  // rows.at(0) would throw.
  writer->commit();
  auto reader = pn_connect_to_db(&file);
  EXPECT_EQ(reader->execute("SELECT x FROM t").rows.at(0).at(0), Value(7));
  EXPECT_THROW(reader->execute("INSERT INTO t VALUES (8)"), hostkit::db::DatabaseError) << "read-only";
  // The count is 1, the row holding 7, which also confirms that the refused insert of 8 left
  // nothing behind.
  EXPECT_EQ(pn_obtain_db(&file)->connect()->execute("SELECT count(*) FROM t").rows.at(0).at(0), Value(1));
}

// Three failures at different stages share one rule: a single log line naming the alias, and the
// exception still reaches the caller. Port 1 on the loopback address is used as one where no
// database listens, so the first fails on connecting.
TEST(Connections, AFailedExternalConnectionIsLoggedOnceWithTheAliasOnlyAndRaised) {
  conntest::LogCapture log;
  DbConnector down = make({"PostgreSQL", "127.0.0.1", 1, "someone", "Sup3rSecret!", "db"}, "sales eu");
  EXPECT_THROW(pn_connect_to_db(&down, {.log_level = 3}), hostkit::db::DatabaseError);
  auto lines = log.matching("pn_connect_to_db: failed to connect to external DB 'sales eu':");
  ASSERT_EQ(lines.size(), 1u);
  // The line carries the log_level the caller passed, here 3.
  EXPECT_EQ(lines[0].relevance, 3);
  // Every captured line is searched, not just the matching one, since the driver's own error text
  // could repeat the password from the URL.
  for (const auto& l : log.lines()) EXPECT_EQ(l.text.find("Sup3rSecret"), std::string::npos) << l.text;

  log.clear();
  DbConnector bad_port = make({"mariadb", "127.0.0.1", "abc", Value(), Value(), "db"}, "shop");
  // The port "abc" is no number, so this raises invalid_argument and not DatabaseError. The log
  // line is still written, which means that logging must also cover errors other than the
  // database's.
  EXPECT_THROW(pn_connect_to_db(&bad_port), std::invalid_argument);
  EXPECT_EQ(log.matching("pn_connect_to_db: failed to connect to external DB 'shop':").size(), 1u);

  log.clear();
  DbConnector no_alias = make({"mssql", "127.0.0.1", 1, Value(), Value(), "db"});
  // make takes the alias as text, so the null is set afterwards. A null alias is logged as 'None'.
  no_alias.set("database_alias", Value());
  EXPECT_ANY_THROW(pn_connect_to_db(&no_alias));
  EXPECT_EQ(log.matching("failed to connect to external DB 'None':").size(), 1u);
}

// Takes a test server's URL apart, puts the parts into a connector and connects through it, so the
// URL building and the driver choice are tested together against a real server.
TEST(Connections, ServerTypesTakeTheirDriversWithDefaultPorts) {
  testsupport::TempDir dir;
  conntest::AbsentServers absent;
  for (auto server : {conntest::Server::Postgres, conntest::Server::MariaDB}) {
    auto database = conntest::test_database(server, dir);
    if (!database.url) {
      // A server that is not available is noted and passed over, so the remaining servers and the
      // ODBC part still run.
      absent.add(server, database);
      continue;
    }
    auto url = hostkit::db::Url::parse(*database.url);
    const char* type = server == conntest::Server::Postgres ? " PostgreSQL " : "MariaDB";
    // Each part is dereferenced without a check, so a test server's URL has to name host, port,
    // user, password and database.
    DbConnector c = make({type, *url.host, *url.port, *url.username, *url.password, *url.database});
    auto conn = pn_connect_to_db(&c);
    // MariaDB connections report the dialect "mysql"; code that branches on the dialect must not
    // look for "mariadb".
    EXPECT_EQ(conn->dialect(), server == conntest::Server::Postgres ? "postgresql" : "mysql");
    EXPECT_EQ(conn->execute("SELECT 1 + 1").rows[0][0], Value(2));
    EXPECT_TRUE(pn_set_statement_timeout(*conn, 2000));
  }
  // The name after the plus sign selects the ODBC driver. The file o.db does not exist yet and the
  // connection still succeeds, in contrast to a plain SQLite connector, which refuses a missing
  // file.
  DbConnector odbc = make({"odbc+SQLite3", Value(), Value(), Value(), Value(), (dir.path() / "o.db").string()});
  auto conn = pn_connect_to_db(&odbc);
  EXPECT_EQ(conn->dialect(), "odbc");
  EXPECT_EQ(conn->execute("SELECT 40 + 2").rows[0][0], Value(42));
  // ODBC takes its time-out as a statement attribute.
  EXPECT_TRUE(pn_set_statement_timeout(*conn, 2000));
  EXPECT_EQ(conn->execute("SELECT 40 + 2").rows[0][0], Value(42));
  // Stands last so that everything that needs no server has been checked before the test can be
  // reported as skipped.
  CONNTEST_SKIP_IF_ABSENT(absent);
}

// A URL reaches the host's own database when it names the same file (however
// written, also through SQLite's ODBC driver) or the same server, port and
// database (whoever logs in); anything else is another database.
TEST(Connections, WhetherAUrlReachesTheHostDatabase) {
  testsupport::TempDir dir;
  const std::string file = (dir.path() / "host.db").string();
  // Opening and closing a connection creates the file, so the path comparisons below deal with a
  // file that exists.
  hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + file)).connect()->close();
  // Both URLs leave out the port, so the cases that spell out 5432 or 3306 match only if the
  // default port is filled in before comparing.
  const std::string pg = "postgresql://app:pw@127.0.0.1/app", my = "mysql://app:pw@127.0.0.1/app";
  struct Case {
    std::string host, url;
    bool reaches;
  };
  const Case cases[] = {
      {"sqlite:///" + file, "sqlite:///" + (dir.path() / "." / "host.db").string(), true},
      {"sqlite:///" + file, "odbc:///" + file + "?driver=SQLite3", true},
      {"sqlite:///" + file, "sqlite:///" + (dir.path() / "other.db").string(), false},
      {pg, "postgresql://reader:x@localhost:5432/app", true},
      {pg, "postgres://app:pw@127.0.0.1:5432/app", true},
      {pg, "postgresql://app:pw@127.0.0.1/sales", false},
      {pg, "postgresql://app:pw@127.0.0.1:5433/app", false},
      {pg, "postgresql://app:pw@db.example/app", false},
      {pg, "sqlite:///" + file, false},
      {my, "mariadb://x:y@localhost:3306/app", true},
      {my, "postgresql://app:pw@127.0.0.1:3306/app", false},
  };
  for (const Case& c : cases) {
    // url_reaches_host_database takes only the URL to test and compares it with the configured
    // host database, so the configuration has to come first in each round.
    hostkit::db::configure_host_database(c.host);
    EXPECT_EQ(url_reaches_host_database(hostkit::db::Url::parse(c.url)), c.reaches) << c.host << " and " << c.url;
  }
  // The setting outlives the loop; without this call the MySQL URL of the last case would stay
  // configured for the tests that follow.
  hostkit::db::configure_host_database("");
}

// scripts/test-services keeps the servers' password and the addresses that
// hold it readable by their owner alone.
TEST(Connections, TheTestServicesPasswordFilesAreTheOwnersAlone) {
  const char* moved = std::getenv("ZEMBROTA_TEST_SERVICES_DIR");
  // An environment variable that is set but empty counts as unset and falls back to the default
  // directory.
  const std::filesystem::path base = moved && *moved ? moved : "/tmp/zembrota-test-services";
  int seen = 0;
  for (const char* name : {"password", "services.env", "pg/pwfile"}) {
    std::error_code error;
    const auto status = std::filesystem::status(base / name, error);
    // A missing file is no failure, because not every service has to be set up. The error_code
    // overload keeps status from throwing for it.
    if (error || !std::filesystem::is_regular_file(status)) continue;
    ++seen;
    // The mask holds the read, write and execute bits of group and others. Mode 0600 leaves
    // nothing under it and passes; mode 0644 leaves 0044 and fails.
    const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
    EXPECT_EQ(status.permissions() & others, std::filesystem::perms::none) << (base / name);
  }
  // With no file seen the loop has checked nothing, so the test reports a skip and not a pass.
  if (seen == 0) GTEST_SKIP() << "*** the test services were never started here (run scripts/test-services start) ***";
}

// Sets a limit of 300 ms, runs a statement that would take far longer and measures the elapsed
// time. The limit must work for each server, whichever way its driver enforces it.
TEST(Connections, StatementTimeOutsStopLongStatements) {
  testsupport::TempDir dir;
  conntest::AbsentServers absent;
  struct Slow {
    conntest::Server server;
    const char* sql;
  };
  // SQLite has no sleep: a recursive count that would take far longer stands in.
  // Its ODBC driver takes the query time-out attribute and ignores it: the
  // statement is cancelled when its time is up.
  const char* const long_count =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000000) SELECT COUNT(*) FROM n";
  for (const Slow& s : {Slow{conntest::Server::Postgres, "SELECT pg_sleep(5)"},
                        Slow{conntest::Server::MariaDB, "SELECT SLEEP(5)"}, Slow{conntest::Server::Sqlite, long_count},
                        Slow{conntest::Server::OdbcSqlite, long_count}}) {
    auto database = conntest::test_database(s.server, dir);
    if (!database.url) {
      absent.add(s.server, database);
      continue;
    }
    SCOPED_TRACE(conntest::server_name(s.server));
    auto conn = hostkit::db::Engine(hostkit::db::Url::parse(*database.url)).connect();
    ASSERT_TRUE(pn_set_statement_timeout(*conn, 300));
    auto started = std::chrono::steady_clock::now();
    try {
      // Both an error and a single 1 are accepted as an interruption. A recursive count that ran
      // to its end would return 2000000000 and fail the comparison.
      auto r = conn->execute(s.sql);
      // MariaDB ends an interrupted SLEEP() with 1 instead of an error.
      EXPECT_EQ(r.rows.at(0).at(0), Value(1));
    } catch (const hostkit::db::DatabaseError&) {
    }
    // Three seconds leaves room for a slow machine above the 300 ms limit, yet stays under the
    // five seconds the server sleeps would take if the limit were ignored.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  }
  CONNTEST_SKIP_IF_ABSENT(absent);
}

// The first statement of a connection reads the file's whole schema while it
// is prepared; on a file of many tables that reading is no part of the
// statement's time, and a statement with time to spare runs.
TEST(Connections, AStatementTimeOutCountsFromTheStatementNotFromTheConnection) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "wide.db").string();
  {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse(url)).connect();
    for (int i = 0; i < 1500; ++i)
      c->execute("CREATE TABLE t" + std::to_string(i) + " (id INTEGER PRIMARY KEY, name TEXT, ref_id INTEGER)");
    c->commit();
    // Closing ends this connection, so the ones opened below have to read the schema of all 1500
    // tables from the file again.
    c->close();
  }
  // Runs once with the plain URL and once read-only, since both ways of opening the file must keep
  // schema reading out of the statement's time.
  for (const char* mode : {"", "?mode=ro"}) {
    SCOPED_TRACE(mode);
    auto conn = hostkit::db::Engine(hostkit::db::Url::parse(url + mode)).connect();
    ASSERT_TRUE(pn_set_statement_timeout(*conn, 60000));
    EXPECT_EQ(conn->execute("SELECT count(*) FROM t7").rows.at(0).at(0), Value(0));
  }
}

TEST(Connections, ReadOnlyModeMakesTheDatabaseRefuseWrites) {
  testsupport::TempDir dir;
  conntest::AbsentServers absent;
  for (auto server : {conntest::Server::Sqlite, conntest::Server::Postgres, conntest::Server::MariaDB,
                      conntest::Server::OdbcSqlite}) {
    auto database = conntest::test_database(server, dir);
    if (!database.url) {
      absent.add(server, database);
      continue;
    }
    SCOPED_TRACE(conntest::server_name(server));
    // A server's database can outlast a test run, so a fixed table name could clash with one left
    // there or used by a parallel run.
    std::string table = conntest::unique_name("ro_table");
    // Declared before the engine and the connections, so it is destroyed after them, when they no
    // longer hold locks on the table.
    conntest::TableCleanup cleanup(*database.url, {table});
    hostkit::db::Engine engine(hostkit::db::Url::parse(*database.url));
    auto setup = engine.connect();
    setup->execute("CREATE TABLE " + table + " (x INTEGER)");
    setup->commit();
    setup->close();
    // Read-only mode is entered on a fresh connection after the table has been committed; the
    // CREATE TABLE itself would be refused in that mode.
    auto conn = engine.connect();
    ASSERT_TRUE(pn_enter_read_only(*conn));
    EXPECT_NO_THROW(conn->execute("SELECT x FROM " + table));
    EXPECT_THROW(conn->execute("INSERT INTO " + table + " VALUES (1)"), hostkit::db::DatabaseError);
  }
  CONNTEST_SKIP_IF_ABSENT(absent);
}

TEST(BasicSql, DriverPlaceholdersBecomeNamedOnes) {
  hostkit::db::Params ab = {{"a", 1}, {"b", 2}};
  // Both uses of a are rewritten. c has no value in the parameters, so its placeholder stays as it
  // was, and the doubled percent sign is not reduced.
  EXPECT_EQ(_normalize_sql_query("SELECT %(a)s, %(b)s, %(c)s, 100%% FROM t WHERE x = %(a)s", ab),
            "SELECT :a, :b, %(c)s, 100%% FROM t WHERE x = :a");
  EXPECT_EQ(_normalize_sql_query("SELECT %(a)s", {}), "SELECT %(a)s");
}

TEST(BasicSql, RunsOnAFreshConnectionAndCommitsNothing) {
  conntest::HostDatabase host;
  auto c = hostkit::db::get_engine()->connect();
  c->execute("CREATE TABLE entities (eid INTEGER PRIMARY KEY, type TEXT)");
  c->execute("INSERT INTO entities VALUES (5, 'Customer'), (6, 'Order')");
  // pn_execute_basic_sql opens its own connection, so the rows must be committed to be visible to
  // it.
  c->commit();
  c->close();
  auto rows = pn_execute_basic_sql("SELECT eid, type FROM entities WHERE eid = %(entity_id)s", {{"entity_id", 5}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], Value("Customer"));
  EXPECT_TRUE(pn_execute_basic_sql("SELECT eid FROM entities WHERE eid = :e", {{"e", 99}}).empty());
  // The UPDATE runs without an error and gives no rows, but its connection ends without a commit.
  // The count of 0 on the next line shows that the change was dropped.
  EXPECT_TRUE(pn_execute_basic_sql("UPDATE entities SET type = 'X'", {}).empty());
  EXPECT_EQ(pn_execute_basic_sql("SELECT count(*) FROM entities WHERE type = 'X'", {})[0][0], Value(0));
  // SQLite has no statement time-out statement: the statement still runs.
  EXPECT_EQ(pn_execute_basic_sql("SELECT 1", {}, {.timeout_ms = 2000}).size(), 1u);
  // Errors go to the caller; an empty result therefore means no rows and not a failed statement.
  EXPECT_THROW(pn_execute_basic_sql("SELEC broken", {}), hostkit::db::DatabaseError);
}

// The flag beside the session tells the caller whether it has to close it: true for one made by
// _get_session, false for one passed in.
TEST(BasicSql, SessionsAreOwnedOnlyWhenCreatedHere) {
  conntest::HostDatabase host;
  auto [created_session, created] = _get_session();
  EXPECT_TRUE(created);
  ASSERT_TRUE(created_session);
  hostkit::Session mine(hostkit::db::get_engine());
  auto [given, given_created] = _get_session(&mine);
  EXPECT_FALSE(given_created);
  EXPECT_EQ(given.get(), &mine);
  // mine lives on the stack, so the returned handle must not delete or close it when it is
  // released.
  given.reset();
  EXPECT_NO_THROW(mine.execute("SELECT 1"));  // still the caller's, still open
}

}  // namespace
