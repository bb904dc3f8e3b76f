/*
 * Finds the databases tests run against and removes what tests leave on them. An address comes
 * from the environment or the services file and is tried once before a test gets it; a failure
 * becomes a reason text instead of an exception. PostgresSchema builds on that address and adds a
 * schema of its own, while TableCleanup drops named tables. Both clean up in their destructors
 * over a new connection.
 */
#include "support/servers.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace conntest {
namespace {

std::optional<std::string> setting(const std::string& key) {
  // An empty variable counts as unset, so the lookup goes on to the file.
  if (const char* v = std::getenv(key.c_str()); v && *v) return std::string(v);
  const char* dir = std::getenv("ZEMBROTA_TEST_SERVICES_DIR");
  std::filesystem::path file = std::filesystem::path(dir && *dir ? dir : "/tmp/zembrota-test-services") / "services.env";
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return std::nullopt;
}

// Connects once to tell an address that answers from one that does not.
std::string probe(const std::string& url) {
  try {
    auto url_parsed = hostkit::db::Url::parse(url);
    // Added to the parsed copy only: the URL the test receives has no such timeout.
    url_parsed.query.emplace_back("connect_timeout", "3");
    hostkit::db::Engine(url_parsed).connect()->close();
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace

std::string server_name(Server s) {
  switch (s) {
    case Server::Sqlite: return "SQLite";
    case Server::Postgres: return "PostgreSQL";
    case Server::MariaDB: return "MariaDB";
    case Server::OdbcSqlite: return "SQLite through ODBC";
  }
  return "?";
}

TestDatabase test_database(Server s, const testsupport::TempDir& dir) {
  TestDatabase db;
  switch (s) {
    case Server::Sqlite: {
      // A connector's SQLite file is never created by the connector: the
      // test's database exists from the start (an empty file is an empty
      // database).
      const auto file = dir.path() / "test.db";
      if (!std::filesystem::exists(file)) std::ofstream(file).flush();
      db.url = "sqlite:///" + file.string();
      return db;
    }
    case Server::OdbcSqlite: db.url = "odbc:///" + (dir.path() / "odbc.db").string() + "?driver=SQLite3"; break;
    case Server::Postgres: db.url = setting("ZEMBROTA_TEST_POSTGRES_URL"); break;
    case Server::MariaDB: db.url = setting("ZEMBROTA_TEST_MARIADB_URL"); break;
  }
  if (!db.url) {
    db.why_absent = "no address configured";
    return db;
  }
  if (auto error = probe(*db.url); !error.empty()) {
    db.why_absent = error;
    // Dropping the address lets callers test `url` alone to know whether the server can be used.
    db.url.reset();
  }
  return db;
}

std::string unique_name(const std::string& prefix) {
  std::string name = prefix + "_" + std::to_string(getpid());
  // PostgreSQL folds unquoted names to lower case, and the schema name is used unquoted below.
  // "Orders" in process 4242 gives orders_4242.
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::unique_ptr<PostgresSchema> PostgresSchema::create(const testsupport::TempDir& dir, const std::string& prefix,
                                                       std::string& why_absent) {
  const auto database = test_database(Server::Postgres, dir);
  if (!database.url) {
    why_absent = database.why_absent;
    return nullptr;
  }
  // Each schema made in the process has a name of its own: what the code
  // under test keeps per database address (columns checked once, cached
  // schemas) must never carry over from an earlier test's schema.
  static std::atomic<int> made{0};
  const std::string name = unique_name(prefix) + "_" + std::to_string(++made);
  try {
    auto admin = hostkit::db::Engine(hostkit::db::Url::parse(*database.url)).connect();
    admin->execute("CREATE SCHEMA " + name);
    admin->commit();
  } catch (const std::exception& e) {
    why_absent = e.what();
    return nullptr;
  }
  // Made only after the commit, so the destructor does not run for a schema that was refused. The
  // constructor is private, which rules out std::make_unique.
  std::unique_ptr<PostgresSchema> schema(new PostgresSchema());
  schema->admin_url_ = *database.url;
  schema->name_ = name;
  // %3D is an encoded "=". An address that already has a query gets "&" instead of a second "?".
  schema->url_ = *database.url + (database.url->find('?') == std::string::npos ? "?" : "&") +
                 "options=-csearch_path%3D" + name;
  return schema;
}

PostgresSchema::~PostgresSchema() {
  // An exception leaving a destructor would end the test program, so a failed drop is swallowed.
  try {
    auto admin = hostkit::db::Engine(hostkit::db::Url::parse(admin_url_)).connect();
    admin->execute("DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
    admin->commit();
  } catch (...) {
  }
}

TableCleanup::TableCleanup(std::string url, std::vector<std::string> tables)
    : url_(std::move(url)), tables_(std::move(tables)) {}

TableCleanup::~TableCleanup() {
  try {
    hostkit::db::Engine engine(hostkit::db::Url::parse(url_));
    auto c = engine.connect();
    // Tables go in the order given, without CASCADE: one that others reference belongs after them.
    for (const auto& t : tables_) c->execute("DROP TABLE IF EXISTS " + hostkit::db::quote_identifier(t, engine.dialect()));
    c->commit();
  } catch (...) {
  }
}

}  // namespace conntest
