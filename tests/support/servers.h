// Where the test database servers listen, and the skip that says loudly when
// one is absent. scripts/test-services writes the addresses to
// /tmp/zembrota-test-services/services.env (ZEMBROTA_TEST_SERVICES_DIR moves
// it); an environment variable of the same name wins.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "support/test_support.h"

namespace conntest {

enum class Server { Sqlite, Postgres, MariaDB, OdbcSqlite };

std::string server_name(Server s);

// A database of that kind for one test: a server's URL (no value when the
// server is absent, with the reason in `why_absent`), or a fresh SQLite file
// (natively or through the ODBC driver) in `dir`.
struct TestDatabase {
  std::optional<std::string> url;
  std::string why_absent;
};
TestDatabase test_database(Server s, const testsupport::TempDir& dir);

// A name no other test process uses at the same time (tests share the servers).
std::string unique_name(const std::string& prefix);

// Drops the named tables when the test ends (also when it fails).
class TableCleanup {
 public:
  TableCleanup(std::string url, std::vector<std::string> tables);
  ~TableCleanup();

 private:
  std::string url_;
  std::vector<std::string> tables_;
};

// A PostgreSQL schema of its own for one test (the server is shared by every
// test process), dropped with the object.
class PostgresSchema {
 public:
  // None when the server is absent or refuses the schema, with the reason in
  // `why_absent`.
  static std::unique_ptr<PostgresSchema> create(const testsupport::TempDir& dir, const std::string& prefix,
                                                std::string& why_absent);
  ~PostgresSchema();
  // The server's URL with the schema first on the search path.
  const std::string& url() const { return url_; }

 private:
  PostgresSchema() = default;
  std::string admin_url_, name_, url_;
};

// The servers a test that loops over several could not reach; the test skips
// itself loudly at its end (CONNTEST_SKIP_IF_ABSENT) after checking the others.
struct AbsentServers {
  std::string text;
  void add(Server s, const TestDatabase& d) { text += server_name(s) + " (" + d.why_absent + "); "; }
};

}  // namespace conntest

#define CONNTEST_SKIP_IF_ABSENT(absent)                                                              \
  do {                                                                                               \
    if (!(absent).text.empty())                                                                      \
      GTEST_SKIP() << "*** not checked on " << (absent).text << "(run scripts/test-services start) ***"; \
  } while (0)

// Skips the current test with a message naming the absent server.
#define CONNTEST_REQUIRE(database, server)                                                         \
  do {                                                                                             \
    if (!(database).url)                                                                           \
      GTEST_SKIP() << "*** " << conntest::server_name(server) << " is not available: "             \
                   << (database).why_absent << " (run scripts/test-services start) ***";          \
  } while (0)

namespace hostkit {
// Readable values in test failure messages.
inline void PrintTo(const Value& v, std::ostream* os) {
  static const char* const kinds[] = {"null", "bool", "int", "real", "text", "date", "datetime"};
  *os << kinds[static_cast<int>(v.kind())] << "(" << v.to_text() << ")";
}
}  // namespace hostkit
