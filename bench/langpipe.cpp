// Language pipeline speed: words per second on one core for tokenize + tag +
// parse (+ lemmas, features and entity rules) over the treebank test texts,
// model load time, and resident memory per loaded locale.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "langpipe/conllu.h"
#include "langpipe/pipeline.h"

namespace {

std::filesystem::path ud_dir() {
  if (const char* d = std::getenv("LANGPIPE_UD_DIR")) return d;
  // bench/langpipe.cpp -> repository -> ../shared/data/ud
  return std::filesystem::absolute(__FILE__).parent_path().parent_path().parent_path() / "shared" / "data" / "ud";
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

void BM_Load(benchmark::State& state, const std::string& lang) {
  long before = resident_kib();
  long grown = 0;
  double held = 0;
  for (auto _ : state) {
    double heap_before = heap_mib();
    auto p = langpipe::Pipeline::load(langpipe::find_model_dir(lang));
    grown = std::max(grown, resident_kib() - before);
    held = heap_mib() - heap_before;
    benchmark::DoNotOptimize(p);
  }
  state.counters["resident_MiB"] = static_cast<double>(grown) / 1024.0;
  state.counters["heap_MiB"] = held;  // what one loaded pipeline holds
}

BENCHMARK_CAPTURE(BM_Load, en, std::string("en"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Load, es, std::string("es"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ParseTestText, en_tokenize_only, std::string("en"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseTestText, en_full, std::string("en"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseTestText, es_full, std::string("es"), true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
