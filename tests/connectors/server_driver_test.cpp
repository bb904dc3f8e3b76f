// The driver-level connections of every dialect behave alike: typed cells,
// bound parameters (also hostile ones), list expansion, one statement per
// call, DB-API transactions, and error texts without the password.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/drivers/soci_common.h"
#include "support/servers.h"

using namespace hostkit;
using namespace hostkit::db;
using conntest::Server;

namespace {

class DriverTest : public ::testing::TestWithParam<Server> {
 protected:
  void SetUp() override {
    database = conntest::test_database(GetParam(), dir);
    CONNTEST_REQUIRE(database, GetParam());
    engine = std::make_unique<Engine>(Url::parse(*database.url));
    table = conntest::unique_name("drv_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                                .substr(0, 12));
    for (auto& c : table)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    cleanup = std::make_unique<conntest::TableCleanup>(*database.url, std::vector<std::string>{table});
  }

  std::string q(const std::string& name) const { return quote_identifier(name, engine->dialect()); }

  std::string create_sql() const {
    std::string dialect = engine->dialect();
    std::string dt = dialect == "postgresql" ? "TIMESTAMP(6)" : dialect == "odbc" ? "TIMESTAMP" : "DATETIME(6)";
    if (dialect == "sqlite") dt = "DATETIME";
    return "CREATE TABLE " + q(table) +
           " (id INTEGER PRIMARY KEY, name VARCHAR(200), qty INTEGER, price DOUBLE PRECISION, amount DECIMAL(10,2), "
           "ok BOOLEAN, day DATE, at " +
           dt + ")";
  }

  testsupport::TempDir dir;
  conntest::TestDatabase database;
  std::unique_ptr<Engine> engine;
  std::string table;
  std::unique_ptr<conntest::TableCleanup> cleanup;
};

DateTime at(int y, unsigned m, unsigned d, int hh, int mm, int ss, int micros) {
  using namespace std::chrono;
  return local_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss} + microseconds{micros};
}

TEST_P(DriverTest, CellsComeBackWithTheirTypes) {
  auto c = engine->connect();
  c->execute(create_sql());
  c->execute("INSERT INTO " + q(table) +
                 " (id, name, qty, price, amount, ok, day, at) VALUES (:id, :name, :qty, :price, :amount, :ok, :day, :at)",
             {{"id", 1},
              {"name", "first"},
              {"qty", 3},
              {"price", 2.5},
              {"amount", 10.25},
              {"ok", true},
              {"day", Value(Date{std::chrono::year{2024} / 5 / 17})},
              {"at", Value(at(2024, 5, 17, 10, 11, 12, GetParam() == Server::OdbcSqlite ? 0 : 250000))}});
  c->execute("INSERT INTO " + q(table) + " (id) VALUES (:id)", {{"id", 2}});
  c->commit();

  auto r = c->execute("SELECT id, name, qty, price, amount, ok, day, at FROM " + q(table) + " ORDER BY id");
  ASSERT_TRUE(r.has_result_set);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rowcount, 2);
  EXPECT_EQ(r.columns, (std::vector<std::string>{"id", "name", "qty", "price", "amount", "ok", "day", "at"}));
  const Row& row = r.rows[0];
  EXPECT_TRUE(row[0].is_int());
  EXPECT_EQ(row[1], Value("first"));
  EXPECT_EQ(row[2], Value(3));
  EXPECT_TRUE(row[3].is_real());
  EXPECT_EQ(row[3], Value(2.5));
  if (GetParam() != Server::OdbcSqlite) {  // that driver describes DECIMAL columns as character data
    EXPECT_EQ(row[4], Value(10.25));
  }
  EXPECT_EQ(row[5], Value(true));
  EXPECT_TRUE(row[6].is_date()) << row[6].to_text();
  EXPECT_EQ(row[6], Value(Date{std::chrono::year{2024} / 5 / 17}));
  EXPECT_TRUE(row[7].is_datetime()) << row[7].to_text();
  if (GetParam() != Server::OdbcSqlite) {
    EXPECT_EQ(row[7], Value(at(2024, 5, 17, 10, 11, 12, 250000)));
  }
  for (size_t i = 1; i < r.rows[1].size(); ++i) EXPECT_TRUE(r.rows[1][i].is_null()) << "column " << i;
}

TEST_P(DriverTest, HostileValuesAreStoredVerbatimAndChangeNothing) {
  auto c = engine->connect();
  c->execute(create_sql());
  const std::vector<std::string> hostile = {
      "O'Brien",
      "it\\'s",
      "back\\slash\\",
      "x'; DROP TABLE " + table + "; --",
      "x\\'; DROP TABLE " + table + "; -- ",
      "/* comment */ 1",
      "a\" OR \"1\"=\"1",
      "') OR ('1'='1",
      ":not_a_parameter",
      "\\",
      "%_%",
  };
  for (size_t i = 0; i < hostile.size(); ++i)
    c->execute("INSERT INTO " + q(table) + " (id, name) VALUES (:id, :name)", {{"id", static_cast<long long>(i)}, {"name", hostile[i]}});
  c->commit();
  for (size_t i = 0; i < hostile.size(); ++i) {
    SCOPED_TRACE(hostile[i]);
    auto r = c->execute("SELECT id FROM " + q(table) + " WHERE name = :name", {{"name", hostile[i]}});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0], Value(static_cast<long long>(i)));
  }
  auto all = c->execute("SELECT name FROM " + q(table) + " ORDER BY id");
  ASSERT_EQ(all.rows.size(), hostile.size());
  for (size_t i = 0; i < hostile.size(); ++i) EXPECT_EQ(all.rows[i][0], Value(hostile[i]));
}

TEST_P(DriverTest, ListParametersExpandAndEmptyListsMatchNothing) {
  auto c = engine->connect();
  c->execute(create_sql());
  for (int i = 1; i <= 5; ++i) c->execute("INSERT INTO " + q(table) + " (id, qty) VALUES (:id, :id)", {{"id", i}});
  auto r = c->execute("SELECT id FROM " + q(table) + " WHERE id IN (:ids) AND qty > :min ORDER BY id",
                      {list_param("ids", {1, 3, 5}), {"min", 1}});
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0][0], Value(3));
  EXPECT_EQ(r.rows[1][0], Value(5));
  EXPECT_TRUE(c->execute("SELECT id FROM " + q(table) + " WHERE id IN (:ids)", {list_param("ids", {})}).rows.empty());
  EXPECT_THROW(c->execute("SELECT id FROM " + q(table) + " WHERE id = :missing"), DatabaseError);
}

TEST_P(DriverTest, WritesWithoutCommitAreRolledBackAndAFailedStatementCanBeRolledBack) {
  {
    auto c = engine->connect();
    c->execute(create_sql());
    c->commit();
    c->execute("INSERT INTO " + q(table) + " (id) VALUES (1)");
    c->close();
  }
  auto c = engine->connect();
  EXPECT_TRUE(c->execute("SELECT id FROM " + q(table)).rows.empty());
  auto inserted = c->execute("INSERT INTO " + q(table) + " (id) VALUES (2)");
  EXPECT_FALSE(inserted.has_result_set);
  EXPECT_EQ(inserted.rowcount, 1);
  c->commit();
  EXPECT_THROW(c->execute("SELECT no_such_column FROM " + q(table)), DatabaseError);
  c->rollback();
  auto r = c->execute("SELECT id FROM " + q(table));
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0], Value(2));
  auto updated = c->execute("UPDATE " + q(table) + " SET qty = 1 WHERE id >= :id", {{"id", 0}});
  EXPECT_EQ(updated.rowcount, 1);
}

TEST_P(DriverTest, OnlyOneStatementRunsPerCall) {
  if (GetParam() == Server::OdbcSqlite) GTEST_SKIP() << "the SQLite ODBC driver runs the first statement only";
  auto c = engine->connect();
  c->execute(create_sql());
  c->commit();
  EXPECT_THROW(c->execute("SELECT 1; DROP TABLE " + q(table)), DatabaseError);
  c->rollback();
  EXPECT_NO_THROW(c->execute("SELECT id FROM " + q(table)));
}

INSTANTIATE_TEST_SUITE_P(AllDialects, DriverTest,
                         ::testing::Values(Server::Sqlite, Server::Postgres, Server::MariaDB, Server::OdbcSqlite),
                         [](const auto& info) {
                           std::string n = conntest::server_name(info.param);
                           std::string out;
                           for (char ch : n)
                             if (std::isalnum(static_cast<unsigned char>(ch))) out += ch;
                           return out;
                         });

TEST(ServerDriver, AServerThatIsDownFailsFastWithoutThePassword) {
  for (std::string url : {"postgresql://someone:Sup3rSecretPw@127.0.0.1:1/db",
                          "mariadb://someone:Sup3rSecretPw@127.0.0.1:1/db"}) {
    SCOPED_TRACE(url);
    auto started = std::chrono::steady_clock::now();
    try {
      Engine(Url::parse(url)).connect();
      ADD_FAILURE() << "connected to a closed port";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(std::string(e.what()).find("Sup3rSecretPw"), std::string::npos) << e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
  }
}

// Connection options come only from each driver's allow-list: an option that
// would change where the driver connects, what it runs at login or what it
// loads is refused before anything is sent (port 9 answers nothing), and the
// message names the option, never the URL or its password.
TEST(ServerDriver, UrlOptionsOutsideTheDriversListAreRefusedBeforeConnecting) {
  struct Case {
    const char* url;
    const char* option;
  };
  for (const Case& c : {Case{"postgresql://bob:S3cr%40t@127.0.0.1:9/db?host=elsewhere", "host"},
                        Case{"postgresql://bob:S3cr%40t@127.0.0.1:9/db?passfile=/tmp/pgpass", "passfile"},
                        Case{"mysql://bob:S3cr%40t@127.0.0.1:9/db?init_command=DROP%20TABLE%20t", "init_command"},
                        Case{"mysql://bob:S3cr%40t@127.0.0.1:9/db?local_infile=1", "local_infile"},
                        Case{"mssql://bob:S3cr%40t@127.0.0.1:9/db?Database=master", "Database"},
                        Case{"odbc:///tmp/zsec.db?driver=SQLite3&LoadExt=/tmp/x.so", "LoadExt"}}) {
    SCOPED_TRACE(c.url);
    try {
      Engine(Url::parse(c.url)).connect();
      ADD_FAILURE() << "connected";
    } catch (const std::exception& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("The database URL option '" + std::string(c.option) + "' is not accepted"),
                std::string::npos)
          << message;
      EXPECT_EQ(message.find("S3cr"), std::string::npos) << message;
    }
  }
}

TEST(ServerDriver, RefusedLoginMessagesCarryNoPassword) {
  testsupport::TempDir dir;
  conntest::AbsentServers absent;
  for (Server s : {Server::Postgres, Server::MariaDB}) {
    auto database = conntest::test_database(s, dir);
    if (!database.url) {
      absent.add(s, database);
      continue;
    }
    Url url = Url::parse(*database.url);
    url.password = "Wr0ngPassw0rd'\\";
    try {
      Engine(url).connect();
      ADD_FAILURE() << conntest::server_name(s) << " accepted a wrong password";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(std::string(e.what()).find("Wr0ngPassw0rd"), std::string::npos) << e.what();
    }
  }
  CONNTEST_SKIP_IF_ABSENT(absent);
}

// A connector's PostgreSQL sessions (a guarded engine's) are kept between
// connections and handed on as new ones: nothing its last user set,
// prepared, locked or made reaches the next, whether that user ended
// cleanly, in a failed transaction or in read-only mode with a time-out; a
// session the server ended meanwhile is given up for a new one; and few are
// kept however many were open at once. A plain engine's sessions end with
// their connections.
TEST(ServerDriver, AConnectorsPostgresqlSessionsAreKeptAndHandedOnAsNewOnes) {
  testsupport::TempDir dir;
  auto database = conntest::test_database(Server::Postgres, dir);
  CONNTEST_REQUIRE(database, Server::Postgres);
  Url url = Url::parse(*database.url);
  url.query.emplace_back("application_name", conntest::unique_name("zkeep"));  // a key no other test shares
  const Engine engine = Engine::guarded(url);
  auto backend = [](Connection& c) { return c.execute("SELECT pg_backend_pid()").rows.at(0).at(0).to_text(); };
  auto shown = [](Connection& c, const std::string& setting) {
    const std::string value = c.execute("SHOW " + setting).rows.at(0).at(0).to_text();
    c.rollback();
    return value;
  };

  std::string first;
  {
    auto c = engine.connect();
    first = backend(*c);
    c->execute("CREATE TEMP TABLE scratch (a INTEGER)");
    c->execute("PREPARE kept_plan AS SELECT 1");
    c->execute("SELECT pg_advisory_lock(4242)");
    c->execute("SET search_path = pg_catalog");
    c->commit();
    c->enter_read_only();
    c->set_statement_timeout(1234);
  }
  {
    auto c = engine.connect();
    EXPECT_EQ(backend(*c), first) << "the kept session";
    EXPECT_EQ(shown(*c, "statement_timeout"), "0");
    EXPECT_EQ(shown(*c, "default_transaction_read_only"), "off");
    EXPECT_EQ(shown(*c, "search_path"), "\"$user\", public");
    EXPECT_EQ(shown(*c, "standard_conforming_strings"), "on");
    EXPECT_EQ(c->execute("SELECT count(*) FROM pg_prepared_statements").rows.at(0).at(0).to_text(), "0");
    EXPECT_EQ(c->execute("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()")
                  .rows.at(0).at(0).to_text(), "0");
    EXPECT_NO_THROW(c->execute("CREATE TEMP TABLE scratch (a INTEGER)")) << "no temporary table left, not read-only";
    c->commit();
    EXPECT_THROW(c->execute("SELECT 1 / 0"), DatabaseError);  // its transaction failed, left open
  }
  {
    auto c = engine.connect();
    EXPECT_EQ(backend(*c), first);
    EXPECT_EQ(c->execute("SELECT 2").rows.at(0).at(0).to_text(), "2");
  }

  auto other = Engine(Url::parse(*database.url)).connect();
  other->execute("SELECT pg_terminate_backend(" + first + ")");
  other->commit();
  std::string second;
  for (int attempt = 0; attempt < 50 && second.empty(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt ? 20 : 0));
    try {
      auto c = engine.connect();
      if (const std::string now = backend(*c); now != first) second = now;
    } catch (const DatabaseError&) {  // ended between the look and the statement
    }
  }
  EXPECT_FALSE(second.empty()) << "a session the server ended is not handed on";

  const std::size_t idle_before = drivers::idle_postgresql_sessions();
  {
    std::vector<std::unique_ptr<Connection>> at_once;
    for (int i = 0; i < 7; ++i) at_once.push_back(engine.connect());
  }
  EXPECT_LE(drivers::idle_postgresql_sessions(), idle_before + 4);

  const Engine plain(url);
  const std::string once = backend(*plain.connect());
  EXPECT_NE(backend(*plain.connect()), once) << "a plain engine keeps no session";
}

}  // namespace
