// A cold `zembrota ask` as a person runs it in a terminal: the whole process,
// from exec to exit, for a one-sentence English and Spanish ask on the demo
// company (the host database in the working folder, which also records the
// ask, as `zembrota ask` does by default) and on a second SQLite database
// given with --db (the development set's music store, when it is found
// beside the repository). Each benchmark runs the process repeatedly and
// reports the minimum and the median wall time, and the median of the
// processes' peak resident memory as the kernel accounts the finished child.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "build_paths.h"
#include "process_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the binary in `cwd` with its output thrown away; the exit status,
// and the child's peak resident memory in KiB into `peak_kib` when given.
int run_zembrota(const std::vector<std::string>& args, const fs::path& cwd, long* peak_kib = nullptr) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    std::vector<char*> argv{const_cast<char*>(ZEMBROTA_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ZEMBROTA_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  if (peak_kib) *peak_kib = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// A working folder with the demo company as its host database, made once
// and removed at exit.
struct WorkFolder {
  benchsupport::ProcessFolder folder{"bench_cold_ask"};
  WorkFolder() {
    if (run_zembrota({"demo-db"}, folder.path()) != 0) std::abort();
  }
};

const fs::path& work_folder() {
  static const WorkFolder work;
  return work.folder.path();
}

// The second database: the development set's SQLite file beside the
// repository (../shared/data/askdev, or further up from a worktree).
fs::path second_database() {
  for (fs::path up = fs::path(ZEMBROTA_SOURCE_TREE).parent_path(); !up.empty() && up != up.root_path();
       up = up.parent_path())
    if (fs::exists(up / "shared" / "data" / "askdev" / "chinook.sqlite"))
      return up / "shared" / "data" / "askdev" / "chinook.sqlite";
  return {};
}

void BM_ColdAsk(benchmark::State& state, const std::string& lang, bool second) {
  std::vector<std::string> args = {"ask", "--lang", lang};
  if (second) {
    fs::path db = second_database();
    if (db.empty()) {
      state.SkipWithError("no second database beside the repository");
      return;
    }
    args.insert(args.end(), {"--db", "sqlite:///" + db.string()});
  }
  args.push_back(lang == "en" ? "how many customers are there?" : "¿cuántos clientes hay?");
  const fs::path& cwd = work_folder();
  if (run_zembrota(args, cwd) != 0) {  // answered, and the files in the page cache
    state.SkipWithError("the ask was not answered");
    return;
  }
  std::vector<double> ms;
  std::vector<long> peaks;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    long peak = 0;
    int code = run_zembrota(args, cwd, &peak);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    peaks.push_back(peak);
    if (code != 0) state.SkipWithError("an ask failed");
  }
  std::sort(ms.begin(), ms.end());
  std::sort(peaks.begin(), peaks.end());
  state.counters["min_ms"] = ms.front();
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["peak_MiB"] = static_cast<double>(peaks[peaks.size() / 2]) / 1024.0;
}

BENCHMARK_CAPTURE(BM_ColdAsk, en_demo, std::string("en"), false)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK_CAPTURE(BM_ColdAsk, es_demo, std::string("es"), false)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK_CAPTURE(BM_ColdAsk, en_second_db, std::string("en"), true)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK_CAPTURE(BM_ColdAsk, es_second_db, std::string("es"), true)->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace

BENCHMARK_MAIN();
