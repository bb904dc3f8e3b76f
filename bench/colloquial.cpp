// Colloquial terms of one sentence against a synonyms table of 500 colloquial
// term definitions: cold (the registered terms parsed for this table and
// pipeline, as after a synonyms file changed) and cached (the terms parsed
// earlier, the usual case), for the whole sentence context and for the
// matching alone. Trace lines are dropped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/colloquial_lexicon/matching.h"
#include "modules/nlp/native_road/colloquial_lexicon/sentence_context.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"

namespace {

namespace cl = zembrota::colloquial_lexicon;
using zembrota::Frame;

constexpr int kTerms = 500;
const char* const kSentence = "list the big customers of the north region with their orders";

// 500 made-up terms of two or three words over a few entity words; one of
// them ("big customers") occurs in the sentence.
std::shared_ptr<const Frame> synonyms_with_terms() {
  static const char* const adjectives[] = {"big", "small", "late", "early", "loyal", "new", "old", "quiet",
                                           "busy", "rare", "prime", "minor", "major", "local", "remote"};
  static const char* const nouns[] = {"customers", "orders", "products", "suppliers", "invoices", "employees"};
  std::string csv = "term,synonym,keyword_type,interpretation\n";
  for (int i = 0; i < kTerms; ++i) {
    const std::string noun = nouns[i % 6];
    std::string synonym = std::string(adjectives[i % 15]) + " " + noun;
    if (i >= 90) synonym = std::string(adjectives[(i / 15) % 15]) + " tier" + std::to_string(i) + " " + noun;
    csv += "Entity," + synonym + ",colloquial_term,Vorodov the " + noun + " which have a rank larger than " +
           std::to_string(i) + "\n";
  }
  return std::make_shared<const Frame>(zembrota::schema_loader::parse_synonyms_csv(csv));
}

zembrota::svo_reader::Nlp english() {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("nl_sentence_language", hostkit::Value("en"));
  return zembrota::svo_reader::initialize_nlp(sentence, nullptr, nullptr, false).first;
}

void BM_SentenceContextCold(benchmark::State& state) {
  auto nlp = english();
  const auto table = synonyms_with_terms();
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_shared<const Frame>(*table);  // a new table object: nothing cached for it
    state.ResumeTiming();
    benchmark::DoNotOptimize(cl::build_sentence_context(kSentence, fresh, nlp));
  }
}

void BM_SentenceContextCached(benchmark::State& state) {
  auto nlp = english();
  const auto table = synonyms_with_terms();
  cl::build_sentence_context(kSentence, table, nlp);
  for (auto _ : state) benchmark::DoNotOptimize(cl::build_sentence_context(kSentence, table, nlp));
}

void BM_MatchingCached(benchmark::State& state) {
  auto nlp = english();
  const auto table = synonyms_with_terms();
  const auto definitions = cl::colloquial_term_rows(table.get());
  const auto terms = cl::registered_terms(table, definitions, nlp);
  const auto doc = (*nlp)(kSentence);
  for (auto _ : state)
    benchmark::DoNotOptimize(cl::match_terms(cl::_words(*doc), doc->text(), definitions, *terms));
}

// The pre-test of a sentence answered from a stored answer, holding no term:
// every definition is tried.
void BM_PreTestWithoutTerms(benchmark::State& state) {
  const auto table = synonyms_with_terms();
  const auto definitions = cl::colloquial_term_rows(table.get());
  const std::string sentence = "how many invoices were paid by card in March";
  for (auto _ : state) benchmark::DoNotOptimize(cl::may_contain_colloquial_lexicon(sentence, definitions));
}

BENCHMARK(BM_SentenceContextCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SentenceContextCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchingCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreTestWithoutTerms)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
