// A row limit over a large result: 50 rows asked of a query over a table of
// 1,000,000 rows (id, a label of about 20 characters, an amount), on SQLite
// (a file) and on PostgreSQL (the test server of scripts/test-services,
// skipped when absent). Reported per call: the time, the rows the driver
// read from the database, and the peak memory the call added (the process's
// high-water mark, reset before each call). BM_WholeResultCut reads the
// whole result and keeps 50 rows, as the executor did before it stopped
// reading at the limit.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "hostkit/db.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace {

namespace ds = zembrota::data_substrate;

constexpr long long kLimit = 50;

std::optional<std::string> postgres_url() {
  if (const char* v = std::getenv("ZEMBROTA_TEST_POSTGRES_URL"); v && *v) return std::string(v);
  const char* dir = std::getenv("ZEMBROTA_TEST_SERVICES_DIR");
  std::ifstream in(std::filesystem::path(dir && *dir ? dir : "/tmp/zembrota-test-services") / "services.env");
  const std::string key = "ZEMBROTA_TEST_POSTGRES_URL=";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return std::nullopt;
}

// The process's peak resident memory in kB since the last reset.
long peak_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

long resident_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Starts a new high-water mark at the current resident size.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Target {
  std::string url;
  std::string table;
  std::optional<ds::DbConnector> connector;
};

std::optional<Target> g_sqlite, g_postgres;
std::filesystem::path g_sqlite_file;

std::string table_name() { return "bench_million_" + std::to_string(getpid()); }

// In descending order, which the database sorts for (no index): what the
// limit saves is the reading and the memory. Without the order it also
// stops the database's own work at 50 rows.
std::string query(const Target& t) { return "SELECT id, label, amount FROM " + t.table + " ORDER BY id DESC"; }
std::string unordered_query(const Target& t) { return "SELECT id, label, amount FROM " + t.table; }

Target make_target(const std::string& url, bool postgres) {
  Target t{url, table_name(), std::nullopt};
  auto c = hostkit::db::Engine(hostkit::db::Url::parse(url)).connect();
  c->execute("DROP TABLE IF EXISTS " + t.table);
  if (postgres)
    c->execute("CREATE TABLE " + t.table +
               " AS SELECT i AS id, 'customer number ' || i AS label, i * 0.25 AS amount FROM generate_series(1, 1000000) AS i");
  else
    c->execute("CREATE TABLE " + t.table +
               " AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
               "SELECT i AS id, 'customer number ' || i AS label, i * 0.25 AS amount FROM n");
  c->commit();
  t.connector = zembrota::sro_query_builder::transient_connector_for_url(url, "bench_million");
  return t;
}

void setup() {
  g_sqlite_file = std::filesystem::temp_directory_path() / ("bench_row_limit_" + std::to_string(getpid()) + ".db");
  g_sqlite = make_target("sqlite:///" + g_sqlite_file.string(), false);
  if (auto url = postgres_url()) {
    try {
      g_postgres = make_target(*url, true);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench_row_limit: PostgreSQL is not available (%s); its benchmarks are skipped\n", e.what());
    }
  } else {
    std::fprintf(stderr, "bench_row_limit: no PostgreSQL address (run scripts/test-services start); skipped there\n");
  }
}

void teardown() {
  if (g_postgres) {
    try {
      auto c = hostkit::db::Engine(hostkit::db::Url::parse(g_postgres->url)).connect();
      c->execute("DROP TABLE IF EXISTS " + g_postgres->table);
      c->commit();
    } catch (...) {
    }
  }
  std::error_code ec;
  std::filesystem::remove(g_sqlite_file, ec);
}

// `read` runs one call; the counters are its rows read and peak memory added.
template <typename Read>
void measure(benchmark::State& state, const std::optional<Target>& target, Read read) {
  if (!target) {
    state.SkipWithError("database not available");
    return;
  }
  double peak_mb = 0, fetched = 0;
  for (auto _ : state) {
    reset_peak();
    const long before = resident_kb();
    const auto rows_before = hostkit::db::rows_fetched_on_this_thread();
    const std::size_t kept = read(*target);
    fetched = static_cast<double>(hostkit::db::rows_fetched_on_this_thread() - rows_before);
    peak_mb = std::max(peak_mb, static_cast<double>(peak_kb() - before) / 1024.0);
    if (kept != static_cast<std::size_t>(kLimit)) state.SkipWithError("the call did not give 50 rows");
  }
  state.counters["rows_read"] = fetched;
  state.counters["peak_MB"] = peak_mb;
}

std::size_t limited(const Target& t) {
  auto r = ds::pn_execute_sql(query(t), {.results_row_limit = kLimit, .DbConnector_entity = &*t.connector});
  return r.success ? r.rset.rset->size() : 0;
}

std::size_t limited_unordered(const Target& t) {
  auto r = ds::pn_execute_sql(unordered_query(t), {.results_row_limit = kLimit, .DbConnector_entity = &*t.connector});
  return r.success ? r.rset.rset->size() : 0;
}

std::size_t whole_then_cut(const Target& t) {
  auto c = hostkit::db::Engine(hostkit::db::Url::parse(t.url)).connect();
  hostkit::db::Result r = c->execute(query(t));
  r.rows.resize(std::min<std::size_t>(r.rows.size(), kLimit));
  return r.rows.size();
}

void BM_RowLimit_Sqlite(benchmark::State& s) { measure(s, g_sqlite, limited); }
void BM_RowLimit_Postgres(benchmark::State& s) { measure(s, g_postgres, limited); }
void BM_RowLimitUnordered_Sqlite(benchmark::State& s) { measure(s, g_sqlite, limited_unordered); }
void BM_RowLimitUnordered_Postgres(benchmark::State& s) { measure(s, g_postgres, limited_unordered); }
void BM_WholeResultCut_Sqlite(benchmark::State& s) { measure(s, g_sqlite, whole_then_cut); }
void BM_WholeResultCut_Postgres(benchmark::State& s) { measure(s, g_postgres, whole_then_cut); }
BENCHMARK(BM_RowLimit_Sqlite)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RowLimit_Postgres)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RowLimitUnordered_Sqlite)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RowLimitUnordered_Postgres)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WholeResultCut_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WholeResultCut_Postgres)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  setup();
  benchmark::RunSpecifiedBenchmarks();
  teardown();
  benchmark::Shutdown();
  return 0;
}
