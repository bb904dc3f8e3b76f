// Fetching 100,000 rows into a Frame through pn_execute_sql against plain SOCI
// iteration over the same query, on PostgreSQL (the test server of
// scripts/test-services, skipped when absent) and on SQLite (a file).
//
// Both sides include opening the connection. The plain side reads every cell
// into a native variable (no Value, no Frame); pn_execute_sql also runs the
// mutation test, enters read-only mode and builds the result set and its
// frame. At the end the ratio pn_execute_sql / plain SOCI is printed per
// database; the goal is at most 1.5.
//
// Materialising 100,000 rows twice (the result set's rows and its frame)
// allocates some 50 MB per call, which glibc hands back to the system when the
// result is freed; on a loaded virtual machine faulting it in again dominates
// the time. So the benchmark keeps its heap, as a long-running server does
// (freed memory stays with the process for the next result); with
// ZEMBROTA_BENCH_DEFAULT_MALLOC=1 it runs with glibc's defaults instead, and the
// faults/iter counter shows what that costs.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>
#include <soci/soci.h>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace {

namespace ds = zembrota::data_substrate;

constexpr int kRows = 100000;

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

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Page faults per iteration: the cost of memory the allocator hands back to
// the system after each result and has to fault in again for the next.
void count_faults(benchmark::State& state, long before) {
  state.counters["faults/iter"] =
      benchmark::Counter(static_cast<double>(minor_faults() - before) / static_cast<double>(state.iterations()));
}

std::string table_name() { return "bench_rows_" + std::to_string(getpid()); }

std::string query() { return "SELECT id, name, amount, day, flag FROM " + table_name(); }

// One database under test: its URL, its SOCI backend and connection string,
// and the connector pn_execute_sql is given.
struct Target {
  std::string url;
  std::string soci_backend;
  std::string soci_connect;
  ds::DbConnector connector;
};

std::optional<Target> g_postgres;
std::optional<Target> g_sqlite;
std::filesystem::path g_sqlite_file;

ds::DbConnector connector_for(const hostkit::db::Url& url, const char* type) {
  ds::DbConnector c(hostkit::host_models().DbConnector);
  c.set("database_alias", "bench");
  c.set("database_server_type", type);
  c.set("host_name", url.host.value_or(""));
  c.set("database_host_port", url.port.value_or(0));
  c.set("database_user_name", url.username.value_or(""));
  c.set("database_password", url.password.value_or(""));
  c.set("database_name", url.database.value_or(""));
  return c;
}

void fill(hostkit::db::Engine& engine, const char* date_expr, const char* series) {
  auto c = engine.connect();
  const std::string t = table_name();
  c->execute("DROP TABLE IF EXISTS " + t);
  c->execute("CREATE TABLE " + t + " (id INTEGER PRIMARY KEY, name VARCHAR(40), amount DOUBLE PRECISION, day DATE, flag BOOLEAN)");
  c->execute(std::string("INSERT INTO ") + t + " (id, name, amount, day, flag) " + series + date_expr);
  c->commit();
}

void setup() {
  if (auto url = postgres_url()) {
    try {
      auto parsed = hostkit::db::Url::parse(*url);
      hostkit::db::Engine engine(parsed);
      fill(engine, "",
           "SELECT g, 'customer ' || g, g * 0.25, DATE '2024-01-01' + (g % 365), g % 2 = 0 FROM generate_series(1, 100000) g");
      std::string conninfo = "host=" + parsed.host.value_or("127.0.0.1") + " port=" + std::to_string(parsed.port.value_or(5432)) +
                             " dbname=" + parsed.database.value_or("") + " user=" + parsed.username.value_or("") +
                             " password=" + parsed.password.value_or("");
      g_postgres = Target{*url, "postgresql", conninfo, connector_for(parsed, "Postgres")};
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench_sql: PostgreSQL is not available (%s); its benchmarks are skipped\n", e.what());
    }
  } else {
    std::fprintf(stderr, "bench_sql: no PostgreSQL address (run scripts/test-services start); its benchmarks are skipped\n");
  }
  g_sqlite_file = std::filesystem::temp_directory_path() / ("bench_sql_" + std::to_string(getpid()) + ".db");
  hostkit::db::Url sqlite_url = hostkit::db::Url::parse("sqlite:///" + g_sqlite_file.string());
  hostkit::db::Engine engine(sqlite_url);
  fill(engine, "",
       "WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g WHERE x < 100000) "
       "SELECT x, 'customer ' || x, x * 0.25, date('2024-01-01', '+' || (x % 365) || ' days'), x % 2 = 0 FROM g");
  ds::DbConnector c(hostkit::host_models().DbConnector);
  c.set("database_alias", "bench");
  c.set("database_server_type", "Sqlite");
  c.set("database_name", g_sqlite_file.string());
  g_sqlite = Target{"sqlite:///" + g_sqlite_file.string(), "sqlite3", "db=" + g_sqlite_file.string(), c};
}

void teardown() {
  if (g_postgres) {
    try {
      auto c = hostkit::db::Engine(hostkit::db::Url::parse(g_postgres->url)).connect();
      c->execute("DROP TABLE IF EXISTS " + table_name());
      c->commit();
    } catch (...) {
    }
  }
  std::error_code ec;
  std::filesystem::remove(g_sqlite_file, ec);
}

void plain_soci(benchmark::State& state, const std::optional<Target>& target) {
  if (!target) {
    state.SkipWithError("database not available");
    return;
  }
  const long faults = minor_faults();
  for (auto _ : state) {
    soci::session session(target->soci_backend, target->soci_connect);
    soci::rowset<soci::row> rows = (session.prepare << query());
    long long count = 0, id_sum = 0, chars = 0, flags = 0;
    double amount = 0;
    int days = 0;
    for (const soci::row& r : rows) {
      id_sum += r.get_properties(0).get_data_type() == soci::dt_long_long ? r.get<long long>(0) : r.get<int>(0);
      chars += static_cast<long long>(r.get<std::string>(1).size());
      amount += r.get<double>(2);
      if (r.get_properties(3).get_data_type() == soci::dt_date)
        days += r.get<std::tm>(3).tm_mday;
      else
        chars += static_cast<long long>(r.get<std::string>(3).size());
      const auto flag_type = r.get_properties(4).get_data_type();
      flags += flag_type == soci::dt_long_long ? r.get<long long>(4) : flag_type == soci::dt_integer ? r.get<int>(4) : 0;
      ++count;
    }
    benchmark::DoNotOptimize(id_sum + chars + flags + days + static_cast<long long>(amount));
    if (count != kRows) state.SkipWithError("unexpected row count");
  }
  count_faults(state, faults);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void through_pn_execute_sql(benchmark::State& state, const std::optional<Target>& target) {
  if (!target) {
    state.SkipWithError("database not available");
    return;
  }
  const long faults = minor_faults();
  for (auto _ : state) {
    auto result = ds::pn_execute_sql(query(), {.DbConnector_entity = &target->connector});
    if (!result.success || result.df().rows() != static_cast<size_t>(kRows)) state.SkipWithError("query failed");
    benchmark::DoNotOptimize(result.df().rows());
  }
  count_faults(state, faults);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainSoci_Postgres(benchmark::State& s) { plain_soci(s, g_postgres); }
void BM_PnExecuteSql_Postgres(benchmark::State& s) { through_pn_execute_sql(s, g_postgres); }
void BM_PlainSoci_Sqlite(benchmark::State& s) { plain_soci(s, g_sqlite); }
void BM_PnExecuteSql_Sqlite(benchmark::State& s) { through_pn_execute_sql(s, g_sqlite); }
BENCHMARK(BM_PlainSoci_Postgres)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PnExecuteSql_Postgres)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainSoci_Sqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PnExecuteSql_Sqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Console output plus, at the end, the ratio of the two ways per database.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* db : {"Postgres", "Sqlite"}) {
      auto plain = times_.find(std::string("BM_PlainSoci_") + db + "/min_time:2.000");
      auto ours = times_.find(std::string("BM_PnExecuteSql_") + db + "/min_time:2.000");
      if (plain == times_.end() || ours == times_.end()) continue;
      double ratio = ours->second / plain->second;
      std::printf("%-8s pn_execute_sql / plain SOCI = %.2f (%s the 1.5 goal)\n", db, ratio, ratio <= 1.5 ? "within" : "OVER");
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* default_malloc = std::getenv("ZEMBROTA_BENCH_DEFAULT_MALLOC");
  if (!(default_malloc && *default_malloc == '1')) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    std::printf("bench_sql: the heap is kept between results (ZEMBROTA_BENCH_DEFAULT_MALLOC=1 for glibc's defaults)\n");
  }
  setup();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  teardown();
  benchmark::Shutdown();
  return 0;
}
