// The query action of one native "query" answer on the demo company (SQLite
// host database): running its command, publishing the result and rendering
// its card (results view, support card, knowledge graph), against running the
// bare command alone. Reports the median and 99th percentile of each and the
// difference of the medians (target: under 2 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "demo_host.h"
#include "modules/nlp/answering/action_executor/query_actions.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace {

namespace sqb = zembrota::sro_query_builder;
namespace aa = zembrota::ask_answerer;
namespace ae = zembrota::action_executor;

constexpr const char* kAsk = "list the customers from Madrid";

struct DemoAnswer {
  benchsupport::DemoDatabase database{"actions"};
  sqb::SRO_sentence_schema_class schema;
  double match_probability = 0;
  std::string sql;
  DemoAnswer() {
    const sqb::NativeAskAnswer answer = aa::answer_ask_natively(kAsk, {.execute = false});
    const auto& s = answer.sentences.at(0);
    schema = sqb::SRO_sentence_schema_class::from_json_str(s.sentence_schema_json);
    match_probability = s.match_probability;
    sql = s.sql;
  }
};

DemoAnswer& demo() {
  static DemoAnswer answer;
  return answer;
}

using benchsupport::percentile;

double ms_since(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void BM_QueryActionAgainstBareQuery(benchmark::State& state) {
  DemoAnswer& d = demo();
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("eid", std::int64_t{1});
  sentence.set("nl_sentence", kAsk);
  std::vector<double> action_ms, bare_ms;
  for (auto _ : state) {
    auto started = std::chrono::steady_clock::now();
    auto bare = zembrota::data_substrate::pn_execute_sql(d.sql, {.readable_df_values_with_entity_names = false});
    bare_ms.push_back(ms_since(started));
    benchmark::DoNotOptimize(bare);
    zembrota::dataset_pool::DatasetPool pool;
    started = std::chrono::steady_clock::now();
    auto result = ae::execute_query_type_commands(hostkit::View{}, sentence, "query", {d.schema}, kAsk, "",
                                                  {.SRO_to_SVO_match_probability = d.match_probability,
                                                   .ROZ_UraveDozoViza = &pool});
    action_ms.push_back(ms_since(started));
    benchmark::DoNotOptimize(result);
  }
  state.counters["action_p50_ms"] = percentile(action_ms, 0.50);
  state.counters["action_p99_ms"] = percentile(action_ms, 0.99);
  state.counters["bare_p50_ms"] = percentile(bare_ms, 0.50);
  state.counters["bare_p99_ms"] = percentile(bare_ms, 0.99);
  state.counters["overhead_p50_ms"] = percentile(action_ms, 0.50) - percentile(bare_ms, 0.50);
}

BENCHMARK(BM_QueryActionAgainstBareQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
