// Similarity matching costs:
//  - fuzzy ratio of two short schema names (target: >= 5 million calls/s per core);
//  - pn_similarity_matches of one term over a 300-label schema with the fuzzy
//    and word scorers (target: <= 50 us per term);
//  - the embedding service without any model, after the first failed load
//    (every call must answer "unavailable" within microseconds);
//  - the encoder on self-written models: the tiny test model and one of the
//    default model's shape (384 wide, 12 layers, 12 heads, 1536 inner), random
//    weights, 10-word texts, one thread; the loaded model's weight bytes are
//    reported as a counter.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>

#include <unistd.h>

#include "../tests/similarity/tiny_model.h"
#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/combiner.h"
#include "modules/nlp/base/similarity_core/embedding_service.h"
#include "modules/nlp/base/similarity_core/fuzzy.h"
#include "modules/nlp/platform/encoder/sentence_encoder.h"
#include "modules/nlp/platform/encoder/tokenizer.h"

namespace sc = zembrota::similarity_core;
namespace enc = zembrota::encoder;

namespace {

// Builds n distinct names in a fixed order, so every run measures the same input. The stem changes
// at each step and the tail every 20 steps: 0 gives customer_id, 19 quantity_id, 20 customer_name.
// The 20 stems and 10 tails are used up after 200 names; from there the index is appended, as in
// customer_id_200, which keeps the later names distinct.
std::vector<std::string> schema_names(std::size_t n) {
  static const char* stems[] = {"customer", "order",   "invoice", "product", "employee", "region",  "payment",
                                "shipment", "supplier", "category", "price",  "amount",   "date",    "status",
                                "address",  "contact", "account", "line",    "total",    "quantity"};
  static const char* tails[] = {"id", "name", "date", "code", "type", "total", "count", "note", "ref", "value"};
  std::vector<std::string> out;
  for (std::size_t i = 0; out.size() < n; ++i)
    out.push_back(std::string(stems[i % 20]) + "_" + tails[(i / 20) % 10] + (i >= 200 ? "_" + std::to_string(i) : ""));
  return out;
}

void BM_FuzzyRatioShortNames(benchmark::State& state) {
  const auto names = schema_names(64);
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index only because there are 64 names, a power of two; another count
    // needs a modulo. Pairs run (0, 3), (1, 10), (2, 17) and so on. The two indexes differ by 6i +
    // 3, which is odd and so never a multiple of 64: no name is compared with itself.
    benchmark::DoNotOptimize(sc::fuzzy::ratio(names[i & 63], names[(i * 7 + 3) & 63]));
    ++i;
  }
  // One item is one ratio call, so the goal of 5 million a second reads as 200 ns per iteration.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_FuzzyRatioShortNames);

void BM_FuzzyRatioProcessedShortNames(benchmark::State& state) {
  const auto names = schema_names(64);
  std::size_t i = 0;
  for (auto _ : state) {
    // Both names are processed again inside the timed loop, so the difference from
    // BM_FuzzyRatioShortNames is the price of two default_processor calls.
    benchmark::DoNotOptimize(
        sc::fuzzy::ratio(sc::fuzzy::default_processor(names[i & 63]), sc::fuzzy::default_processor(names[(i * 7 + 3) & 63])));
    ++i;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_FuzzyRatioProcessedShortNames);

// With 300 labels, the last 100 carry a number suffix. The scorer benchmarks build the list before
// their timed loop, so its cost stays out of the figures.
std::vector<sc::Candidate> schema_candidates() {
  std::vector<sc::Candidate> out;
  for (auto& n : schema_names(300)) out.emplace_back(n);
  return out;
}

// The benchmarks take these in turn, so a reported time is an average over exact words,
// misspellings and words that are no stem, such as clients. Changing the list shifts the figures
// of all the 300-label benchmarks.
const std::vector<std::string> kTerms = {"customer name", "prodcut", "amount", "clients", "invoice total value",
                                         "order date", "shipping adress", "quantity"};

void BM_FuzzyScorer300(benchmark::State& state) {
  const auto candidates = schema_candidates();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sc::pn_fuzzy_text_scores(kTerms[i++ % kTerms.size()], candidates));
}
BENCHMARK(BM_FuzzyScorer300)->Unit(benchmark::kMicrosecond);

void BM_WordOverlapScorer300(benchmark::State& state) {
  const auto candidates = schema_candidates();
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(sc::pn_word_overlap_text_scores(kTerms[i++ % kTerms.size()], candidates));
}
BENCHMARK(BM_WordOverlapScorer300)->Unit(benchmark::kMicrosecond);

void BM_WordSubsetScorer300(benchmark::State& state) {
  const auto candidates = schema_candidates();
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(sc::pn_word_subset_text_scores(kTerms[i++ % kTerms.size()], candidates));
}
BENCHMARK(BM_WordSubsetScorer300)->Unit(benchmark::kMicrosecond);

// Fuzzy decides (its floor is met by a close name).
void BM_MatchesFuzzyDecides300(benchmark::State& state) {
  const auto candidates = schema_candidates();
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(sc::pn_similarity_matches(kTerms[i++ % kTerms.size()], candidates,
                                                       {.scorers = {"fuzzy", "word_overlap", "word_subset"},
                                                        .floors = {{"fuzzy", 0.6}}}));
  // An item is one term against all 300 labels: 50 us per term corresponds to 20,000 items a
  // second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MatchesFuzzyDecides300)->Unit(benchmark::kMicrosecond);

// Worst case: fuzzy's floor is out of reach, so all three scorers run.
void BM_MatchesAllWordScorers300(benchmark::State& state) {
  // word_overlap gets the same 1.1 floor as fuzzy, while word_subset, the last in the list, is
  // given none.
  const auto candidates = schema_candidates();
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(sc::pn_similarity_matches(kTerms[i++ % kTerms.size()], candidates,
                                                       {.scorers = {"fuzzy", "word_overlap", "word_subset"},
                                                        .floors = {{"fuzzy", 1.1}, {"word_overlap", 1.1}}}));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MatchesAllWordScorers300)->Unit(benchmark::kMicrosecond);

void BM_EmbedWithoutAnyModel(benchmark::State& state) {
  // Silenced so that log output neither disturbs the console report nor counts in the timing.
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  // The reset comes before the failing provider is set and the first call made, so state left by
  // earlier use of the service cannot answer in its place.
  sc::testing::reset_embedding_service();
  sc::testing::set_model_provider([]() -> std::shared_ptr<const enc::SentenceEmbedder> {
    throw std::runtime_error("not in the local model cache");
  });
  (void)sc::pn_embed_texts({"first"});  // the one failed load
  std::size_t i = 0;
  // Each call asks for a text not asked before (term 0, term 1, ...), so no answer can come from a
  // repeated text. Building that short string is part of the measured time.
  for (auto _ : state) benchmark::DoNotOptimize(sc::pn_embed_texts({"term " + std::to_string(i++)}, "query"));
  // The provider, the service state and the log sink are process-wide, so they are put back for
  // whatever benchmark runs next.
  sc::testing::set_model_provider({});
  sc::testing::reset_embedding_service();
  hostkit::set_log_sink({});
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_EmbedWithoutAnyModel);

// ---------------------------------------------------------------- encoder

struct BenchModel {
  // Deleted by run_encoder, not by a destructor.
  std::filesystem::path dir;
  std::unique_ptr<enc::SentenceTransformer> model;
};

// The order matters: the vocabulary is trained first, the tokenizer read from it gives the id
// count, that count sizes the random weights, and the model is loaded once all its files are
// written. A failed training yields nullptr, which the caller reports as a skip.
std::unique_ptr<BenchModel> build_model(simtest::TinyShape shape, const std::string& name) {
  auto m = std::make_unique<BenchModel>();
  // The name and the process id keep the two shapes, and two runs at the same time, in separate
  // folders.
  m->dir = std::filesystem::temp_directory_path() / ("zembrota-bench-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(m->dir);
  if (simtest::train_tiny_vocabulary(m->dir) != 0) return nullptr;
  enc::SentencePieceTokenizer tok(m->dir / "sentencepiece.bpe.model");
  // Overwrites whatever vocabulary size the caller set; shape is passed by value, so the caller's
  // copy stays as it was.
  shape.vocab = static_cast<int>(tok.id_count()) + 1;
  simtest::write_safetensors(m->dir / "model.safetensors", simtest::random_weights(shape, 11));
  simtest::write_model_files(m->dir, shape);
  m->model = std::make_unique<enc::SentenceTransformer>(m->dir);
  return m;
}

// Splits the corpus at spaces and picks words by fixed strides: text 0 takes words 0, 7, 14 up to
// 63, text 1 words 13, 20 up to 76, wrapping at the end of the list. The corpus must hold at least
// one word, since the index is taken modulo their number.
std::vector<std::string> ten_word_texts(std::size_t n) {
  const auto& corpus = simtest::tiny_corpus();
  std::vector<std::string> words;
  for (const auto& line : corpus) {
    std::size_t start = 0;
    while (start < line.size()) {
      std::size_t end = line.find(' ', start);
      if (end == std::string::npos) end = line.size();
      words.push_back(line.substr(start, end - start));
      start = end + 1;
    }
  }
  std::vector<std::string> texts;
  for (std::size_t t = 0; t < n; ++t) {
    std::string s;
    for (std::size_t w = 0; w < 10; ++w) s += (w ? " " : "") + words[(t * 13 + w * 7) % words.size()];
    texts.push_back(s);
  }
  return texts;
}

// The library may call a benchmark function several times to settle the iteration count, so the
// model is built and its folder removed on each call, outside the timed loop.
void run_encoder(benchmark::State& state, const simtest::TinyShape& shape, const std::string& name) {
  if (!enc::SentencePieceTokenizer::supported()) {
    state.SkipWithError("no sentence-piece support in this build");
    return;
  }
  auto m = build_model(shape, name);
  if (!m) {
    state.SkipWithError("could not build the model");
    return;
  }
  const auto texts = ten_word_texts(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(m->model->encode(texts));
  // Items are texts, not calls: 10 iterations with 32 texts count as 320.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.counters["weight_MB"] = static_cast<double>(m->model->weight_bytes()) / (1024.0 * 1024.0);
  // The model is released before the folder it was loaded from is deleted, and after the counter
  // above has read its weight size.
  m->model.reset();
  std::filesystem::remove_all(m->dir);
}

void BM_EncodeTinyModel(benchmark::State& state) { run_encoder(state, simtest::TinyShape{}, "tiny"); }
BENCHMARK(BM_EncodeTinyModel)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_EncodeMiniLMShape(benchmark::State& state) {
  simtest::TinyShape shape;
  // The width has to divide evenly among the heads: 384 / 12 gives 32 each. The vocabulary is left
  // out because build_model sets it from the small trained one, so weight_MB reflects that
  // vocabulary too.
  shape.hidden = 384;
  shape.heads = 12;
  shape.layers = 12;
  shape.intermediate = 1536;
  shape.max_positions = 512;
  shape.max_seq_length = 128;
  run_encoder(state, shape, "minilm");
}
BENCHMARK(BM_EncodeMiniLMShape)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
