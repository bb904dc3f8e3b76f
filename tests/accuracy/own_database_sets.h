// Small databases of the tests' own, each with its asks and their gold SQL,
// scored as tools/ask_accuracy scores an asks file (gold SQL on the SQLite
// file; row order compared wherever the gold orders) on SQLite, on a copy on
// PostgreSQL and on the same tables on MariaDB. Every ask must be answered
// rightly and claimed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scoring.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace owndb {

namespace aa = zembrota::ask_accuracy;

struct OwnDatabase {
  const char* name;
  std::vector<const char*> statements;
  // ask<TAB>lang<TAB>gold SQL, one a line.
  const char* asks;
};

void run_statements(const std::string& url, const std::vector<const char*>& statements);
std::string sqlite_url(const std::filesystem::path& file);

// The database file and its asks file in `dir`.
aa::AskSet make_ask_set(const OwnDatabase& db, const std::filesystem::path& dir);

// The asks not answered rightly and claimed, one a line with their SQL: a
// right answer the road does not vouch for is missed, a claimed wrong one is
// the worst outcome. Empty when every ask is.
std::string failures(const aa::Score& score);

// The failures of every database's asks on SQLite, prefixed with the
// database's name.
std::string failures_on_sqlite(const std::vector<OwnDatabase>& databases, const std::filesystem::path& dir);

// The same on PostgreSQL and on MariaDB; a server that is absent is named in
// `absent` (with why) and its databases are not scored.
std::string failures_on_postgres(const std::vector<OwnDatabase>& databases, const std::filesystem::path& dir,
                                 conntest::AbsentServers& absent);
std::string failures_on_mariadb(const std::vector<OwnDatabase>& databases, const testsupport::TempDir& dir,
                                conntest::AbsentServers& absent);

}  // namespace owndb
