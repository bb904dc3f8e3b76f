// SQLite handles kept between sessions: a later session gets a handle only
// when nothing of the former session can reach it (no open transaction, no
// time-out, no read-only mode meant for a read, no temporary object, attached
// database or changed setting), and always one of the file now at the path.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "hostkit/db.h"
#include "hostkit/drivers/sqlite_handles.h"
#include "hostkit/sqlite_file_looks.h"
#include "support/test_support.h"

using namespace hostkit;
using namespace hostkit::db;

namespace {

class SqliteHandles : public ::testing::Test {
 protected:
  void SetUp() override { make_table(engine); }
  static void make_table(Engine& on) {
    auto c = on.connect();
    c->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER UNIQUE)");
    c->commit();
  }
  // Rows changed over the handle's whole life: above zero in a fresh session
  // only when its handle served an earlier one.
  static long long changes_on_handle(Connection& c) {
    return c.execute("SELECT total_changes()").rows.at(0).at(0).as_int();
  }
  static long long rows(Connection& c) { return c.execute("SELECT count(*) FROM t").rows.at(0).at(0).as_int(); }

  testsupport::TempDir dir;
  Engine engine{Url::parse("sqlite:///" + (dir.path() / "h.db").string())};
};

// Some thousands of steps: long enough for a 1 ms time-out to stop it.
constexpr const char* kSlowCount =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) SELECT count(*) FROM n";

}  // namespace

TEST_F(SqliteHandles, AHandleLeftCleanServesTheNextSessionWithNothingOfTheFormerOne) {
  {
    auto c = engine.connect();
    c->execute("INSERT INTO t (v) VALUES (1)");
    c->commit();
    c->execute("INSERT INTO t (v) VALUES (2)");  // never committed
    c->set_statement_timeout(1);
    EXPECT_THROW(c->execute(kSlowCount), DatabaseError);
  }
  auto c = engine.connect();
  EXPECT_GT(changes_on_handle(*c), 0) << "the handle of the former session";
  EXPECT_EQ(rows(*c), 1) << "its uncommitted row was rolled back";
  EXPECT_EQ(c->execute(kSlowCount).rows.at(0).at(0).as_int(), 300000) << "its time-out stayed behind";
  c->execute("INSERT INTO t (v) VALUES (3)");
  c->commit();
  EXPECT_EQ(rows(*c), 2);
}

TEST_F(SqliteHandles, HandlesThatKeepConnectionStateAreNotHandedOn) {
  const char* statements[] = {
      "CREATE TEMP TABLE scratch (a INTEGER)",
      "create temporary view scratch_view AS SELECT 1",
      "ATTACH DATABASE ':memory:' AS other",
      "PRAGMA foreign_keys = OFF",
      "  pragma query_only = ON",
  };
  int file = 0;
  for (const char* sql : statements) {
    SCOPED_TRACE(sql);
    // A file of its own: no idle handle of an earlier case can serve it.
    Engine engine(Url::parse("sqlite:///" + (dir.path() / ("state" + std::to_string(++file) + ".db")).string()));
    make_table(engine);
    {
      auto c = engine.connect();
      c->execute("INSERT INTO t (v) VALUES (NULL)");
      c->commit();
      c->execute(sql);
    }
    auto c = engine.connect();
    EXPECT_EQ(changes_on_handle(*c), 0) << "a handle of its own";
    EXPECT_EQ(c->execute("SELECT count(*) FROM sqlite_temp_master").rows.at(0).at(0).as_int(), 0);
    EXPECT_EQ(c->execute("PRAGMA foreign_keys").rows.at(0).at(0).as_int(), 1);
    EXPECT_EQ(c->execute("SELECT count(*) FROM pragma_database_list WHERE name NOT IN ('main', 'temp')").rows.at(0).at(0).as_int(), 0);
    EXPECT_NO_THROW(c->execute("INSERT INTO t (v) VALUES (NULL)"));
  }
}

// A handle made read-only stays so: it serves later reads, never a session
// that writes.
TEST_F(SqliteHandles, ReadOnlyHandlesServeOnlyReadOnlySessions) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      auto reader = engine.connect();
      reader->enter_read_only();
      EXPECT_EQ(rows(*reader), round);
      EXPECT_THROW(reader->execute("INSERT INTO t (v) VALUES (:v)", {{"v", Value(100 + round)}}), DatabaseError);
    }
    auto writer = engine.connect();
    writer->execute("INSERT INTO t (v) VALUES (:v)", {{"v", Value(round)}});
    writer->commit();
  }
  // Read-only inside a transaction: the session keeps its handle and still
  // cannot write, and that handle is not handed to a writer afterwards.
  {
    auto c = engine.connect();
    c->execute("INSERT INTO t (v) VALUES (50)");
    c->enter_read_only();
    EXPECT_THROW(c->execute("INSERT INTO t (v) VALUES (51)"), DatabaseError);
    c->rollback();
  }
  auto writer = engine.connect();
  EXPECT_NO_THROW(writer->execute("INSERT INTO t (v) VALUES (52)"));
  writer->commit();
  EXPECT_EQ(rows(*writer), 4);
}

TEST_F(SqliteHandles, AFileReplacedUnderTheSamePathIsOpenedAfresh) {
  {
    auto c = engine.connect();
    c->execute("INSERT INTO t (v) VALUES (1)");
    c->commit();
  }
  std::filesystem::remove(dir.path() / "h.db");
  auto c = engine.connect();
  EXPECT_EQ(c->execute("SELECT count(*) FROM sqlite_master").rows.at(0).at(0).as_int(), 0) << "an empty new file";
  c->execute("CREATE TABLE fresh (a INTEGER)");
  c->commit();
  auto again = engine.connect();
  EXPECT_EQ(again->execute("SELECT name FROM sqlite_master").rows.size(), 1u);
}

// A session that outlives its file gives back a handle of the old file: it
// never serves a session on the new one, in either mode.
TEST_F(SqliteHandles, AHandleOfAReplacedFileGivenBackLaterServesNoOne) {
  {
    auto reader = engine.connect();
    reader->enter_read_only();
    EXPECT_EQ(rows(*reader), 0);
  }
  auto old_session = engine.connect();
  old_session->execute("INSERT INTO t (v) VALUES (1)");
  old_session->commit();
  std::filesystem::remove(dir.path() / "h.db");
  {
    auto fresh = engine.connect();
    fresh->execute("CREATE TABLE fresh (a INTEGER)");
    fresh->commit();
  }
  old_session->close();
  for (bool read_only : {false, true}) {
    SCOPED_TRACE(read_only);
    auto c = engine.connect();
    if (read_only) c->enter_read_only();
    EXPECT_EQ(c->execute("SELECT name FROM sqlite_master").rows, (std::vector<Row>{{Value("fresh")}}));
  }
}

// Within one ask the path is looked at once: a file removed meanwhile is
// still served by the handles of the one first found there, and the first
// session after the ask opens what is at the path by then.
TEST_F(SqliteHandles, AFileRemovedDuringAnAskIsOpenedAfreshAfterIt) {
  {
    const SqliteFileLooks looks;
    {
      auto c = engine.connect();
      c->execute("INSERT INTO t (v) VALUES (1)");
      c->commit();
    }
    std::filesystem::remove(dir.path() / "h.db");
    auto c = engine.connect();
    EXPECT_EQ(rows(*c), 1) << "the file as the ask first found it";
  }
  auto c = engine.connect();
  EXPECT_EQ(c->execute("SELECT count(*) FROM sqlite_master").rows.at(0).at(0).as_int(), 0) << "an empty new file";
}

// A file missing at the first look is looked at again once a session made
// it, and its handle then serves the later sessions of the ask.
TEST(SqliteFileLooksTest, ADatabaseTheAskCreatesIsKeptLikeAnyOther) {
  testsupport::TempDir dir;
  Engine engine{Url::parse("sqlite:///" + (dir.path() / "new.db").string())};
  const SqliteFileLooks looks;
  {
    auto c = engine.connect();
    c->execute("CREATE TABLE t (a INTEGER)");
    c->execute("INSERT INTO t (a) VALUES (1)");
    c->commit();
  }
  auto c = engine.connect();
  EXPECT_GT(c->execute("SELECT total_changes()").rows.at(0).at(0).as_int(), 0) << "the first session's handle";
}

// A child made by fork() opens handles of its own: its parent's idle ones are
// neither used nor closed there, and serve the parent afterwards.
TEST_F(SqliteHandles, AChildProcessNeverUsesItsParentsHandles) {
  {
    auto c = engine.connect();
    c->execute("INSERT INTO t (v) VALUES (1)");
    c->commit();
  }
  const pid_t child = fork();
  if (child == 0) {
    bool ok = false;
    {
      auto c = engine.connect();
      ok = changes_on_handle(*c) == 0;
      c->execute("INSERT INTO t (v) VALUES (2)");
      c->commit();
      ok = ok && rows(*c) == 2;
    }
    std::exit(ok ? 0 : 3);  // static destructors run, as when a command ends
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child got its parent's handle";
  auto c = engine.connect();
  EXPECT_GT(changes_on_handle(*c), 0) << "the parent's own handle again";
  EXPECT_EQ(rows(*c), 2);
  c->execute("INSERT INTO t (v) VALUES (3)");
  c->commit();
  EXPECT_EQ(rows(*c), 3);
}

TEST(SqliteMemoryHandles, ADatabaseInMemoryIsNeverShared) {
  Engine memory(Url::parse("sqlite://"));
  {
    auto c = memory.connect();
    c->execute("CREATE TABLE m (a INTEGER)");
    c->commit();
  }
  auto c = memory.connect();
  EXPECT_TRUE(c->execute("SELECT name FROM sqlite_master").rows.empty());
}

// Statements prepared once per handle: they follow schema changes made by
// other sessions, survive their own failures, and many distinct texts run
// correctly past the number kept.
TEST_F(SqliteHandles, PreparedStatementsFollowSchemaChangesFailuresAndManyTexts) {
  {
    auto c = engine.connect();
    EXPECT_EQ(c->execute("SELECT * FROM t").columns.size(), 2u);
  }
  {
    auto c = engine.connect();
    auto other = engine.connect();  // a second handle changes the schema
    other->execute("ALTER TABLE t ADD COLUMN note TEXT");
    other->commit();
    EXPECT_EQ(c->execute("SELECT * FROM t").columns.size(), 3u);
  }
  auto c = engine.connect();
  const std::string insert = "INSERT INTO t (v) VALUES (:v)";
  c->execute(insert, {{"v", Value(7)}});
  EXPECT_THROW(c->execute(insert, {{"v", Value(7)}}), DatabaseError);  // unique
  c->execute(insert, {{"v", Value(8)}});
  c->commit();
  EXPECT_THROW(c->execute("SELECT :a + :b", {{"a", Value(1)}}), DatabaseError);
  EXPECT_EQ(c->execute("SELECT :a + :b", {{"a", Value(1)}, {"b", Value(2)}}).rows.at(0).at(0).as_int(), 3);
  // A kept statement binds by name whatever order the values come in.
  EXPECT_EQ(c->execute("SELECT :a - :b", {{"a", Value(5)}, {"b", Value(2)}}).rows.at(0).at(0).as_int(), 3);
  EXPECT_EQ(c->execute("SELECT :a - :b", {{"b", Value(2)}, {"a", Value(9)}}).rows.at(0).at(0).as_int(), 7);
  EXPECT_EQ(c->execute("SELECT :a - :b", {{"b", Value(1)}, {"a", Value(0)}, {"b", Value(4)}}).rows.at(0).at(0).as_int(), -4);
  for (int run = 0; run < 2; ++run) EXPECT_THROW(c->execute("SELECT ?", {{"a", Value(1)}}), DatabaseError);
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(c->execute("SELECT " + std::to_string(i) + " + v FROM t WHERE v = 7").rows.at(0).at(0).as_int(), i + 7);
  EXPECT_EQ(c->execute("SELECT 0 + v FROM t WHERE v = 7").rows.at(0).at(0).as_int(), 7);
  EXPECT_EQ(rows(*c), 2);
}

TEST_F(SqliteHandles, SessionsOnManyThreadsLoseNoCommit) {
  constexpr int kThreads = 8, kEach = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < kEach; ++k) {
        auto c = engine.connect();
        if (k % 3 == 0) {
          c->enter_read_only();
          c->execute("SELECT count(*) FROM t");
          continue;
        }
        c->execute("INSERT INTO t (v) VALUES (:v)", {{"v", Value(t * 1000 + k)}});
        c->commit();
      }
    });
  for (auto& th : threads) th.join();
  auto c = engine.connect();
  EXPECT_EQ(rows(*c), kThreads * (kEach - (kEach + 2) / 3));
}

// ---------------------------------------------------------------- files opened read-only

namespace {

// Another program's writes to a file in write-ahead-log mode: its connection
// opened, used and (unless kept) closed, which folds and removes the log.
class OtherWriter {
 public:
  explicit OtherWriter(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    run("PRAGMA journal_mode=WAL");
  }
  ~OtherWriter() { sqlite3_close(db_); }
  void run(const std::string& sql) { EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

 private:
  sqlite3* db_ = nullptr;
};

void write_as_other_program(const std::filesystem::path& file, const std::string& sql) { OtherWriter(file).run(sql); }

Engine reader_of(const std::filesystem::path& file) { return Engine(Url::parse("sqlite:///" + file.string() + "?mode=ro")); }

long long count_of(Connection& c, const std::string& table) {
  return c.execute("SELECT count(*) FROM " + table).rows.at(0).at(0).as_int();
}

class SqliteReadOnlyHandles : public ::testing::Test {
 protected:
  // A file of another program's, made by `sql`.
  std::filesystem::path theirs(const std::string& name, const std::string& sql) const {
    const auto file = dir.path() / name;
    write_as_other_program(file, sql);
    return file;
  }
  testsupport::TempDir dir;
};

namespace handles = hostkit::db::drivers::sqlite_handles;

}  // namespace

// A reader's handle serves the next reader of the same file (so the file's
// schema is parsed once), and every reader sees the file as it is now: a
// handle that read it as immutable is not handed on once another program
// changed the file, with its log removed again or still there, and a schema
// changed under a kept handle is read anew.
TEST_F(SqliteReadOnlyHandles, AKeptHandleServesTheNextReaderAndEveryReaderSeesTheFileAsItIsNow) {
  const auto file = theirs("theirs.db", "CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1)");
  Engine reader = reader_of(file);
  { auto c = reader.connect(); EXPECT_EQ(count_of(*c, "t"), 1); }
  const std::size_t idle = handles::idle_opened_read_only();
  {
    auto c = reader.connect();
    EXPECT_EQ(handles::idle_opened_read_only(), idle - 1) << "the kept handle serves the next reader";
    EXPECT_EQ(count_of(*c, "t"), 1);
  }

  write_as_other_program(file, "INSERT INTO t VALUES (2)");  // the log folded and removed
  { auto c = reader.connect(); EXPECT_EQ(count_of(*c, "t"), 2); }

  OtherWriter still_open(file);  // its log stays beside the file
  still_open.run("INSERT INTO t VALUES (3)");
  { auto c = reader.connect(); EXPECT_EQ(count_of(*c, "t"), 3); }
  still_open.run("CREATE TABLE u (b INTEGER); INSERT INTO u VALUES (1); INSERT INTO t VALUES (4)");
  {
    auto c = reader.connect();
    EXPECT_EQ(count_of(*c, "t"), 4);
    EXPECT_EQ(count_of(*c, "u"), 1);
    EXPECT_THROW(c->execute("INSERT INTO t VALUES (5)"), DatabaseError);
  }
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
  write_as_other_program(file, "CREATE TABLE v (c INTEGER)");
  auto c = reader.connect();
  EXPECT_EQ(c->execute("SELECT name FROM sqlite_master").rows, (std::vector<Row>{{Value("v")}})) << "a file replaced";
}

// A read stopped by its time-out leaves nothing behind on the kept handle.
TEST_F(SqliteReadOnlyHandles, AReadStoppedByItsTimeOutLeavesNoTimeOutBehind) {
  Engine reader = reader_of(theirs("theirs.db", "CREATE TABLE t (a INTEGER)"));
  {
    auto c = reader.connect();
    c->set_statement_timeout(1);
    EXPECT_THROW(c->execute(kSlowCount), DatabaseError);
  }
  auto c = reader.connect();
  EXPECT_EQ(c->execute(kSlowCount).rows.at(0).at(0).as_int(), 300000);
}

// Few handles are kept: of one file however many readers it had at once, and
// of all files however many were read.
TEST_F(SqliteReadOnlyHandles, FewAreKeptOfOneFileAndOfAll) {
  Engine reader = reader_of(theirs("busy.db", "CREATE TABLE t (a INTEGER)"));
  {
    std::vector<std::unique_ptr<Connection>> at_once;
    for (std::size_t i = 0; i < handles::kIdleReadOnlyPerFile + 5; ++i) {
      at_once.push_back(reader.connect());
      EXPECT_EQ(count_of(*at_once.back(), "t"), 0);
    }
  }
  std::size_t of_busy = 0;
  for (std::vector<std::unique_ptr<Connection>> taken;; ++of_busy) {
    const std::size_t before = handles::idle_opened_read_only();
    taken.push_back(reader.connect());
    if (handles::idle_opened_read_only() == before) break;  // a new handle: none kept of the file is left
  }
  EXPECT_EQ(of_busy, handles::kIdleReadOnlyPerFile);

  for (std::size_t i = 0; i < handles::kIdleReadOnly + 8; ++i) {
    auto c = reader_of(theirs("f" + std::to_string(i) + ".db", "CREATE TABLE t (a INTEGER)")).connect();
    EXPECT_EQ(count_of(*c, "t"), 0);
  }
  EXPECT_EQ(handles::idle_opened_read_only(), handles::kIdleReadOnly);
}
