// SVO reading speed: short business asks per second through
// parse_NL_sentence_into_SVO_structures (segmenting, intent split, parse,
// cut and re-parse, extraction, modifiers, token table and display HTML, with
// no stored-answer lookup), and the same texts through the bare langpipe
// parse, measured in one run so that their ratio is the reader's cost.
// Trace lines are dropped (a sink that discards them), as in a server whose
// log threshold hides level 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/parse_driver.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"

namespace {

using namespace zembrota::svo_reader;

const std::vector<std::string>& english_asks() {
  static const std::vector<std::string> asks = {
      "Show the open orders with amount greater than 100.",
      "List the top 10 customers by total sales.",
      "How many orders were created last month?",
      "Show the products and their prices.",
      "Find the invoices of customer Acme.",
      "Show the sales by month.",
      "Which vendors supply more than 5 products?",
      "Give me the orders shipped in 2023.",
  };
  return asks;
}

const std::vector<std::string>& spanish_asks() {
  static const std::vector<std::string> asks = {
      "Muestra los pedidos con importe mayor que 100.",
      "Lista los 10 mejores clientes por ventas.",
      "Busca las facturas del cliente Acme.",
      "Muestra las ventas por mes.",
  };
  return asks;
}

hostkit::Record sentence_record(const std::string& lang) {
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("nl_sentence_language", hostkit::Value(lang));
  return sentence;
}

void quiet() {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void run_reader_and_bare_parse(benchmark::State& state, const std::string& lang, const std::vector<std::string>& asks) {
  quiet();
  hostkit::Record sentence = sentence_record(lang);
  Nlp nlp = initialize_nlp(sentence, nullptr, nullptr, false).first;
  double reader_seconds = 0, bare_seconds = 0;
  long long asks_done = 0;
  for (auto _ : state) {
    for (const auto& ask : asks) {
      auto start = std::chrono::steady_clock::now();
      auto parsed = zembrota::ask_answerer::parse_NL_sentence_into_SVO_structures(nullptr, sentence, ask, nullptr, nullptr,
                                                         {.use_db_query_in_nlp_if_available = false});
      reader_seconds += seconds_since(start);
      benchmark::DoNotOptimize(parsed);
      start = std::chrono::steady_clock::now();
      auto doc = nlp->pipeline()(ask);
      bare_seconds += seconds_since(start);
      benchmark::DoNotOptimize(doc);
      ++asks_done;
    }
  }
  state.counters["reader_asks_per_s"] = asks_done / reader_seconds;
  state.counters["bare_parses_per_s"] = asks_done / bare_seconds;
  state.counters["reader_cost_x_bare_parse"] = reader_seconds / bare_seconds;
}

void BM_SvoReaderVsBareParse_en(benchmark::State& state) { run_reader_and_bare_parse(state, "en", english_asks()); }
void BM_SvoReaderVsBareParse_es(benchmark::State& state) { run_reader_and_bare_parse(state, "es", spanish_asks()); }

BENCHMARK(BM_SvoReaderVsBareParse_en)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SvoReaderVsBareParse_es)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
