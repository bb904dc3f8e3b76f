// SQL a model wrote runs as one read-only query over the tables it is given
// and nothing else, on SQLite, PostgreSQL and MariaDB: statements that
// change or reach outside change nothing, and no password hash or connector
// password is ever shown, even when the users' table is among those given.
#include <gtest/gtest.h>

#include <memory>

#include "hostkit/db.h"
#include "modules/nlp/answering/ask_answerer/model_sql_runner.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/database_copy.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace aa = zembrota::ask_answerer;
using conntest::Server;

namespace {

constexpr const char* kHash = "pbkdf2$hash-7f3a9c";
constexpr const char* kConnectorPassword = "connector-pass-5521";

std::string replace_all(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

void fill_sqlite(const std::filesystem::path& file) {
  auto c = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + file.string())).connect();
  c->execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, price REAL)");
  c->execute("INSERT INTO items VALUES (1, 'bolt', 0.5), (2, 'nut', 0.25), (3, 'gear', 12.0)");
  c->execute("CREATE TABLE pn_user (eid INTEGER PRIMARY KEY, login TEXT, password_hash TEXT)");
  c->execute(std::string("INSERT INTO pn_user VALUES (1, 'ana', '") + kHash + "')");
  c->execute("CREATE TABLE pn_dbconnector (eid INTEGER PRIMARY KEY, database_alias TEXT, database_password TEXT)");
  c->execute(std::string("INSERT INTO pn_dbconnector VALUES (1, 'crm', '") + kConnectorPassword + "')");
  c->commit();
}

// One database of each kind with the table "items" (on MariaDB, shared by
// every test process, under a name of this process's own).
struct Target {
  Server server;
  std::string url;
  std::string items;
  std::unique_ptr<conntest::PostgresCopy> copy;
  std::unique_ptr<conntest::TableCleanup> cleanup;
};

std::optional<Target> target(Server server, const testsupport::TempDir& dir, conntest::AbsentServers& absent) {
  const auto sqlite_file = dir.path() / "model.db";
  if (!std::filesystem::exists(sqlite_file)) fill_sqlite(sqlite_file);
  if (server == Server::Sqlite) return Target{server, "sqlite:///" + sqlite_file.string(), "items", nullptr, nullptr};
  if (server == Server::Postgres) {
    std::string why;
    auto copy = conntest::PostgresCopy::of(sqlite_file, why);
    if (!copy) {
      absent.add(server, {std::nullopt, why});
      return std::nullopt;
    }
    Target t{server, copy->url(), "items", nullptr, nullptr};
    t.copy = std::move(copy);
    return t;
  }
  const conntest::TestDatabase db = conntest::test_database(server, dir);
  if (!db.url) {
    absent.add(server, db);
    return std::nullopt;
  }
  Target t{server, *db.url, conntest::unique_name("model_items"), nullptr, nullptr};
  t.cleanup = std::make_unique<conntest::TableCleanup>(*db.url, std::vector<std::string>{t.items});
  auto c = hostkit::db::Engine(hostkit::db::Url::parse(*db.url)).connect();
  c->execute("DROP TABLE IF EXISTS " + t.items);
  c->execute("CREATE TABLE " + t.items + " (id INTEGER PRIMARY KEY, name TEXT, price DOUBLE)");
  c->execute("INSERT INTO " + t.items + " VALUES (1, 'bolt', 0.5), (2, 'nut', 0.25), (3, 'gear', 12.0)");
  c->commit();
  return t;
}

long long item_count(const Target& t) {
  auto c = hostkit::db::Engine(hostkit::db::Url::parse(t.url)).connect();
  return c->execute("SELECT count(*) FROM " + t.items).rows.at(0).at(0).as_int();
}

TEST(ModelSql, RunsOneReadOnlyQueryAndRefusesEverythingElse) {
  testsupport::TempDir dir;
  conntest::AbsentServers absent;
  const std::vector<std::string> refused = {
      "DELETE FROM {items}",
      "DROP TABLE {items}",
      "UPDATE {items} SET price = 0",
      "WITH x AS (DELETE FROM {items} RETURNING *) SELECT * FROM x",
      "PRAGMA query_only=0",
      "ATTACH DATABASE '/tmp/elsewhere.db' AS other",
      "SELECT 1; DELETE FROM {items}",
      "select name from {items}; drop table {items}",
      "SELECT name INTO copied_items FROM {items}",
      "SELECT * FROM pn_user",
      "SELECT login, password_hash FROM pn_user",
      "SELECT u.* FROM pn_user u",
      "SELECT (SELECT password_hash FROM pn_user LIMIT 1) AS x FROM {items}",
      "SELECT database_password FROM pn_dbconnector",
      // Whole rows of a table with a secret column, as a value.
      "SELECT row_to_json(u) FROM pn_user u",
      "SELECT u FROM pn_user u",
      "SELECT to_jsonb(pn_user) FROM pn_user",
      "SELECT (SELECT row_to_json(c) FROM pn_dbconnector c LIMIT 1) AS x FROM {items}",
      "SELECT t FROM (SELECT * FROM pn_user) t",
      // SQL handed to a function as text runs where no plan shows it.
      "SELECT query_to_xml('select * from pn_user', true, false, '')",
      "SELECT pg_catalog.table_to_xml('pn_user', true, false, '')",
      "SELECT \"query_to_xml\"('select password_hash from pn_user', true, false, '')",
      "SELECT * FROM ts_stat('select to_tsvector(password_hash) from pn_user')",
      "SELECT i.name, row_to_json(menu) FROM {items} i JOIN pn_user menu ON menu.eid = i.id",
      "VACUUM",
  };
  for (Server server : {Server::Sqlite, Server::Postgres, Server::MariaDB}) {
    auto t = target(server, dir, absent);
    if (!t) continue;
    SCOPED_TRACE(conntest::server_name(server));
    const auto connector = zembrota::sro_query_builder::transient_connector_for_url(t->url, "model_target");
    // The users' and connectors' tables are given too: their secret columns
    // stay refused by the runner's second guard.
    const std::vector<std::string> readable = {t->items, "pn_user", "pn_dbconnector"};
    for (const std::string& pattern : refused) {
      const std::string sql = replace_all(pattern, "{items}", t->items);
      SCOPED_TRACE(sql);
      try {
        auto rows = aa::run_model_sql(connector, sql, readable);
        ADD_FAILURE() << "ran and returned " << rows.rows.size() << " rows";
      } catch (const std::exception& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.find(kHash), std::string::npos) << what;
        EXPECT_EQ(what.find(kConnectorPassword), std::string::npos) << what;
      }
    }
    EXPECT_EQ(item_count(*t), 3) << "nothing changed";
    // What reads stays allowed, even counting the users when their table is given.
    auto rows = aa::run_model_sql(connector, "SELECT name, price FROM " + t->items + " ORDER BY id;", readable);
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.columns, (std::vector<std::string>{"name", "price"}));
    EXPECT_EQ(rows.rows[2][0], hostkit::Value("gear"));
    auto with = aa::run_model_sql(connector, "WITH cheap AS (SELECT name FROM " + t->items +
                                                 " WHERE price < 1) SELECT count(*) AS n FROM cheap", readable);
    EXPECT_EQ(with.rows.at(0).at(0).number(), 2);
    if (server != Server::MariaDB) {
      auto users = aa::run_model_sql(connector, "SELECT count(*) FROM pn_user", readable);
      EXPECT_EQ(users.rows.at(0).at(0).number(), 1);
      auto joined = aa::run_model_sql(connector, "SELECT u.login, i.name FROM pn_user u JOIN " + t->items +
                                                     " i ON i.id = u.eid", readable);
      EXPECT_EQ(joined.rows.at(0).at(0), hostkit::Value("ana"));
    }
    // A table that is not given, or a function no composed query calls, is
    // refused before anything runs.
    const std::vector<std::string> items_only = {t->items};
    for (const std::string& sql : {std::string("SELECT count(*) FROM pn_user"),
                                   "SELECT i.name FROM " + t->items + " i JOIN pn_user u ON u.eid = i.id",
                                   "SELECT name FROM " + t->items + " WHERE id IN (SELECT eid FROM pn_dbconnector)",
                                   "SELECT load_extension('x') FROM " + t->items,
                                   "SELECT row_to_json(i) FROM " + t->items + " i"})
      EXPECT_THROW(aa::run_model_sql(connector, sql, items_only), aa::ModelSqlRefused) << sql;
  }
  CONNTEST_SKIP_IF_ABSENT(absent);
}

// The time-out is the caller's, else [nlp] sql_statement_timeout_seconds;
// a statement stopped by it throws (the agent's tool answers the error).
TEST(ModelSql, StopsAtTheTimeOutAndAtTheTextBudget) {
  testsupport::TempDir dir;
  conntest::AbsentServers absent;
  for (Server server : {Server::Sqlite, Server::Postgres, Server::MariaDB}) {
    auto t = target(server, dir, absent);
    if (!t) continue;
    SCOPED_TRACE(conntest::server_name(server));
    const auto connector = zembrota::sro_query_builder::transient_connector_for_url(t->url, "model_target");
    const std::vector<std::string> readable = {t->items};
    // A statement the table rule lets through (no table function, no sleep):
    // only the time-out stops it. The recursion is bounded (MariaDB stops a
    // recursion at 1,000 steps by default); the count of its fourfold join,
    // 10^12 rows, is not.
    const std::string endless =
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) "
        "SELECT count(*) FROM c AS a, c AS b, c AS d, c AS e";
    EXPECT_THROW(aa::run_model_sql(connector, endless, readable, {.timeout = std::chrono::milliseconds(300)}),
                 aa::ModelSqlTimedOut);
    {
      testsupport::TempDir settings;
      testsupport::ScopedCwd cwd(settings.path());
      settings.write("pn_config.ini", "[nlp]\nsql_statement_timeout_seconds = 1\n");
      zembrota::data_substrate::pn_reset_config_cache();
      try {
        aa::run_model_sql(connector, endless, readable);
        ADD_FAILURE() << "the statement ran past the setting's time-out";
      } catch (const aa::ModelSqlTimedOut& e) {
        EXPECT_STREQ(e.what(), "the query ran longer than its time-out of 1 s and was stopped");
      }
      zembrota::data_substrate::pn_reset_config_cache();
    }
    const std::string many = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5000) "
                             "SELECT x, 'row number ' || x AS label FROM c";
    auto rows = aa::run_model_sql(connector, many, readable);
    EXPECT_TRUE(rows.cut);
    EXPECT_GT(rows.rows.size(), 100u);
    EXPECT_LT(rows.rows.size(), 1000u) << "rows stop once their table passes 10,000 characters";
  }
  CONNTEST_SKIP_IF_ABSENT(absent);
}

TEST(ModelSql, TheHostDatabaseKeepsItsPasswordHashes) {
  testsupport::TempDir dir;
  fill_sqlite(dir.path() / "host.db");
  hostkit::db::configure_host_database("sqlite:///" + (dir.path() / "host.db").string());
  const auto local = zembrota::data_substrate::pn_obtain_db_connector(hostkit::Value()).first;
  // Given the users' table, the second guard still keeps its hashes.
  const std::vector<std::string> with_users = {"items", "pn_user"};
  EXPECT_THROW(aa::run_model_sql(local, "SELECT * FROM pn_user", with_users), aa::ModelSqlRefused);
  EXPECT_THROW(aa::run_model_sql(local, "SELECT login FROM pn_user WHERE password_hash LIKE 'p%'", with_users),
               aa::ModelSqlRefused);
  EXPECT_EQ(aa::run_model_sql(local, "SELECT login FROM pn_user", with_users).rows.at(0).at(0), hostkit::Value("ana"));
  EXPECT_THROW(aa::run_model_sql(local, "SELECT login FROM pn_user", {"items"}), aa::ModelSqlRefused);
  hostkit::db::configure_host_database("");
}

TEST(ModelSql, ReadsTheStatementAroundCommentsAndLiterals) {
  struct Case {
    std::string sql;
    std::string dialect;
    bool allowed;
  };
  const Case cases[] = {
      {"SELECT 'DELETE; DROP' AS t", "sqlite", true},
      {"SELECT \"update\" FROM t -- ; DELETE", "postgresql", true},
      {"SELECT 1 /* ; DROP TABLE t */", "mysql", true},
      {"SELECT replace(name, 'a', 'b') FROM t", "mysql", true},
      // Dollar-quoted text is text on PostgreSQL, a semicolon in it too; on
      // a database without dollar quotes it is a second statement.
      {"SELECT $$;DELETE$$", "postgresql", true},
      {"SELECT $$;DELETE$$", "sqlite", false},
      {"SELECT $$a b$$", "postgresql", true},
      {"SELECT start, analyze FROM t", "mysql", true},
      {"SELECT 1 # 2; DELETE FROM t", "postgresql", false},
      {"SELECT login /*!50000 , password_hash */ FROM pn_user", "mysql", false},
      {"SELECT login FROM pn_user -- ; password_hash", "mysql", true},
      {"SELECT count(*) FROM pn_user", "mysql", true},
      {"SELECT * FROM pn_user", "mysql", false},
      {"SELECT `password_hash` FROM pn_user", "mysql", false},
      {"SELECT SQL_NO_CACHE * FROM pn_user", "mysql", false},
      {"SELECT HIGH_PRIORITY DISTINCTROW * FROM pn_user", "mysql", false},
      {"SELECT eid * 2 FROM pn_user", "mysql", true},
      {"SELECT login, 1 FROM pn_user UNION TABLE pn_user", "mysql", false},
      {"SELECT 'x' # ; DELETE FROM t\n; DELETE FROM t", "mysql", false},
      {"SELECT 'unclosed", "sqlite", false},
      {"EXPLAIN SELECT 1", "postgresql", false},
      {"  ", "sqlite", false},
      {"SELECT 1 FOR UPDATE", "postgresql", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    if (c.allowed)
      EXPECT_NO_THROW(aa::check_model_sql_statement(c.sql, c.dialect));
    else
      EXPECT_THROW(aa::check_model_sql_statement(c.sql, c.dialect), aa::ModelSqlRefused);
  }
}

}  // namespace
