// A host database for one test, on SQLite or in a PostgreSQL schema of its
// own, made the host's database while the fixture lives; and helpers to fill
// and read it. Tables are made with all the host's columns, or (old = true)
// as an older host made them, before the confidence columns existed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostkit/db.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace ledgertest {

class LedgerDatabase {
 public:
  // No value (and `why_absent` set) when the server is not running.
  static std::unique_ptr<LedgerDatabase> make(conntest::Server server, bool old_tables, std::string& why_absent);
  ~LedgerDatabase();

  void run(const std::string& sql) const;
  std::vector<hostkit::db::Row> rows(const std::string& sql) const;
  hostkit::Value cell(const std::string& sql) const;
  std::vector<std::string> columns_of(const std::string& table) const;
  std::string dialect() const;

 private:
  LedgerDatabase() = default;
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
  std::unique_ptr<conntest::PostgresSchema> schema_;  // dropped after the host is unset
};

// For tests that loop over both servers: SQLite always, PostgreSQL when running.
const std::vector<conntest::Server>& ledger_servers();

}  // namespace ledgertest
