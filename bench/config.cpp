// Cost of reading the configuration on a hot path: a memoised
// pn_obtain_config() call (three modification-time checks and four
// environment lookups, no parsing) and one typed read from it.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include "modules/nlp/platform/data_substrate/config.h"

using namespace zembrota::data_substrate;

static void BM_ObtainConfigMemoised(benchmark::State& state) {
  pn_obtain_config();  // first call parses the packaged file
  for (auto _ : state) benchmark::DoNotOptimize(pn_obtain_config());
}
BENCHMARK(BM_ObtainConfigMemoised);

static void BM_ReadSettingWithFallback(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(pn_obtain_config()->getint("nlp", "sql_max_retries", 2));
}
BENCHMARK(BM_ReadSettingWithFallback);

static void BM_ParseAfterReset(benchmark::State& state) {
  for (auto _ : state) {
    pn_reset_config_cache();
    benchmark::DoNotOptimize(pn_obtain_config());
  }
}
BENCHMARK(BM_ParseAfterReset);

// The floor of a memoised call: the system calls alone (one getcwd, three
// stat), so the figure above can be read against this machine's syscall cost.
static void BM_SyscallFloor(benchmark::State& state) {
  char buf[4096];
  struct stat st {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(getcwd(buf, sizeof buf));
    for (int i = 0; i < 3; ++i) benchmark::DoNotOptimize(stat("pn_config.ini", &st));
  }
}
BENCHMARK(BM_SyscallFloor);

BENCHMARK_MAIN();
