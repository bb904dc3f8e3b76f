// Connector schemas kept per schema version: the same schema while the
// database's schema is the same, a new one as soon as a table, a column or
// the overrides change or the file is replaced by another, the value index
// following the data, the catalogue taken from disk by a new process (and
// read again when that file is damaged), a bounded number kept in a process,
// and server fingerprints that move with every change of the catalogue.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/catalog.h"
#include "modules/nlp/base/schema_loader/kept_schemas.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "schema_test_support.h"
#include "support/test_support.h"

using namespace zembrota::schema_loader;
using schematest::Server;
using schematest::texts;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

class KeptSchemas : public ::testing::Test {
 protected:
  void SetUp() override {
    forget_kept_schemas();
    zembrota::data_substrate::pn_reset_config_cache();
  }
  void TearDown() override { forget_kept_schemas(); }

  hostkit::Record connector(const std::string& alias, const fs::path& file) const {
    hostkit::Record record(hostkit::host_models().DbConnector);
    record.set("database_alias", alias);
    record.set("database_server_type", "SQLite");
    record.set("database_name", file.string());
    return record;
  }
  std::string url(const fs::path& file) const { return "sqlite:///" + file.string(); }
  SchemaPtr schema(const hostkit::Record& record) { return schema_loader_data_model_for_answering(record, "en"); }

  TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
  testsupport::ScopedEnv cache_{"XDG_CACHE_HOME", (dir_.path() / "cache").string()};
};

std::vector<std::string> tables(const SchemaPtr& s) { return texts(s->entity_types, col::ENTITY_TYPE_NAME); }
std::vector<std::string> attributes(const SchemaPtr& s) { return texts(s->entity_attributes, col::ENTITY_ATTR_NAME); }

TEST_F(KeptSchemas, TheSameWhileTheSchemaIsTheSameAndNewAfterEachChange) {
  const fs::path file = dir_.path() / "shop.db";
  schematest::run_sql(url(file), {"CREATE TABLE city (id INTEGER PRIMARY KEY, name TEXT)",
                                  "INSERT INTO city VALUES (1, 'Lisboa')"});
  const auto record = connector("shop", file);
  const SchemaPtr first = schema(record);
  EXPECT_EQ(schema(record).get(), first.get()) << "nothing changed";

  schematest::run_sql(url(file), {"INSERT INTO city VALUES (2, 'Porto')"});
  EXPECT_EQ(schematest::schema_json(*schema(record)), schematest::schema_json(*first)) << "new data, the same schema";
  EXPECT_EQ(value_index_for(record)->find("porto").size(), 1u) << "the value index follows the data";

  schematest::run_sql(url(file), {"CREATE TABLE shop (id INTEGER PRIMARY KEY, city_id INTEGER)"});
  EXPECT_EQ(tables(schema(record)), (std::vector<std::string>{"city", "shop"}));
  EXPECT_EQ(schema(record)->relations.rows(), 2u) << "the reference inferred in the new table";

  schematest::run_sql(url(file), {"ALTER TABLE city ADD COLUMN region TEXT"});
  EXPECT_EQ(attributes(schema(record)), (std::vector<std::string>{"id", "name", "region", "id", "city_id"}));

  dir_.write("config/db_connectors/schema_overrides/shop.json",
             R"({"entity_types": {"city": {"description": "Where we sell"}}})");
  EXPECT_EQ(texts(schema(record)->entity_types, col::ENTITY_TYPE_DESC), (std::vector<std::string>{"Where we sell", ""}))
      << "new overrides";
}

// Another file in the same place, made by as many statements as the first
// (so with the same schema counter), is another schema.
TEST_F(KeptSchemas, AFileReplacedByAnotherIsReadAnew) {
  const fs::path file = dir_.path() / "swap.db";
  schematest::run_sql(url(file), {"CREATE TABLE alpha (id INTEGER PRIMARY KEY)"});
  const auto record = connector("swap", file);
  EXPECT_EQ(tables(schema(record)), (std::vector<std::string>{"alpha"}));
  for (const char* end : {"", "-wal", "-shm"}) fs::remove(file.string() + end);
  schematest::run_sql(url(file), {"CREATE TABLE beta (id INTEGER PRIMARY KEY)"});
  EXPECT_EQ(tables(schema(record)), (std::vector<std::string>{"beta"}));
}

// A change made in the same moment as the file's stamp was read, that leaves
// its size and (coarse) modification time as they were: the stamp of a file
// that had only just changed is not trusted alone.
TEST_F(KeptSchemas, AChangeThatLeavesTheFileStampAsItWasIsSeen) {
  const fs::path file = dir_.path() / "still.db";
  auto run = [&](const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  };
  run("PRAGMA journal_mode=DELETE; CREATE TABLE crate (id INTEGER PRIMARY KEY, colour TEXT)");
  const auto record = connector("still", file);
  EXPECT_EQ(attributes(schema(record)), (std::vector<std::string>{"id", "colour"}));
  const auto size = fs::file_size(file);
  const auto written = fs::last_write_time(file);
  run("ALTER TABLE crate RENAME COLUMN colour TO shade");
  ASSERT_EQ(fs::file_size(file), size);
  fs::last_write_time(file, written);
  EXPECT_EQ(attributes(schema(record)), (std::vector<std::string>{"id", "shade"}));
}

// A new process takes what was built from the catalogue from disk; without
// it, the catalogue; with every file damaged, the database.
TEST_F(KeptSchemas, ANewProcessTakesTheSchemaOrItsCatalogueFromDiskUnlessTheyAreDamaged) {
  const fs::path file = dir_.path() / "disk.db";
  schematest::run_sql(url(file), {"CREATE TABLE crate (id INTEGER PRIMARY KEY, label TEXT)",
                                  "CREATE TABLE box (id INTEGER PRIMARY KEY, crate_id INTEGER)"});
  const auto record = connector("disk", file);
  const std::string built = schematest::schema_json(*schema(record));
  forget_kept_schemas();
  {
    schematest::LogCapture log;
    EXPECT_EQ(schematest::schema_json(*schema(record)), built);
    EXPECT_TRUE(log.contains("schema: schema read from"));
    EXPECT_FALSE(log.contains("catalogue read from")) << "nothing to build from it";
  }
  forget_kept_schemas();
  for (const auto& entry : fs::directory_iterator(schema_cache_dir()))
    if (entry.path().extension() == ".bin") fs::remove(entry.path());
  {
    schematest::LogCapture log;
    EXPECT_EQ(schematest::schema_json(*schema(record)), built);
    EXPECT_TRUE(log.contains("catalogue read from"));
  }
  forget_kept_schemas();
  for (const auto& entry : fs::directory_iterator(schema_cache_dir())) std::ofstream(entry.path()) << "{ damaged";
  schematest::LogCapture log;
  EXPECT_EQ(schematest::schema_json(*schema(record)), built);
  EXPECT_FALSE(log.contains("catalogue read from"));
  EXPECT_FALSE(log.contains("schema: schema read from"));
  EXPECT_TRUE(log.contains("is damaged, built again"));
}

// Asks in two languages on one database, each in a process of its own: each
// locale's value index stays on disk beside the other's.
TEST_F(KeptSchemas, EachLocaleKeepsItsOwnValueIndexOnDisk) {
  const fs::path file = dir_.path() / "langs.db";
  schematest::run_sql(url(file), {"CREATE TABLE city (id INTEGER PRIMARY KEY, name TEXT)",
                                  "INSERT INTO city VALUES (1, 'Lisboa')"});
  const auto record = connector("langs", file);
  for (const char* locale : {"en", "es"}) {
    forget_kept_schemas();
    (void)schema_loader_data_model_for_answering(record, locale);
  }
  for (const char* locale : {"en", "es"}) {
    forget_kept_schemas();
    schematest::LogCapture log;
    EXPECT_EQ(schema_loader_data_model_for_answering(record, locale)->entity_types.rows(), 1u);
    EXPECT_TRUE(log.contains("value index: read from")) << locale << ": the values were read again";
  }
}

TEST_F(KeptSchemas, AProcessKeepsOnlyTheMostRecentlyUsed) {
  std::vector<hostkit::Record> records;
  std::vector<SchemaPtr> first;
  for (std::size_t i = 0; i < kKeptInProcess + 2; ++i) {
    const fs::path file = dir_.path() / ("db" + std::to_string(i) + ".db");
    schematest::run_sql(url(file), {"CREATE TABLE t (id INTEGER PRIMARY KEY)"});
    records.push_back(connector("db" + std::to_string(i), file));
    first.push_back(schema(records.back()));
  }
  EXPECT_EQ(schema(records.back()).get(), first.back().get());
  EXPECT_NE(schema(records.front()).get(), first.front().get()) << "left out, built again";
}

// The servers have no file to look at: their fingerprint is read each time
// (PostgreSQL's kept while no transaction has taken an id or finished), and
// it changes with each kind of change the catalogue reads, and with no row
// written.
class ServerFingerprint : public ::testing::TestWithParam<Server> {};

TEST_P(ServerFingerprint, ChangesWithEveryChangeOfTheCatalogue) {
  TempDir dir;
  std::string why;
  const auto url = schematest::server_url(GetParam(), dir.path(), why);
  SCHEMATEST_REQUIRE_SERVER(url, GetParam(), why);
  const std::string p = schematest::unique_prefix("kf");
  const bool postgres = GetParam() == Server::Postgres;
  // The fingerprint is that of the connection's schema (PostgreSQL) or
  // database (MariaDB): one of the test's own, so that tables other tests
  // make meanwhile change nothing.
  std::string own_url = *url;
  std::string own_database;
  if (postgres) {
    schematest::run_sql(*url, {"DROP SCHEMA IF EXISTS " + p + " CASCADE", "CREATE SCHEMA " + p});
    own_url += std::string(own_url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + p;
  } else {
    // Named after the shared test database, which the test user may create.
    const std::size_t slash = url->find('/', url->find("://") + 3);
    const std::size_t query = url->find('?', slash);
    own_database = url->substr(slash + 1, query - slash - 1) + "_" + p;
    schematest::run_sql(*url, {"DROP DATABASE IF EXISTS " + own_database,
                               "CREATE DATABASE " + own_database + " CHARACTER SET utf8mb4"});
    own_url = url->substr(0, slash + 1) + own_database + (query == std::string::npos ? "" : url->substr(query));
  }
  const std::string drop = std::string("DROP TABLE IF EXISTS ") + p + "_b, " + p + "_a" + (postgres ? " CASCADE" : "");
  schematest::run_sql(own_url, {drop, "CREATE TABLE " + p + "_a (id INTEGER PRIMARY KEY, label VARCHAR(20))"});
  hostkit::db::Engine engine(hostkit::db::Url::parse(own_url));
  auto fingerprint = [&] { return detail::read_catalog_fingerprint(engine).value_or(""); };
  std::string before = fingerprint();
  EXPECT_EQ(fingerprint(), before) << "nothing changed";
  schematest::run_sql(own_url, {"INSERT INTO " + p + "_a (id, label) VALUES (1, 'one')"});
  EXPECT_EQ(fingerprint(), before) << "a row written";
  const std::vector<std::pair<const char*, std::string>> changes = {
      {"a table", "CREATE TABLE " + p + "_b (id INTEGER PRIMARY KEY, a_id INTEGER)"},
      {"a column", "ALTER TABLE " + p + "_a ADD COLUMN note VARCHAR(40)"},
      {"a renamed column", "ALTER TABLE " + p + "_a RENAME COLUMN note TO remark"},
      {"a type", "ALTER TABLE " + p + "_a " + (postgres ? "ALTER COLUMN remark TYPE TEXT" : "MODIFY remark TEXT")},
      {"a default", "ALTER TABLE " + p + "_a ALTER COLUMN label SET DEFAULT 'x'"},
      {"a key", "ALTER TABLE " + p + "_b ADD FOREIGN KEY (a_id) REFERENCES " + p + "_a(id)"},
      {"a comment", postgres ? "COMMENT ON TABLE " + p + "_a IS 'Things'" : "ALTER TABLE " + p + "_a COMMENT = 'Things'"},
      {"a dropped table", "DROP TABLE " + p + "_b"}};
  for (const auto& [what, sql] : changes) {
    schematest::run_sql(own_url, {sql});
    const std::string after = fingerprint();
    EXPECT_NE(after, before) << what;
    before = after;
  }
  schematest::run_sql(own_url, {drop});
  if (postgres) schematest::run_sql(*url, {"DROP SCHEMA IF EXISTS " + p + " CASCADE"});
  else schematest::run_sql(*url, {"DROP DATABASE IF EXISTS " + own_database});
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerFingerprint, ::testing::Values(Server::Postgres, Server::MariaDB),
                         [](const auto& info) {
                           std::string name = schematest::server_name(info.param);
                           std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                           return name;
                         });

}  // namespace
