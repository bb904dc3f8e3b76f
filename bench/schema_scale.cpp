// An ask's cost against the number of tables of the database it is answered
// on: generated SQLite databases of 10, 100, 1,000 and 5,000 tables of one
// shape (each table keyed by "id", with a name, an amount, a date, a status,
// a reference to the table before it by "<name>_id" and one to another table
// by its bare name, none declared; five rows each), and the one ask "how many
// lanterns are there?" on them.
//   BM_FirstAsk      a `zembrota ask --db ... --no-record` process with an
//                    empty cache folder: the first ask on a new schema
//   BM_ColdAsk       the same process with the schema's cache on disk (the
//                    second and later processes on the same schema)
//   BM_WarmAsk       the ask answered in this process again and again, as a
//                    server answers on a connector (the connector's schema
//                    kept in the process)
//   BM_WarmAskPostgres  the warm ask on the same tables in a PostgreSQL
//                    schema of their own (scripts/test-services; skipped
//                    with a message without it)
// Processes report their minimum and median wall time in milliseconds; the
// warm asks the time of one ask.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "process_folder.h"

namespace {

namespace fs = std::filesystem;
namespace aa = zembrota::ask_answerer;

constexpr const char* kAsk = "how many lanterns are there?";

// ---------------------------------------------------------------- the databases

// A made-up noun per table: "lantern" for the first, syllables for the others.
std::string noun(int i) {
  if (i == 0) return "lantern";
  static const std::string consonants = "bdfgklmnprstvz", vowels = "aeiou";
  std::string word;
  for (int n = i * 37 + 11, k = 0; k < 3; ++k, n /= static_cast<int>(consonants.size() * vowels.size())) {
    word += consonants[n % consonants.size()];
    word += vowels[(n / consonants.size()) % vowels.size()];
  }
  return word + "t";
}

std::vector<std::string> table_sql(int tables, const std::string& schema_prefix = "") {
  std::vector<std::string> sql;
  for (int i = 0; i < tables; ++i) {
    const std::string name = schema_prefix + noun(i) + "s";
    sql.push_back("CREATE TABLE " + name + " (id INTEGER PRIMARY KEY, name VARCHAR(40), " + noun((i + tables - 1) % tables) +
                  "_id INTEGER, " + noun((i * 7 + 3) % tables) + " INTEGER, amount NUMERIC(10,2), created DATE, " +
                  "status VARCHAR(10))");
    std::string rows = "INSERT INTO " + name + " (id, name, amount, status) VALUES ";
    for (int k = 1; k <= 5; ++k)
      rows += (k > 1 ? ", (" : "(") + std::to_string(k) + ", '" + noun(i) + " " + std::to_string(k) + "', " +
              std::to_string(k * 3) + ".5, '" + (k % 2 ? "open" : "closed") + "')";
    sql.push_back(rows);
  }
  return sql;
}

void run_sql(const std::string& url, const std::vector<std::string>& statements) {
  hostkit::db::Engine engine(hostkit::db::Url::parse(url));
  auto c = engine.connect();
  for (const auto& s : statements) c->execute(s);
  c->commit();
  c->close();
}

const fs::path& folder() {
  static const benchsupport::ProcessFolder f("bench_schema_scale");
  return f.path();
}

// The SQLite file of `tables` tables, made at its first use.
const fs::path& database(int tables) {
  static std::map<int, fs::path> made;
  auto it = made.find(tables);
  if (it != made.end()) return it->second;
  const fs::path file = folder() / ("tables_" + std::to_string(tables) + ".db");
  run_sql("sqlite:///" + file.string(), table_sql(tables));
  // A file changed in the last second has its schema's fingerprint read at
  // every ask (kept_schemas.h): the asks measured come after that second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  return made.emplace(tables, file).first->second;
}

// ---------------------------------------------------------------- processes

int run_ask_process(const fs::path& db, const fs::path& cache) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder().c_str()) != 0) _exit(127);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::string url = "sqlite:///" + db.string();
    std::vector<const char*> argv{ZEMBROTA_BINARY, "ask", "--db", url.c_str(), "--no-record", kAsk, nullptr};
    execv(ZEMBROTA_BINARY, const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

void report(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["min_ms"] = ms.front();
  state.counters["median_ms"] = ms[ms.size() / 2];
}

void BM_FirstAsk(benchmark::State& state) {
  const fs::path& db = database(static_cast<int>(state.range(0)));
  const fs::path cache = folder() / "first_cache";
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(cache);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const int code = run_ask_process(db, cache);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (code != 0) state.SkipWithError("the ask was not answered");
  }
  report(state, ms);
}

void BM_ColdAsk(benchmark::State& state) {
  const fs::path& db = database(static_cast<int>(state.range(0)));
  const fs::path cache = folder() / "disk_cache";
  if (run_ask_process(db, cache) != 0) {  // the schema's cache on disk, the files in the page cache
    state.SkipWithError("the ask was not answered");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const int code = run_ask_process(db, cache);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (code != 0) state.SkipWithError("an ask failed");
  }
  report(state, ms);
}

// ---------------------------------------------------------------- in a server

void quiet() {
  static const bool once = [] {
    hostkit::set_log_sink([](int, const std::string& line, std::string_view) { if (std::getenv("SCALE_LOG")) std::fprintf(stderr, "%s\n", line.c_str()); });
    hostkit::demo::register_demo_models();
    setenv("XDG_CACHE_HOME", (folder() / "warm_cache").c_str(), 1);
    return true;
  }();
  (void)once;
}

void warm_asks(benchmark::State& state, const std::string& url) {
  aa::NativeAskOptions options{.locale = "en"};
  options.connector = zembrota::sro_query_builder::transient_connector_for_url(url, "scale");
  options.only_this_connector = true;
  const auto first = aa::answer_ask_natively(kAsk, options);  // the schema built and kept
  if (first.error || first.sentences.empty() || first.sentences.back().rows.empty()) {
    const std::string why = first.error ? *first.error
                            : first.sentences.empty() ? std::string("no sentence")
                                                      : first.sentences.back().error.value_or("no rows");
    state.SkipWithError(("the ask was not answered: " + why).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(aa::answer_ask_natively(kAsk, options));
}

void BM_WarmAsk(benchmark::State& state) {
  quiet();
  warm_asks(state, "sqlite:///" + database(static_cast<int>(state.range(0))).string());
}

std::optional<std::string> postgres_url() {
  if (const char* v = std::getenv("ZEMBROTA_TEST_POSTGRES_URL"); v && *v) return std::string(v);
  const char* dir = std::getenv("ZEMBROTA_TEST_SERVICES_DIR");
  std::ifstream in(fs::path(dir && *dir ? dir : "/tmp/zembrota-test-services") / "services.env");
  const std::string key = "ZEMBROTA_TEST_POSTGRES_URL=";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return std::nullopt;
}

// The tables in a schema of their own, which the connection's role finds
// first (its own name's schema comes first on the search path).
void BM_WarmAskPostgres(benchmark::State& state) {
  quiet();
  const auto url = postgres_url();
  if (!url) {
    state.SkipWithError("PostgreSQL is not configured (run scripts/test-services start)");
    return;
  }
  const int tables = static_cast<int>(state.range(0));
  std::string role;
  try {
    hostkit::db::Engine engine(hostkit::db::Url::parse(*url));
    auto c = engine.connect();
    role = c->execute("SELECT current_user").rows.at(0).at(0).to_text();
    c->execute("DROP SCHEMA IF EXISTS \"" + role + "\" CASCADE");
    c->execute("CREATE SCHEMA \"" + role + "\"");
    for (const auto& s : table_sql(tables, "\"" + role + "\".")) c->execute(s);
    c->commit();
    c->close();
  } catch (const std::exception& e) {
    state.SkipWithError((std::string("PostgreSQL is not available: ") + e.what()).c_str());
    return;
  }
  warm_asks(state, *url);
  run_sql(*url, {"DROP SCHEMA IF EXISTS \"" + role + "\" CASCADE"});
}

BENCHMARK(BM_FirstAsk)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColdAsk)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_WarmAsk)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmAskPostgres)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
