#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "hostkit/db.h"
#include "hostkit/i18n.h"
#include "hostkit/mechanism_models.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "hostkit/sqlite_log_folds.h"
#include "support/servers.h"
#include "support/test_support.h"

using namespace hostkit;
using namespace hostkit::db;

TEST(DbUrl, ParsesTheUsualForms) {
  struct Case {
    std::string text, driver, user, password, host, database;
    int port;
  };
  const Case cases[] = {
      {"postgresql://bob:s%40cret@db.example:5433/sales", "postgresql", "bob", "s@cret", "db.example", "sales", 5433},
      {"mysql+pymysql://root@127.0.0.1/shop", "mysql+pymysql", "root", "", "127.0.0.1", "shop", 0},
      {"sqlite:///relative/file.db", "sqlite", "", "", "", "relative/file.db", 0},
      {"sqlite:////abs/file.db", "sqlite", "", "", "", "/abs/file.db", 0},
      {"postgresql://u:p@[::1]:5432/x", "postgresql", "u", "p", "::1", "x", 5432},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Url u = Url::parse(c.text);
    EXPECT_EQ(u.drivername, c.driver);
    EXPECT_EQ(u.username.value_or(""), c.user);
    EXPECT_EQ(u.password.value_or(""), c.password);
    EXPECT_EQ(u.host.value_or(""), c.host);
    EXPECT_EQ(u.database.value_or(""), c.database);
    EXPECT_EQ(u.port.value_or(0), c.port);
  }
  EXPECT_EQ(Url::parse("postgresql://bob:pw@h:1/db").render(), "postgresql://bob:***@h:1/db");
  EXPECT_EQ(Url::parse("postgresql+psycopg2://h/db").dialect(), "postgresql");
  EXPECT_THROW(Url::parse("no-scheme"), std::invalid_argument);
  EXPECT_THROW(Url::parse("postgresql://h:99x/db"), std::invalid_argument);
}

// A URL rendered and parsed again names the same database, whatever its
// parts hold: '?' and '%' in a database name, '@', ':' and '/' in a user name
// or password, an IPv6 host, a query of options.
TEST(DbUrl, RenderAndParseRoundTrip) {
  struct Case {
    std::string driver;
    std::optional<std::string> user, password, host;
    std::optional<int> port;
    std::optional<std::string> database;
    std::vector<std::pair<std::string, std::string>> query;
  };
  const Case cases[] = {
      {"sqlite", {}, {}, {}, {}, "/tmp/what?.db", {}},
      {"sqlite", {}, {}, {}, {}, "/tmp/100%25 sure/a b.db", {}},
      {"sqlite", {}, {}, {}, {}, "relative/50%.db", {}},
      {"sqlite", {}, {}, {}, {}, ":memory:", {}},
      {"postgresql", "bob", "p@ss:w/rd?%", "db.example", 5433, "sales?x=1", {}},
      {"postgresql", "o'neil:x", {}, "::1", 5432, "100%", {{"sslmode", "require"}}},
      {"mysql+pymysql", "root", "", "127.0.0.1", {}, "shop#1", {{"charset", "utf8mb4"}, {"a&b", "c=d"}}},
      {"mssql+pyodbc", "sa", "x", "host/with@odd", 1433, "db/part", {}},
  };
  for (const auto& c : cases) {
    Url url;
    url.drivername = c.driver;
    url.username = c.user;
    url.password = c.password;
    url.host = c.host;
    url.port = c.port;
    url.database = c.database;
    url.query = c.query;
    const std::string text = url.render(false);
    SCOPED_TRACE(text);
    const Url back = Url::parse(text);
    EXPECT_EQ(back.drivername, c.driver);
    EXPECT_EQ(back.username, c.user);
    EXPECT_EQ(back.password, c.password);
    EXPECT_EQ(back.host, c.host);
    EXPECT_EQ(back.port, c.port);
    EXPECT_EQ(back.database, c.database);
    EXPECT_EQ(back.query, c.query);
    EXPECT_EQ(back.render(false), text);
  }
}

TEST(DbNamedParameters, RewriteSkipsLiteralsAndCasts) {
  auto out = rewrite_named_parameters("SELECT ':a', x::text, :b FROM t WHERE y = :c_1",
                                      [](const std::string& n) { return "$" + n; });
  EXPECT_EQ(out, "SELECT ':a', x::text, $b FROM t WHERE y = $c_1");
}

TEST(DbQuoting, DoublesEmbeddedQuotes) {
  struct Case {
    const char* name;
    const char* dialect;
    const char* quoted;
  };
  for (const Case& c : {Case{"a\"b", "sqlite", "\"a\"\"b\""}, Case{"a`b", "mysql", "`a``b`"},
                        Case{"", "sqlite", "\"\""}, Case{"order_lines", "postgresql", "\"order_lines\""},
                        Case{"\"", "sqlite", "\"\"\"\""}, Case{"ends\"", "sqlite", "\"ends\"\"\""},
                        Case{"\"\"twice", "sqlite", "\"\"\"\"\"twice\""}, Case{"a\"b", "mariadb", "`a\"b`"},
                        Case{"a`b", "sqlite", "\"a`b\""}})
    EXPECT_EQ(quote_identifier(c.name, c.dialect), c.quoted) << c.name << " in " << c.dialect;
}

class SqliteDb : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  Engine engine{Url::parse("sqlite:///" + (dir.path() / "t.db").string())};
};

TEST_F(SqliteDb, TypedCellsParametersAndListExpansion) {
  auto c = engine.connect();
  c->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, price REAL, day DATE, at DATETIME, ok BOOLEAN)");
  c->execute("INSERT INTO t (name, price, day, at, ok) VALUES (:n, :p, :d, :a, :o)",
             {{"n", "O'Brien"}, {"p", 2.5}, {"d", "2024-05-17"}, {"a", "2024-05-17 10:11:12"}, {"o", true}});
  c->execute("INSERT INTO t (name, price) VALUES ('b', 3)");
  c->commit();
  auto r = c->execute("SELECT id, name, price, day, at, ok FROM t WHERE id IN (:ids) ORDER BY id",
                      {list_param("ids", {1, 2})});
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_TRUE(r.has_result_set);
  EXPECT_EQ(r.columns[1], "name");
  EXPECT_EQ(r.rows[0][1], Value("O'Brien"));
  EXPECT_TRUE(r.rows[0][2].is_real());
  EXPECT_TRUE(r.rows[0][3].is_date());
  EXPECT_TRUE(r.rows[0][4].is_datetime());
  EXPECT_TRUE(r.rows[0][5].is_bool());
  EXPECT_TRUE(r.rows[1][2].is_real());  // REAL affinity turns 3 into 3.0
  auto none = c->execute("SELECT id FROM t WHERE id IN (:ids)", {list_param("ids", {})});
  EXPECT_TRUE(none.rows.empty());
  EXPECT_THROW(c->execute("SELECT :missing"), DatabaseError);
  // A long id list binds each of its values; a name given twice binds the last value.
  std::vector<Value> ids;
  ids.reserve(900);
  for (int i = 900; i >= 1; --i) ids.emplace_back(i);
  EXPECT_EQ(c->execute("SELECT id FROM t WHERE id IN (:ids) AND name <> :n ORDER BY id",
                       {list_param("ids", ids), {"n", "x"}, {"n", "b"}})
                .rows,
            (std::vector<std::vector<Value>>{{Value(1)}}));
}

TEST_F(SqliteDb, ChangesWithoutCommitAreRolledBackOnClose) {
  {
    auto c = engine.connect();
    c->execute("CREATE TABLE t (x INTEGER)");
    c->commit();
    auto r = c->execute("INSERT INTO t VALUES (1)");
    EXPECT_EQ(r.rowcount, 1);
    EXPECT_FALSE(r.has_result_set);
  }
  auto c = engine.connect();
  EXPECT_TRUE(c->execute("SELECT * FROM t").rows.empty());
}

// A commit the database refuses (here a deferred foreign key still broken)
// raises with the library's message and leaves the transaction open: it can be
// repaired and committed, or rolled back, and the handle serves on.
TEST_F(SqliteDb, ARefusedCommitLeavesTheTransactionOpen) {
  {
    auto c = engine.connect();
    c->execute("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
    c->execute("CREATE TABLE child (id INTEGER PRIMARY KEY, parent_id INTEGER "
               "REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
    c->commit();
  }
  auto c = engine.connect();
  for (int round = 0; round < 3; ++round) {
    c->execute("INSERT INTO child (parent_id) VALUES (:p)", {{"p", Value(7 + round)}});
    try {
      c->commit();
      ADD_FAILURE() << "the commit of a broken foreign key went through";
    } catch (const DatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("FOREIGN KEY constraint failed"), std::string::npos) << e.what();
    }
    if (round == 0) {
      c->execute("INSERT INTO parent (id) VALUES (7)");  // mended in the same transaction
      c->commit();
    } else {
      c->rollback();
    }
  }
  EXPECT_EQ(c->execute("SELECT count(*) FROM child").rows.at(0).at(0), Value(1));
  c->execute("INSERT INTO child (parent_id) VALUES (7)");
  c->commit();
  EXPECT_EQ(engine.connect()->execute("SELECT count(*) FROM child").rows.at(0).at(0), Value(2));
}

TEST_F(SqliteDb, RefusesASecondStatement) {
  auto c = engine.connect();
  c->execute("CREATE TABLE t (x INTEGER)");
  EXPECT_THROW(c->execute("SELECT 1; DROP TABLE t"), DatabaseError);
  EXPECT_NO_THROW(c->execute("SELECT 1;  -- trailing comment"));
  EXPECT_EQ(c->execute("SELECT count(*) FROM t").rows.size(), 1u);
}

TEST(SqliteOpen, MissingFolderGivesAClearMessage) {
  Engine engine(Url::parse("sqlite:////no/such/folder/x.db"));
  try {
    engine.connect();
    FAIL() << "expected an error";
  } catch (const DatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("/no/such/folder"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos);
  }
}

// Runs `work` in a child process that ends as a command does (static
// destructors run); true when it returned true.
template <class Work>
bool in_a_process(Work work) {
  pid_t child = fork();
  if (child == 0) std::exit(work() ? 0 : 3);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// While a process runs, sessions that come and go on a database file share
// one write-ahead log (the process keeps it open); when the process ends,
// the database file alone holds everything; and a file deleted and made
// again under the same name is never touched by the old file's log.
TEST(SqliteOpen, SessionsShareTheLogUntilExitAndANewFileOfTheSameNameStandsAlone) {
  testsupport::TempDir tmp;
  const std::string path = (tmp.path() / "shared.db").string();
  const Url url = Url::parse("sqlite:///" + path);
  auto count = [](const std::string& file, const char* table) {
    auto c = Engine(Url::parse("sqlite:///" + file)).connect();
    return c->execute(std::string("SELECT count(*) FROM ") + table).rows.at(0).at(0).as_int();
  };
  auto write = [&](const char* table, int rows) {
    auto c = Engine(url).connect();
    c->execute(std::string("CREATE TABLE IF NOT EXISTS ") + table + " (v INTEGER)");
    for (int k = 0; k < rows; ++k) c->execute(std::string("INSERT INTO ") + table + " VALUES (1)");
    c->commit();
  };

  ASSERT_TRUE(in_a_process([&] {
    write("t", 1);
    write("t", 1);
    return count(path, "t") == 2;  // a later session sees the commits
  }));
  EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << "the log was folded into the file at exit";
  std::filesystem::copy_file(path, tmp.path() / "copy.db");
  EXPECT_EQ(count((tmp.path() / "copy.db").string(), "t"), 2);

  ASSERT_TRUE(in_a_process([&] {
    write("t", 1);
    std::filesystem::remove(path);  // the database file only, its log still open
    write("u", 3);
    return count(path, "u") == 3;
  }));
  EXPECT_EQ(count(path, "u"), 3) << "the new file keeps its own rows after the process ends";
  auto c = Engine(url).connect();
  EXPECT_EQ(c->execute("SELECT name FROM sqlite_master WHERE name = 't'").rows.size(), 0u);
}

// The log tests below write a table of one page-sized row per commit, each
// commit by a session of its own, as a server's requests do.
static void create_page_row_table(const Url& url) {
  auto c = Engine(url).connect();
  c->execute("CREATE TABLE t (v TEXT)");
  c->commit();
}

static void commit_page_rows(const Url& url, int commits) {
  const std::string page_of_text(4000, 'x');
  for (int k = 0; k < commits; ++k) {
    auto c = Engine(url).connect();
    c->execute("INSERT INTO t VALUES (:v)", {{"v", Value(page_of_text)}});
    c->commit();
  }
}

// A file written by many short sessions of one process: its log is folded
// into the database file as it grows, so the file holds the rows while the
// process still runs and the log stays near the length of one fold.
TEST(SqliteOpen, ALogWrittenByManySessionsIsFoldedAsItGrows) {
  testsupport::TempDir tmp;
  const std::string path = (tmp.path() / "busy.db").string();
  const Url url = Url::parse("sqlite:///" + path);
  ASSERT_TRUE(in_a_process([&] {
    create_page_row_table(url);
    constexpr int kCommits = 3000;  // each adds at least one page to the log
    commit_page_rows(url, kCommits);
    const auto page = static_cast<std::uintmax_t>(
        Engine(url).connect()->execute("PRAGMA page_size").rows.at(0).at(0).as_int());
    const auto log_pages = std::filesystem::file_size(path + "-wal") / page;
    const auto file_pages = std::filesystem::file_size(path) / page;
    return log_pages < 2500 && file_pages > kCommits / 2;
  }));
}

// A reader that keeps its snapshot stops the log from being folded whole, so
// the log grows meanwhile; once it lets go, the log starts again from its
// beginning instead of growing on.
TEST(SqliteOpen, ALogKeptLongByAReaderStartsAgainOnceTheReaderLetsGo) {
  testsupport::TempDir tmp;
  const std::string path = (tmp.path() / "held.db").string();
  const Url url = Url::parse("sqlite:///" + path);
  auto log_size = [&] { return std::filesystem::file_size(path + "-wal"); };
  ASSERT_TRUE(in_a_process([&] {
    create_page_row_table(url);
    auto reader = Engine(url).connect();
    reader->execute("BEGIN");
    reader->execute("SELECT count(*) FROM t");
    commit_page_rows(url, 2000);
    const auto held = log_size();
    reader->commit();
    commit_page_rows(url, 2000);
    const auto after = log_size();
    return after < held + held / 2;
  }));
}

// A thread that leaves its folds to others (it holds a lock others wait on)
// does not fold a log of a few folds' length: the next commit of a thread
// without the scope does. Left to itself, it still folds once the log grew
// long, so the log stays bounded.
TEST(SqliteOpen, CommitsThatLeaveFoldsToOthersFoldOnlyALongLog) {
  testsupport::TempDir tmp;
  const std::string path = (tmp.path() / "left.db").string();
  const Url url = Url::parse("sqlite:///" + path);
  ASSERT_TRUE(in_a_process([&] {
    create_page_row_table(url);
    const auto page = static_cast<std::uintmax_t>(
        Engine(url).connect()->execute("PRAGMA page_size").rows.at(0).at(0).as_int());
    auto file_pages = [&] { return std::filesystem::file_size(path) / page; };
    auto log_pages = [&] { return std::filesystem::file_size(path + "-wal") / page; };
    {
      FoldsLeftToOthers left;
      commit_page_rows(url, 1000);  // some 2,700 pages of log
    }
    if (file_pages() > 100) return false;  // folded although left to others
    commit_page_rows(url, 1);
    if (file_pages() < 900) return false;  // the thread without the scope folded
    FoldsLeftToOthers left;
    commit_page_rows(url, 12000);
    return log_pages() < 6000 && file_pages() > 12000;
  }));
}

TEST_F(SqliteDb, SessionRoundTripsRecords) {
  const auto& m = host_models();
  auto engine_ptr = std::make_shared<Engine>(engine.url());
  Session s(engine_ptr);
  for (const auto& sql : create_table_statements("sqlite")) s.execute(sql);
  Record chat(m.NLChat);
  chat.set("nl_chat_name", "Sales");
  s.insert(chat);
  ASSERT_FALSE(chat.pk().is_null());
  s.commit();
  s.close();
  auto loaded = Session(engine_ptr).get(m.NLChat, chat.pk());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->get("nl_chat_name"), Value("Sales"));
  EXPECT_EQ(loaded->get("row_limit"), Value(1000));  // model default stored
  EXPECT_EQ(build_model_str_label(*loaded), "Sales");  // title from the first *_name column
}

// The INSERT of a model is written once and used again; a model that changed
// its table or columns since (or another model built where a dropped one was)
// gets its own, and a record that sets its key keeps it while one that leaves
// it null is given one.
TEST_F(SqliteDb, InsertsFollowTheModelTheyAreGiven) {
  auto engine_ptr = std::make_shared<Engine>(engine.url());
  Session s(engine_ptr);
  s.execute("CREATE TABLE first_t (eid INTEGER PRIMARY KEY, a TEXT)");
  s.execute("CREATE TABLE second_t (eid INTEGER PRIMARY KEY, b TEXT, c TEXT)");
  auto column = [](std::string name, bool key = false) {
    ColumnDef c;
    c.name = std::move(name);
    c.primary_key = key;
    c.kind = key ? ColumnKind::Integer : ColumnKind::Text;
    return c;
  };
  auto model = std::make_unique<Model>();
  model->class_name = "First";
  model->table_name = "first_t";
  model->columns = {column("eid", true), column("a")};
  struct Insert {
    Value eid;
    const char* text;
  };
  for (const Insert& insert : {Insert{Value(), "one"}, Insert{Value(7), "seven"}, Insert{Value(), "eight"}}) {
    Record r(*model);
    r.set("eid", insert.eid);
    r.set("a", insert.text);
    s.insert(r);
    EXPECT_FALSE(r.get("eid").is_null()) << insert.text;
  }
  EXPECT_EQ(s.execute("SELECT group_concat(eid || ':' || a, ' ') FROM first_t").rows.front().front(),
            Value("1:one 7:seven 8:eight"));

  model->table_name = "second_t";
  model->columns = {column("eid", true), column("b"), column("c")};
  Record changed(*model);
  changed.set("b", "bee");
  changed.set("c", "sea");
  s.insert(changed);
  EXPECT_EQ(changed.get("eid"), Value(1));
  EXPECT_EQ(s.execute("SELECT b || c FROM second_t").rows.front().front(), Value("beesea"));
}

namespace {

// A column of a title test's model.
ColumnDef column(std::string name, bool key = false) {
  ColumnDef c;
  c.name = std::move(name);
  c.primary_key = key;
  return c;
}

}  // namespace

// A record holding only the columns a title is made of gives the title of the
// whole record, whichever of them are set (title readers fetch only those).
TEST(RecordTitles, TheTitleColumnsGiveTheWholeRecordsTitle) {
  Model model;
  model.class_name = "Thing";
  model.table_name = "thing";
  model.columns = {column("code"), column("eid", true), column("city_name"), column("note"), column("title"),
                   column("name"), column("x_name"), column("full_name"), column("_name")};
  const std::vector<std::size_t> positions = model_str_label_columns(model);
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.front(), 1u) << "the key first";
  for (unsigned set = 0; set < (1u << model.columns.size()); set += 7) {
    Record whole(model), titled(model);
    for (std::size_t i = 0; i < model.columns.size(); ++i)
      if (set & (1u << i) || i == 1) whole.values()[i] = Value(i == 1 ? Value(42) : Value("v" + std::to_string(i)));
    for (std::size_t i : positions) titled.values()[i] = whole.values()[i];
    SCOPED_TRACE(set);
    EXPECT_EQ(build_model_str_label(titled), build_model_str_label(whole));
  }
}

// The title is the first preferred or *_name column with a text to show:
// empty texts and nulls are passed over, other values show as their text, and
// a record without one is named by its class and key.
TEST(RecordTitles, FirstColumnWithATextToShow) {
  Model model;
  model.class_name = "Thing";
  model.table_name = "thing";
  model.columns = {column("eid", true), column("name"), column("title"), column("city_name")};
  struct Case {
    Value name, title, city;
    std::string label;
  };
  const std::vector<Case> cases = {
      {Value("Ann"), Value("Dr"), Value("Oslo"), "Ann"},  {Value(""), Value("Dr"), Value("Oslo"), "Dr"},
      {Value(), Value(""), Value("Oslo"), "Oslo"},        {Value(7), Value("Dr"), Value(), "7"},
      {Value(), Value(2.5), Value(), "2.5"},              {Value(""), Value(), Value(""), "Thing #42"},
  };
  for (const auto& c : cases) {
    Record record(model);
    record.values() = {Value(42), c.name, c.title, c.city};
    EXPECT_EQ(build_model_str_label(record), c.label);
  }
  // On a Spanish page a record without a title is named by the model's
  // Spanish name, when it has one.
  Record untitled(model);
  untitled.values() = {Value(42), Value(), Value(), Value()};
  const auto token = set_request_locale("es");
  EXPECT_EQ(build_model_str_label(untitled), "Thing #42");
  model.label_es = "Cosa";
  Record spanish(model);
  spanish.values() = {Value(42), Value(), Value(), Value()};
  EXPECT_EQ(build_model_str_label(spanish), "Cosa #42");
  reset_request_locale(token);
  EXPECT_EQ(build_model_str_label(spanish), "Thing #42");
}

// A savepoint undoes only what came after it, and nothing is committed before
// the session commits; on PostgreSQL a failed statement inside it leaves the
// transaction usable once the savepoint is rolled back.
class Savepoints : public ::testing::TestWithParam<conntest::Server> {};

TEST_P(Savepoints, UndoOnlyTheirPartOfTheTransaction) {
  testsupport::TempDir dir;
  const auto database = conntest::test_database(GetParam(), dir);
  CONNTEST_REQUIRE(database, GetParam());
  const std::string table = conntest::unique_name("savepoint_t");
  conntest::TableCleanup cleanup(*database.url, {table});
  auto engine = std::make_shared<Engine>(Url::parse(*database.url));
  {
    auto c = engine->connect();
    c->execute("CREATE TABLE " + table + " (x INTEGER)");
    c->commit();
  }
  auto rows = [&] {
    std::vector<long long> out;
    auto c = engine->connect();
    for (const auto& row : c->execute("SELECT x FROM " + table + " ORDER BY x").rows) out.push_back(row[0].as_int());
    return out;
  };
  Session s(engine);
  {
    Savepoint kept(s);
    s.execute("INSERT INTO " + table + " VALUES (1)");
    kept.release();
  }
  {
    Savepoint undone(s);
    s.execute("INSERT INTO " + table + " VALUES (2)");
    EXPECT_THROW(s.execute("INSERT INTO no_such_table_here VALUES (1)"), DatabaseError);
    undone.rollback();
  }
  {
    Savepoint dropped(s);  // neither released nor rolled back: rolled back
    s.execute("INSERT INTO " + table + " VALUES (3)");
  }
  {
    Savepoint nested_outer(s);
    s.execute("INSERT INTO " + table + " VALUES (4)");
    {
      Savepoint nested_inner(s);
      s.execute("INSERT INTO " + table + " VALUES (5)");
      nested_inner.rollback();
    }
    nested_outer.release();
  }
  EXPECT_TRUE(rows().empty()) << "nothing is committed before the session commits";
  s.commit();
  EXPECT_EQ(rows(), (std::vector<long long>{1, 4}));
}

INSTANTIATE_TEST_SUITE_P(Databases, Savepoints, ::testing::Values(conntest::Server::Sqlite, conntest::Server::Postgres),
                         [](const auto& info) { return conntest::server_name(info.param); });

TEST_F(SqliteDb, LinkTablesHoldEachPairOnce) {
  const auto& mm = mechanism_models();
  auto c = engine.connect();
  for (const auto& sql : create_table_statements("sqlite")) c->execute(sql);
  c->execute("INSERT INTO pn_mechanismresult (eid, result_entity_name) VALUES (1, 'Customer')");
  c->execute("INSERT INTO mechanism_result_contains_entity (eid_from, eid_to) VALUES (1, 42)");
  EXPECT_THROW(c->execute("INSERT INTO mechanism_result_contains_entity (eid_from, eid_to) VALUES (1, 42)"),
               DatabaseError);
  EXPECT_EQ(mm.mechanism_result_contains_entity.unique_columns,
            (std::vector<std::vector<std::string>>{{"eid_from", "eid_to"}}));
  EXPECT_TRUE(mm.mechanism_result_contains_entity.column("eid_to")->foreign_key.empty());
}
