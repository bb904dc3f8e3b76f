// Small databases of the tests' own, each with its asks and their gold SQL,
// scored as tools/ask_accuracy scores an asks file: on the SQLite file, on a
// copy of it on the PostgreSQL test server and on the same tables on the
// MariaDB test server, with row order compared wherever the gold orders.
// Every ask must be answered rightly and claimed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostkit/log.h"
#include "scoring.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace own_database {

namespace aa = zembrota::ask_accuracy;

struct OwnDatabase {
  const char* name;
  std::vector<const char*> statements;
  // ask<TAB>lang<TAB>gold SQL, one a line.
  const char* asks;
};

void run_statements(const std::string& url, const std::vector<const char*>& statements);

// The database file and its asks file in `dir` (and a copy in the folder
// $ZEMBROTA_KEEP_OWN_DATABASES names, when set).
aa::AskSet make_ask_set(const OwnDatabase& db, const std::filesystem::path& dir);

// The asks not answered rightly and claimed, one a line with the statement;
// empty when every ask was.
std::string failures(const aa::Score& score);

// An ask that must not be claimed, on one of a list of databases: the
// database's position in the list, the ask, its language, and a word it
// must name among those it did not understand (null: any reason will do).
struct DeclinedAsk {
  std::size_t database;
  const char* ask;
  const char* lang;
  const char* unread_word = nullptr;
};

// The asks claimed (or declined without naming their word), one a line with
// the statement, each scored on a SQLite file of its own; empty when every
// one was declined as it should be.
std::string claimed_among(const std::vector<OwnDatabase>& databases, const std::vector<DeclinedAsk>& asks,
                          const testsupport::TempDir& dir);

// The asks of `asks` (its lines scored against their gold statements on
// SQLite) that are claimed with other rows than the gold's, one line each;
// "" when every one is answered rightly or declined.
std::string claimed_wrong_among(const OwnDatabase& asks, const testsupport::TempDir& dir);

// The failures of each database, by name, on the server the run names; the
// text of the servers that could not be reached goes to `absent` (the test
// skips itself with it at its end).
enum class Server { Sqlite, Postgres, Mariadb };
std::string failures_on(Server server, const std::vector<OwnDatabase>& databases, const testsupport::TempDir& dir,
                        std::string& absent);

// A suite of asks on such databases: the engine's log kept out of the test's
// output, a folder of its own for the database files.
class AskSuite : public ::testing::Test {
 protected:
  void SetUp() override { hostkit::set_log_sink([](int, const std::string&, std::string_view) {}); }
  void TearDown() override { hostkit::set_log_sink({}); }
  testsupport::TempDir dir_;
};

}  // namespace own_database

// The suite's three tests: every ask of `databases` answered rightly and
// claimed on SQLite, PostgreSQL and MariaDB (a server that cannot be reached
// skips its test, saying why).
#define OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(Suite, ServerName, databases)                                      \
  TEST_F(Suite, EveryAskAnsweredOn##ServerName) {                                                              \
    conntest::AbsentServers absent;                                                                            \
    EXPECT_EQ(own_database::failures_on(own_database::Server::ServerName, databases, dir_, absent.text), ""); \
    CONNTEST_SKIP_IF_ABSENT(absent);                                                                           \
  }
#define OWN_DATABASE_EVERY_ASK_ANSWERED(Suite, databases)         \
  OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(Suite, Sqlite, databases)   \
  OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(Suite, Postgres, databases) \
  OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(Suite, Mariadb, databases)
