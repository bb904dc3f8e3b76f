// Native ask latency end to end on the demo company (SQLite host database):
// each iteration answers a fixed list of 50 asks and reports the median and
// the 99th percentile of one ask, parse -> SQL (BM_AskToSql: composed, not
// run) and parse -> SQL -> rows (BM_AskToRows), plus how many asks got a
// command. Language pipelines, schema and synonyms are loaded before timing.
// BM_AskThroughEntry answers the same asks through the answering entry (the
// answering pass and the answering-method cascade around the same native
// road, cards collected but not rendered into a page, nothing recorded: the
// ask is a temporary answer record), so its figures less BM_AskToRows's are
// the orchestration's overhead per ask.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "ask_list.h"
#include "demo_host.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/entry.h"
#include "modules/nlp/nlp_chat_logic/dataset_pool/dataset_pool.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/ask.h"

namespace {

namespace sqb = zembrota::sro_query_builder;
namespace aa = zembrota::ask_answerer;

using benchsupport::Ask;
using benchsupport::kAsks;

// The demo company in a temporary SQLite file as the host's own database.
struct DemoHost {
  benchsupport::DemoDatabase database{"ask"};
  DemoHost() {
    for (const auto& ask : kAsks) sqb::answer_ask_natively(ask.text, {.locale = ask.locale});  // warm every cache
  }
};

DemoHost& demo_host() {
  static DemoHost host;
  return host;
}

using benchsupport::percentile;

void run_asks(benchmark::State& state, bool execute) {
  demo_host();
  std::vector<double> milliseconds;
  std::vector<double> query_milliseconds;
  long long with_command = 0, rounds = 0;
  for (auto _ : state) {
    for (const auto& ask : kAsks) {
      const auto started = std::chrono::steady_clock::now();
      sqb::NativeAskAnswer answer = sqb::answer_ask_natively(ask.text, {.locale = ask.locale, .execute = execute});
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      milliseconds.push_back(ms);
      double query_ms = 0;
      for (const auto& s : answer.sentences) {
        query_ms += s.query_seconds * 1000.0;
        if (!s.sql.empty()) ++with_command;
      }
      query_milliseconds.push_back(ms - query_ms);
      benchmark::DoNotOptimize(answer);
    }
    ++rounds;
  }
  state.counters["p50_ms"] = percentile(milliseconds, 0.50);
  state.counters["p99_ms"] = percentile(milliseconds, 0.99);
  // The same ask times less the time the database spent running the commands.
  state.counters["p50_ms_without_query"] = percentile(query_milliseconds, 0.50);
  state.counters["p99_ms_without_query"] = percentile(query_milliseconds, 0.99);
  state.counters["asks_with_sql"] = static_cast<double>(with_command) / static_cast<double>(rounds);
  state.SetItemsProcessed(static_cast<long long>(rounds) * 50);
}

void BM_AskToSql(benchmark::State& state) { run_asks(state, false); }
void BM_AskToRows(benchmark::State& state) { run_asks(state, true); }

// The ask as a temporary, unsaved answer record: the entry answers it in one
// pass and records nothing.
hostkit::Record ask_record(const Ask& ask) {
  hostkit::Record r(hostkit::host_models().NLAnswer);
  r.set("nl_sentence", hostkit::Value(ask.text));
  r.set("nl_sentence_language", hostkit::Value(ask.locale));
  return r;
}

aa::AnsweringResult answer_through_entry(const Ask& ask) {
  zembrota::dataset_pool::DatasetPool pool;
  return aa::parse_and_execute_actions_for_all_sentences(
      nullptr, ask_record(ask),
      {.render_pn_commands_results = false, .reuse_existing_db_query_sentences = false, .ROZ_UraveDozoViza = &pool});
}

void BM_AskThroughEntry(benchmark::State& state) {
  demo_host();
  static const bool loaded = [] {
    for (const char* m : {"zembrota.modules.nlp.nlp_chat_logic.svo_reader", "zembrota.modules.nlp.nlp_chat_logic.sro_query_builder",
                          "zembrota.modules.nlp.nlp_chat_logic.ask_answerer"})
      hostkit::load_module(m);
    for (const auto& ask : kAsks) answer_through_entry(ask);  // warm the entry's own caches
    return true;
  }();
  benchmark::DoNotOptimize(loaded);
  std::vector<double> milliseconds;
  long long answered = 0, rounds = 0;
  for (auto _ : state) {
    for (const auto& ask : kAsks) {
      const auto started = std::chrono::steady_clock::now();
      aa::AnsweringResult result = answer_through_entry(ask);
      milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
      for (const auto& r : result.record_answers) answered += r.answered ? 1 : 0;
      benchmark::DoNotOptimize(result);
    }
    ++rounds;
  }
  state.counters["p50_ms"] = percentile(milliseconds, 0.50);
  state.counters["p99_ms"] = percentile(milliseconds, 0.99);
  state.counters["asks_answered"] = static_cast<double>(answered) / static_cast<double>(rounds);
  state.SetItemsProcessed(static_cast<long long>(rounds) * 50);
}

BENCHMARK(BM_AskToSql)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AskThroughEntry)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AskToRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
