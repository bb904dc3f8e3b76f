// Language pipeline speed: words per second on one core for tokenize + tag +
// parse (+ lemmas, features and entity rules) over the treebank test texts;
// model load time, warm (files in the page cache) and cold (a fresh copy of
// the files whose pages are dropped from the page cache first), with the
// memory a loaded pipeline makes resident before and after its first ask.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "build_paths.h"
#include "langpipe/conllu.h"
#include "langpipe/pipeline.h"

namespace {

namespace fs = std::filesystem;

// The treebanks live beside the repository (../shared/data/ud, or further
// up from a worktree), or where LANGPIPE_UD_DIR says.
fs::path ud_dir() {
  if (const char* d = std::getenv("LANGPIPE_UD_DIR"); d && *d) return d;
  for (fs::path up = fs::path(ZEMBROTA_SOURCE_TREE).parent_path(); !up.empty() && up != up.root_path();
       up = up.parent_path())
    if (fs::exists(up / "shared" / "data" / "ud")) return up / "shared" / "data" / "ud";
  return "ud";
}

struct Texts {
  std::vector<std::string> sentences;
  size_t words = 0;
};

const Texts& test_texts(const std::string& lang) {
  static std::map<std::string, Texts> cache;
  auto& t = cache[lang];
  if (t.sentences.empty()) {
    auto file = ud_dir() / (lang == "en" ? "en_ewt-ud-test.conllu" : "es_gsd-ud-test.conllu");
    for (const auto& s : langpipe::read_conllu_file(file)) t.sentences.push_back(s.text());
  }
  return t;
}

long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

const langpipe::Pipeline& pipeline(const std::string& lang) {
  static std::map<std::string, langpipe::Pipeline> loaded;
  auto it = loaded.find(lang);
  if (it == loaded.end()) it = loaded.emplace(lang, langpipe::Pipeline::load_packaged(lang)).first;
  return it->second;
}

void BM_ParseTestText(benchmark::State& state, const std::string& lang, bool full) {
  const auto& nlp = pipeline(lang);
  const auto& texts = test_texts(lang);
  size_t words = 0;
  for (auto _ : state) {
    words = 0;
    for (const auto& s : texts.sentences) {
      langpipe::Doc doc = full ? nlp(s) : nlp.make_doc(s);
      words += static_cast<size_t>(doc.size());
      benchmark::DoNotOptimize(doc);
    }
  }
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(words) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["words"] = static_cast<double>(words);
}

// Heap bytes in use (resident growth alone misses memory the allocator
// reuses from an earlier load).
double heap_mib() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double mib(long kib) { return static_cast<double>(kib) / 1024.0; }

// A short ask of the language, the kind a terminal user types.
const char* short_ask(const std::string& lang) {
  return lang == "en" ? "how many customers are there?" : "¿cuántos clientes hay?";
}

// Memory counters of one load: what loading makes resident, what the first
// short ask adds (the weights its words need), and the heap the pipeline holds.
void count_memory(benchmark::State& state, const fs::path& dir, const std::string& lang) {
  long before = resident_kib();
  double heap_before = heap_mib();
  auto p = langpipe::Pipeline::load(dir);
  long loaded = resident_kib();
  double heap = heap_mib() - heap_before;
  benchmark::DoNotOptimize(p(short_ask(lang)));
  state.counters["resident_after_load_MiB"] = mib(loaded - before);
  state.counters["resident_after_first_ask_MiB"] = mib(resident_kib() - before);
  state.counters["heap_MiB"] = heap;
}

void BM_LoadWarm(benchmark::State& state, const std::string& lang) {
  const fs::path dir = langpipe::find_model_dir(lang);
  benchmark::DoNotOptimize(langpipe::Pipeline::load(dir));  // the files in the page cache
  for (auto _ : state) {
    auto p = langpipe::Pipeline::load(dir);
    benchmark::DoNotOptimize(p);
  }
  count_memory(state, dir, lang);
}

// Writes a copy of the model folder and drops the copy's pages from the page
// cache (allowed for clean pages of one's own files); returns the share of
// pages still cached, 0 when the drop worked.
double fresh_uncached_copy(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to.parent_path());
  fs::copy(from, to, fs::copy_options::recursive);
  size_t pages = 0, cached = 0;
  const long page = sysconf(_SC_PAGESIZE);
  for (const auto& entry : fs::directory_iterator(to)) {
    int fd = ::open(entry.path().c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    struct stat st {};
    ::fstat(fd, &st);
    if (st.st_size > 0) {
      void* m = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
      if (m != MAP_FAILED) {
        std::vector<unsigned char> in_core(static_cast<size_t>((st.st_size + page - 1) / page));
        if (::mincore(m, static_cast<size_t>(st.st_size), in_core.data()) == 0)
          for (unsigned char c : in_core) cached += c & 1;
        pages += in_core.size();
        ::munmap(m, static_cast<size_t>(st.st_size));
      }
    }
    ::close(fd);
  }
  return pages ? 100.0 * static_cast<double>(cached) / static_cast<double>(pages) : 0.0;
}

void BM_LoadCold(benchmark::State& state, const std::string& lang) {
  const fs::path from = langpipe::find_model_dir(lang);
  const fs::path dir = fs::temp_directory_path() / ("bench_langpipe_cold_" + std::to_string(getpid())) / lang;
  double still_cached = 0;
  for (auto _ : state) {
    state.PauseTiming();
    still_cached = std::max(still_cached, fresh_uncached_copy(from, dir));
    state.ResumeTiming();
    auto p = langpipe::Pipeline::load(dir);
    benchmark::DoNotOptimize(p);
  }
  state.counters["pages_still_cached_pct"] = still_cached;
  fresh_uncached_copy(from, dir);
  count_memory(state, dir, lang);
  fs::remove_all(dir.parent_path());
}

BENCHMARK_CAPTURE(BM_LoadWarm, en, std::string("en"))->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_LoadWarm, es, std::string("es"))->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_LoadCold, en, std::string("en"))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_LoadCold, es, std::string("es"))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ParseTestText, en_tokenize_only, std::string("en"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseTestText, en_full, std::string("en"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseTestText, es_full, std::string("es"), true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
