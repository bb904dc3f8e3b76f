// The token reports over 100,000 stamped answers on SQLite (a host database
// of the run's own): each report page's KPIs and charts as the report routes
// build them (read, date window, aggregation, figure), and one savings stamp
// of an answer (one update in a session of its own).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "demo_host.h"
#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings_charts.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings_report.h"
#include "modules/nlp/nlp_agentic_logic/query_ledger/native_savings.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_charts.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_report.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace {

// Rows seeded, with eids 1 to kAnswers without a gap; BM_StampOneAnswer relies on that range when
// it wraps its eid.
constexpr int kAnswers = 100000;

// 100,000 answers over two years, in every mode, 40 plans.
class StampedHost {
 public:
  // Builds the database in order: the directory must exist before the SQLite file is opened in it,
  // and the tables before the inserts.
  StampedHost() {
    // The process id keeps two runs at the same time out of each other's database.
    root_ = std::filesystem::temp_directory_path() / ("zembrota_bench_savings_" + std::to_string(getpid()));
    std::filesystem::create_directories(root_);
    // This moves the whole process, so a relative path opened from here on resolves inside a
    // directory that the destructor deletes.
    std::filesystem::current_path(root_);
    hostkit::host_models();
    hostkit::db::configure_host_database("sqlite:///" + (root_ / "host.db").string());
    zembrota::data_substrate::pn_reset_config_cache();
    auto c = hostkit::db::get_engine()->connect();
    for (const auto& sql : hostkit::create_table_statements(c->dialect())) c->execute(sql);
    static const char* const modes[] = {"native_nl_query", "full_deterministic", "tool_chainer",
                                        "agentic_planner_deterministic", "workflow_agent", "direct_llm"};
    static const char* const sources[] = {"text_to_query_estimate", "measured", "estimated", "planner", "promoted", "none"};
    for (int i = 1; i <= kAnswers; ++i) {
      // Picks the mode and, with it, whether the row has a plan and savings: 1 to 3 have both, 0
      // has savings but no plan, 4 and 5 have neither.
      const int m = i % 6;
      // Month and day get a leading zero below 10, and the day stops at 28 so that it exists in
      // every month. For i = 10 this gives 2024-11-11 10:00:00, for i = 83 it gives 2025-12-28
      // 10:00:00. Even i fall in 2024 and in odd months, odd i in 2025 and in even months, so
      // twelve distinct months hold rows, and each of them holds a single mode.
      const std::string day = std::to_string(2024 + (i % 2)) + "-" + (i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) +
                              "-" + (i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1) + " 10:00:00";
      c->execute("INSERT INTO pn_nlanswer (eid, nl_answer_name, creation_date, action_to_execute, pn_execution_mode, "
                 "pn_executed_plan_name, pn_agentic_baseline_input_tokens, pn_agentic_baseline_output_tokens, "
                 "pn_saved_input_tokens, pn_saved_output_tokens, pn_baseline_source) VALUES (:eid, 'a', :day, 'query', "
                 ":mode, :plan, 20000, 1500, :saved_in, :saved_out, :source)",
                 {{"eid", hostkit::Value(static_cast<std::int64_t>(i))},
                  {"day", hostkit::Value(day)},
                  {"mode", hostkit::Value(modes[m])},
                  {"plan", m == 0 || m >= 4 ? hostkit::Value() : hostkit::Value("plan " + std::to_string(i % 40))},
                  {"saved_in", hostkit::Value(static_cast<std::int64_t>(m >= 4 ? 0 : 8000 + i % 100))},
                  {"saved_out", hostkit::Value(static_cast<std::int64_t>(m >= 4 ? 0 : 500))},
                  {"source", hostkit::Value(sources[i % 6 == 3 ? 3 : m])}});
    }
    // One commit after the loop covers all the rows, instead of one per insert.
    c->commit();
    // Drops log lines for the rest of the process, so that writing them does not weigh on the
    // timings.
    hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  }
  // Runs at process exit, as the object is a static of host(). The host database is pointed away
  // from the file before the directory goes, and the error code keeps a failed removal from
  // throwing out of the destructor.
  ~StampedHost() {
    hostkit::db::configure_host_database("");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::filesystem::path root_;
};

// Fills the database on the first call and hands every later caller the same one, so a run whose
// filter selects no benchmark does not pay for the inserts.
StampedHost& host() {
  static StampedHost h;
  return h;
}

// Times each run of `page` and reports the median and the 99th percentile.
void time_page(benchmark::State& state, const std::function<void()>& page) {
  // Called before the loop so that the first benchmark's seeding stays out of its first sample.
  host();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    page();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  // The pages run nine iterations, so the 99th percentile here is governed by the slowest runs.
  state.counters["p50_ms"] = benchsupport::percentile(ms, 0.50);
  state.counters["p99_ms"] = benchsupport::percentile(ms, 0.99);
}

// The window takes in every seeded row: the earliest is on 2024-01-01 at 10:00 and the latest on
// 2025-12-28, so the result does not hang on whether the end day is included.
constexpr const char* kFrom = "2024-01-01";
constexpr const char* kTo = "2025-12-31";

void BM_DeterministicSavingsPage(benchmark::State& state) {
  namespace pl = zembrota::plan_ledger;
  time_page(state, [] {
    benchmark::DoNotOptimize(pl::build_savings_summary(kFrom, kTo));
    benchmark::DoNotOptimize(pl::build_savings_chart_html(kFrom, kTo));
    benchmark::DoNotOptimize(pl::build_savings_by_plan_chart_html(kFrom, kTo));
  });
}
BENCHMARK(BM_DeterministicSavingsPage)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_AnalyticalQueriesPage(benchmark::State& state) {
  namespace ql = zembrota::query_ledger;
  time_page(state, [] {
    benchmark::DoNotOptimize(ql::build_savings_summary(kFrom, kTo));
    benchmark::DoNotOptimize(ql::build_savings_by_month_chart_html(kFrom, kTo));
    benchmark::DoNotOptimize(ql::build_savings_by_action_type_chart_html(kFrom, kTo));
  });
}
BENCHMARK(BM_AnalyticalQueriesPage)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_ExecutionsUsagePage(benchmark::State& state) {
  namespace uo = zembrota::usage_overview;
  time_page(state, [] {
    uo::forget_page_rows();  // a page of its own: the previous page's read is not used
    benchmark::DoNotOptimize(uo::build_execution_overview_summary(kFrom, kTo));
    benchmark::DoNotOptimize(uo::build_execution_overview_chart_html(kFrom, kTo));
    benchmark::DoNotOptimize(uo::build_execution_overview_by_plan_chart_html(kFrom, kTo));
    benchmark::DoNotOptimize(uo::build_execution_overview_by_method_chart_html(kFrom, kTo));
  });
}
BENCHMARK(BM_ExecutionsUsagePage)->Unit(benchmark::kMillisecond)->Iterations(9);

// The same page with every call reading the answers afresh (the kept read
// dropped before each): what the page cost before its calls shared one read.
void BM_ExecutionsUsagePageReadingEachTime(benchmark::State& state) {
  namespace uo = zembrota::usage_overview;
  time_page(state, [] {
    uo::forget_page_rows();
    benchmark::DoNotOptimize(uo::build_execution_overview_summary(kFrom, kTo));
    uo::forget_page_rows();
    benchmark::DoNotOptimize(uo::build_execution_overview_chart_html(kFrom, kTo));
    uo::forget_page_rows();
    benchmark::DoNotOptimize(uo::build_execution_overview_by_plan_chart_html(kFrom, kTo));
    uo::forget_page_rows();
    benchmark::DoNotOptimize(uo::build_execution_overview_by_method_chart_html(kFrom, kTo));
  });
}
BENCHMARK(BM_ExecutionsUsagePageReadingEachTime)->Unit(benchmark::kMillisecond)->Iterations(9);

// Overwrites seeded rows that the page benchmarks read. Benchmarks run in registration order by
// default, so it stays last; registered earlier, it would change the modes, plans and savings
// those pages aggregate.
void BM_StampOneAnswer(benchmark::State& state) {
  host();
  // The library may call this function several times to settle the iteration count; each call
  // starts again at eid 1 with an empty sample list, so rows can be stamped more than once.
  std::int64_t eid = 1;
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    zembrota::plan_ledger::stamp_nlanswer_savings(hostkit::Value(eid), {.plan_name = std::string("plan 1"),
                                                                         .execution_mode = "full_deterministic",
                                                                         .savings = {{"baseline_input_tokens", 20000},
                                                                                     {"baseline_output_tokens", 1500},
                                                                                     {"saved_input_tokens", 20000},
                                                                                     {"saved_output_tokens", 1500},
                                                                                     {"baseline_source", "measured"}}});
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    // Moves to the next answer after the sample is taken and wraps within the seeded eids: 99999
    // gives 100000, and 100000 gives 1.
    eid = eid % kAnswers + 1;
  }
  state.counters["p50_us"] = benchsupport::percentile(us, 0.50);
  state.counters["p99_us"] = benchsupport::percentile(us, 0.99);
}
BENCHMARK(BM_StampOneAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
