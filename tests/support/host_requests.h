// A host database with every registered table for one test, on SQLite or on
// a PostgreSQL schema of its own, and requests to a server without the
// network, signed in through an "x-user" header ("root" is Admin, "ana" and
// "bruno" are users).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostkit/http.h"
#include "support/servers.h"

namespace conntest {

class HostTables {
 public:
  // None when PostgreSQL is asked for and absent (the reason in `why_absent`).
  static std::unique_ptr<HostTables> make(Server server, const testsupport::TempDir& dir, std::string& why_absent);
  ~HostTables();
  // The rows of the tables as text, for before/after comparisons.
  std::string rows(const std::vector<std::string>& tables) const;
  long long count(const std::string& sql) const;

 private:
  HostTables() = default;
  std::unique_ptr<PostgresSchema> schema_;
};

// The test users by the "x-user" header.
std::optional<hostkit::http::User> header_user(const hostkit::http::Request& request);

hostkit::http::Response send(const hostkit::http::Server& server, const std::string& method, const std::string& path,
                             const std::string& user, const std::string& body = {});

}  // namespace conntest

// Skips the test when its database server is absent.
#define HOST_TABLES_OR_SKIP(tables, server, dir)                                                               \
  do {                                                                                                         \
    std::string why_absent;                                                                                    \
    tables = conntest::HostTables::make(server, dir, why_absent);                                              \
    if (!tables)                                                                                               \
      GTEST_SKIP() << "*** " << conntest::server_name(server) << " is not available: " << why_absent          \
                   << " (run scripts/test-services start) ***";                                                \
  } while (0)
