// Spanish asks and their English twins on small databases of the tests' own
// (CamelCase with a table prefix, plural snake_case, Spanish names): a plural
// word of a column's name is that column, not a stored value spelt like its
// singular. Each ask is scored against hand-written SQL on SQLite, PostgreSQL
// and MariaDB, and must be answered rightly and claimed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& spanish_ask_databases() {
  static const std::vector<OwnDatabase> databases = {
      // "ids" names the key column, though 'ID' is a stored state.
      {"switchboard",
       {"CREATE TABLE tblCall (CallID INTEGER PRIMARY KEY, PhoneNumber TEXT, State TEXT)",
        "INSERT INTO tblCall VALUES (1, '5550101', 'ID'), (2, '5550102', 'NY'), (3, '5550103', 'ID'), "
        "(4, '5550104', 'OR')"},
       "lista los ids de las llamadas, los números de teléfono y los estados de todas las llamadas.\tes\t"
       "SELECT CallID, PhoneNumber, State FROM tblCall\n"
       "list the call ids, the phone numbers and the states of all calls.\ten\t"
       "SELECT CallID, PhoneNumber, State FROM tblCall\n"},
  };
  return databases;
}

class SpanishAsks : public ::testing::Test {
 protected:
  void SetUp() override { hostkit::set_log_sink([](int, const std::string&, std::string_view) {}); }
  void TearDown() override { hostkit::set_log_sink({}); }
  testsupport::TempDir dir_;
};

TEST_F(SpanishAsks, EveryAskAnsweredOnSqlite) {
  conntest::AbsentServers absent;
  EXPECT_EQ(own_database::failures_on(own_database::Server::Sqlite, spanish_ask_databases(), dir_, absent.text), "");
}

TEST_F(SpanishAsks, EveryAskAnsweredOnPostgres) {
  conntest::AbsentServers absent;
  EXPECT_EQ(own_database::failures_on(own_database::Server::Postgres, spanish_ask_databases(), dir_, absent.text), "");
  CONNTEST_SKIP_IF_ABSENT(absent);
}

TEST_F(SpanishAsks, EveryAskAnsweredOnMariadb) {
  conntest::AbsentServers absent;
  EXPECT_EQ(own_database::failures_on(own_database::Server::Mariadb, spanish_ask_databases(), dir_, absent.text), "");
  CONNTEST_SKIP_IF_ABSENT(absent);
}

}  // namespace
