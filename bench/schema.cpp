// Schema loading costs: reflecting a 200-table database (one catalogue pass
// per kind: tables, columns, primary keys, foreign keys) on PostgreSQL and on
// SQLite, and the cached lookups that answering makes for every sentence (the
// host database's schema from the short-lived cache, the host-model schema
// from the per-locale cache; target: microseconds), and loading the
// development set's database (../shared/data/askdev/chinook.sqlite) as a
// connector's schema is loaded: reflection, then its value index (target:
// under 200 ms together).
//
// PostgreSQL comes from scripts/test-services (ZEMBROTA_TEST_POSTGRES_URL or
// /tmp/zembrota-test-services/services.env); without it that benchmark is
// skipped with a message.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "build_paths.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/base/schema_loader/value_index.h"

namespace {

namespace sl = zembrota::schema_loader;

constexpr int kTables = 200;

std::optional<std::string> postgres_url() {
  if (const char* v = std::getenv("ZEMBROTA_TEST_POSTGRES_URL"); v && *v) return std::string(v);
  const char* dir = std::getenv("ZEMBROTA_TEST_SERVICES_DIR");
  std::ifstream in(std::filesystem::path(dir && *dir ? dir : "/tmp/zembrota-test-services") / "services.env");
  std::string line;
  const std::string key = "ZEMBROTA_TEST_POSTGRES_URL=";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return std::nullopt;
}

std::string prefix() { return "zb" + std::to_string(::getpid()); }

// 200 tables of six columns, each but the first with a foreign key to the one
// before it, and every tenth a junction of its two neighbours.
void create_tables(const std::string& url) {
  hostkit::db::Engine engine(hostkit::db::Url::parse(url));
  auto c = engine.connect();
  const std::string p = prefix();
  for (int i = 0; i < kTables; ++i) {
    std::string name = p + "_t" + std::to_string(i);
    c->execute("DROP TABLE IF EXISTS " + name + (engine.dialect() == "sqlite" ? "" : " CASCADE"));
  }
  for (int i = 0; i < kTables; ++i) {
    std::string name = p + "_t" + std::to_string(i);
    std::string previous = p + "_t" + std::to_string(i - 1);
    std::string sql;
    if (i % 10 == 9) {
      sql = "CREATE TABLE " + name + " (eid_from INTEGER REFERENCES " + previous + "(id), eid_to INTEGER REFERENCES " +
            p + "_t" + std::to_string(i - 2) + "(id))";
    } else {
      sql = "CREATE TABLE " + name + " (id INTEGER PRIMARY KEY, item_name VARCHAR(80), amount NUMERIC(12,2), " +
            "created DATE, note TEXT" +
            (i > 0 && (i - 1) % 10 != 9 ? ", parent_id INTEGER REFERENCES " + previous + "(id)" : std::string(", parent_id INTEGER")) +
            ")";
    }
    c->execute(sql);
  }
  c->commit();
  c->close();
}

void drop_tables(const std::string& url) {
  hostkit::db::Engine engine(hostkit::db::Url::parse(url));
  auto c = engine.connect();
  for (int i = kTables - 1; i >= 0; --i)
    c->execute("DROP TABLE IF EXISTS " + prefix() + "_t" + std::to_string(i) + (engine.dialect() == "sqlite" ? "" : " CASCADE"));
  c->commit();
  c->close();
}

void quiet_log() {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
}

void BM_ReflectPostgres200Tables(benchmark::State& state) {
  auto url = postgres_url();
  if (!url) {
    state.SkipWithError("PostgreSQL is not configured (run scripts/test-services start)");
    return;
  }
  quiet_log();
  try {
    create_tables(*url);
  } catch (const std::exception& e) {
    state.SkipWithError((std::string("PostgreSQL is not available: ") + e.what()).c_str());
    return;
  }
  hostkit::db::Engine engine(hostkit::db::Url::parse(*url));
  std::size_t tables = 0;
  for (auto _ : state) {
    sl::DataSchema schema = sl::reflect_database(engine);
    tables = schema.entity_types.rows();
    benchmark::DoNotOptimize(schema);
  }
  state.counters["entity_types"] = static_cast<double>(tables);
  drop_tables(*url);
}
BENCHMARK(BM_ReflectPostgres200Tables)->Unit(benchmark::kMillisecond);

void BM_ReflectSqlite200Tables(benchmark::State& state) {
  quiet_log();
  const auto dir = std::filesystem::temp_directory_path() / (prefix() + "_bench");
  std::filesystem::create_directories(dir);
  const std::string url = "sqlite:///" + (dir / "reflect.db").string();
  create_tables(url);
  hostkit::db::Engine engine(hostkit::db::Url::parse(url));
  for (auto _ : state) benchmark::DoNotOptimize(sl::reflect_database(engine));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReflectSqlite200Tables)->Unit(benchmark::kMillisecond);

// The host database's schema as answering asks for it on every sentence: a hit
// of the short-lived cache.
void BM_CachedAnsweringSchemaLookup(benchmark::State& state) {
  quiet_log();
  const auto dir = std::filesystem::temp_directory_path() / (prefix() + "_host");
  std::filesystem::create_directories(dir);
  const std::string url = "sqlite:///" + (dir / "host.db").string();
  create_tables(url);
  hostkit::db::configure_host_database(url);
  hostkit::Record local(hostkit::host_models().DbConnector);
  local.set("database_alias", sl::LOCAL_APP_DB_ALIAS);
  benchmark::DoNotOptimize(sl::schema_loader_data_model_for_answering(local, "en"));  // the one reflection
  for (auto _ : state) benchmark::DoNotOptimize(sl::schema_loader_data_model_for_answering(local, "en"));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CachedAnsweringSchemaLookup)->Unit(benchmark::kMicrosecond);

// The host-model schema of a sentence's locale: a hit of the per-locale cache
// (its two log lines included, written to a sink that drops them).
void BM_InMemoryHostSchemaLookup(benchmark::State& state) {
  quiet_log();
  hostkit::host_models();
  hostkit::demo::register_demo_models();
  benchmark::DoNotOptimize(sl::schema_loader_data_model_in_memory_db_for_locale("es"));
  for (auto _ : state) benchmark::DoNotOptimize(sl::schema_loader_data_model_in_memory_db_for_locale("es"));
}
BENCHMARK(BM_InMemoryHostSchemaLookup)->Unit(benchmark::kMicrosecond);

// The development set's SQLite file beside the repository (../shared/data/askdev,
// or further up from a worktree); empty when there is none.
std::filesystem::path development_database() {
  for (auto up = std::filesystem::path(ZEMBROTA_SOURCE_TREE).parent_path(); !up.empty() && up != up.root_path();
       up = up.parent_path())
    if (std::filesystem::exists(up / "shared" / "data" / "askdev" / "chinook.sqlite"))
      return up / "shared" / "data" / "askdev" / "chinook.sqlite";
  return {};
}

// A connector's schema load on a database never seen before: reflection and
// the value index of its text columns (the caps of pn_config.ini), no cache.
void BM_LoadDevelopmentDatabaseWithValueIndex(benchmark::State& state) {
  quiet_log();
  const auto file = development_database();
  if (file.empty()) {
    state.SkipWithError("no development database beside the repository");
    return;
  }
  hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + file.string()));
  const sl::ValueIndexCaps caps = sl::ValueIndexCaps::from_config();
  std::shared_ptr<const sl::ValueIndex> index;
  for (auto _ : state) {
    const sl::DataSchema schema = sl::reflect_database(engine);
    index = sl::build_value_index(engine, schema, caps);
    benchmark::DoNotOptimize(index);
  }
  state.counters["values"] = static_cast<double>(index ? index->size() : 0);
  state.counters["columns"] = static_cast<double>(index ? index->stats.columns_indexed : 0);
}
BENCHMARK(BM_LoadDevelopmentDatabaseWithValueIndex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
