// The connector schema for answering: cache keys (the connector and the
// database it reaches), the time to live, failures
// that are never cached, a malformed locale refused before any file is read,
// and the module's registration.
#include <gtest/gtest.h>

#include <fstream>

#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/labels.h"
#include "schema_test_support.h"
#include "support/test_support.h"

using namespace zembrota::schema_loader;
using testsupport::TempDir;

namespace {

// Describes a SQLite file as a connector record. An eid of 0 leaves the field unset, so the record
// then has no id at all.
hostkit::Record sqlite_connector(const std::string& file, const std::string& alias, long long eid = 0) {
  hostkit::Record record(hostkit::host_models().DbConnector);
  if (eid) record.set("eid", eid);
  record.set("database_alias", alias);
  record.set("database_server_type", "SQLite");
  record.set("database_name", file);
  return record;
}

// The record is filled one field at a time, from the weakest source of the key to the strongest,
// so each step shows the new field winning over those already set.
TEST(ConnectorCacheKey, EidThenAliasThenNameThenUnknown) {
  hostkit::Record record(hostkit::host_models().DbConnector);
  EXPECT_EQ(_db_connector_cache_key(record), ConnectorCacheKey(std::string("unknown")));
  record.set("database_name", "sales_db");
  EXPECT_EQ(_db_connector_cache_key(record), ConnectorCacheKey(std::string("sales_db")));
  record.set("database_alias", "sales");
  EXPECT_EQ(_db_connector_cache_key(record), ConnectorCacheKey(std::string("sales")));
  // An id of 0 counts as no id, and the alias still decides.
  record.set("eid", 0);
  EXPECT_EQ(_db_connector_cache_key(record), ConnectorCacheKey(std::string("sales")));
  record.set("eid", 12);
  EXPECT_EQ(_db_connector_cache_key(record), ConnectorCacheKey(12LL));
  // The number 12 and the text "12" are different keys, so a connector whose alias is "12" cannot
  // share an entry with the connector of id 12.
  EXPECT_NE(ConnectorCacheKey(12LL), ConnectorCacheKey(std::string("12")));
}

// The checks compare pointers and not contents: the same pointer means that the kept schema was
// served, even though the database has changed in the meantime.
TEST(CachedSchema, ServedWithinItsTimeToLiveAndReflectedAfter) {
  TempDir dir;
  const std::string file = (dir.path() / "ttl.db").string();
  schematest::run_sql("sqlite:///" + file, {"CREATE TABLE a (id INTEGER PRIMARY KEY)"});
  auto record = sqlite_connector(file, "ttl", 9001);
  SchemaPtr first = schema_loader_data_model_from_db_cached(record);
  // Adds a table after the first reading; a call that reflected again would now find two tables.
  schematest::run_sql("sqlite:///" + file, {"CREATE TABLE b (id INTEGER PRIMARY KEY)"});
  EXPECT_EQ(schema_loader_data_model_from_db_cached(record, {.ttl_seconds = 5}).get(), first.get());
  EXPECT_EQ(schema_loader_data_model_from_db_cached(record, {.locale = ""}).get(), first.get());  // "" is "en"
  // Each language has an entry of its own. The Spanish one is first built here, after the second
  // table was made, and so it counts two.
  SchemaPtr spanish = schema_loader_data_model_from_db_cached(record, {.locale = "es"});
  EXPECT_NE(spanish.get(), first.get());
  EXPECT_EQ(spanish->entity_types.rows(), 2u);
  // A valid entry serves whatever time to live a later call asks for.
  EXPECT_EQ(schema_loader_data_model_from_db_cached(record, {.ttl_seconds = 0}).get(), first.get());
}

// A connector id is no database: the same id naming another database (a
// connector edited, a test database made anew) is reflected anew.
TEST(CachedSchema, TheSameConnectorIdOnAnotherDatabaseIsReflectedAnew) {
  TempDir dir;
  const std::string first_file = (dir.path() / "first.db").string();
  const std::string second_file = (dir.path() / "second.db").string();
  schematest::run_sql("sqlite:///" + first_file, {"CREATE TABLE a (id INTEGER PRIMARY KEY)"});
  schematest::run_sql("sqlite:///" + second_file,
                      {"CREATE TABLE b (id INTEGER PRIMARY KEY)", "CREATE TABLE c (id INTEGER PRIMARY KEY)"});
  // Both records have the same id and alias and differ only in the file.
  SchemaPtr first = schema_loader_data_model_from_db_cached(sqlite_connector(first_file, "moved", 9004));
  SchemaPtr second = schema_loader_data_model_from_db_cached(sqlite_connector(second_file, "moved", 9004));
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ(first->entity_types.rows(), 1u);
  EXPECT_EQ(second->entity_types.rows(), 2u);
  // Going back to the first file must find its old entry, which fails if the second database had
  // replaced it under the shared id.
  EXPECT_EQ(schema_loader_data_model_from_db_cached(sqlite_connector(first_file, "moved", 9004)).get(), first.get())
      << "each database keeps its own entry";

  struct Case {
    const char* field;
    hostkit::Value value;
  };
  const hostkit::Record base = sqlite_connector(first_file, "moved", 9004);
  // Each case changes one field of a fresh copy, so a field left out of the identity is named by
  // the failure.
  for (const Case& c : {Case{"database_server_type", hostkit::Value("Postgres")}, Case{"host_name", hostkit::Value("db2")},
                        Case{"database_host_port", hostkit::Value(5433)}, Case{"database_name", hostkit::Value("x.db")}}) {
    hostkit::Record changed = base;
    changed.set(c.field, c.value);
    EXPECT_NE(connector_database_identity(changed), connector_database_identity(base)) << c.field;
  }
  hostkit::Record renamed = base;
  renamed.set("database_alias", "other alias");
  renamed.set("database_password", "S3cretPw");
  EXPECT_EQ(connector_database_identity(renamed), connector_database_identity(base)) << "the database, not the record";
  // The identity is plain text, and the password must not appear in it.
  EXPECT_EQ(connector_database_identity(renamed).find("S3cretPw"), std::string::npos);
}

// The first call already asks for no time to live, so it leaves no valid entry behind. This
// differs from the earlier test, where an entry made with the default still answers a later call
// that asks for 0. A negative time counts like 0.
TEST(CachedSchema, NoTimeToLiveReflectsEveryCall) {
  TempDir dir;
  const std::string file = (dir.path() / "zero.db").string();
  schematest::run_sql("sqlite:///" + file, {"CREATE TABLE a (id INTEGER PRIMARY KEY)"});
  auto record = sqlite_connector(file, "zero", 9003);
  SchemaPtr first = schema_loader_data_model_from_db_cached(record, {.ttl_seconds = 0});
  schematest::run_sql("sqlite:///" + file, {"CREATE TABLE b (id INTEGER PRIMARY KEY)"});
  SchemaPtr second = schema_loader_data_model_from_db_cached(record, {.ttl_seconds = -5});
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ(second->entity_types.rows(), 2u);
}

// The same record is tried in three states: the folder is missing, the folder exists without the
// file, and the file exists but is empty. The last call can succeed only if neither failure was
// remembered.
TEST(CachedSchema, FailuresAreNotCached) {
  TempDir dir;
  auto record = sqlite_connector((dir.path() / "missing/dir/x.db").string(), "broken", 9002);
  EXPECT_ANY_THROW(schema_loader_data_model_from_db_cached(record));
  // A connector's file is never created by reading it: the user makes it.
  std::filesystem::create_directories(dir.path() / "missing/dir");
  EXPECT_ANY_THROW(schema_loader_data_model_from_db_cached(record));
  // SQLite's default way of opening creates a missing file, which would turn a mistyped path into
  // an empty database; this check fails if the reading did so.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing/dir/x.db"));
  std::ofstream(dir.path() / "missing/dir/x.db").close();  // an empty file is an empty database
  EXPECT_EQ(schema_loader_data_model_from_db_cached(record)->entity_types.rows(), 0u);
}

TEST(InMemorySchema, MalformedLocaleIsRefusedAndNothingIsCached) {
  // Registered first, so that a schema could be built and the locale is what causes the refusal.
  schematest::register_host_and_demo_models();
  EXPECT_THROW(schema_loader_data_model_in_memory_db_for_locale("../../x"), InvalidLocaleError);
  // Asked twice on purpose: a result kept from the first call would be returned here instead of
  // the error.
  EXPECT_THROW(schema_loader_data_model_in_memory_db_for_locale("../../x"), InvalidLocaleError);
}

TEST(Module, LoadsByItsDottedName) {
  // The name is the dotted one under which the module registers itself, not the path of its source
  // folder.
  const auto& info = hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.schema_loader");
  EXPECT_EQ(info.name, "zembrota.modules.nlp.nlp_chat_logic.schema_loader");
  EXPECT_TRUE(hostkit::module_is_loaded("zembrota.modules.nlp.nlp_chat_logic.schema_loader"));
}

}  // namespace
