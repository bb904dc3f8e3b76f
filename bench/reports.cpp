// Report routes: every report route, over 100,000 answers stamped with their
// confidence and their token savings on the demo company's SQLite database
// (25 months, eight answering methods and their execution modes, a third on
// a connector, a tenth by a plan), through the server's request handling as
// a signed-in Admin, once without and once with a date range. Target p50
// under 300 ms per route. A route whose builder is not bound is left out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fmt/format.h>

#include "demo_host.h"
#include "hostkit/auth.h"
#include "hostkit/modules.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nl_endpoints/reports.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/stamps.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_report.h"

namespace {

using Clock = std::chrono::steady_clock;

// Spread over eight methods, this gives 12,500 answers for each.
constexpr int kAnswers = 100000;
// With 100,000 answers, each sentence gets 20 of them.
constexpr int kSentences = 5000;

// The demo database with the stamped answers, and a server mounting the
// module's router.
class Setting {
 public:
  // The order matters: the database must exist before the columns are added, and both ensure calls
  // must come before fill(), whose insert names the stamp columns.
  Setting() : database_("reports") {
    hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
    zembrota::confidence_ledger::ensure_confidence_columns();
    zembrota::plan_ledger::ensure_savings_columns();
    fill();
    server_.mount("/api", zembrota::nl_endpoints::router());
    // Ignores the request, so each call counts as the same signed-in Admin and no login is needed.
    server_.set_authenticator([](const hostkit::http::Request&) {
      return std::optional<hostkit::http::User>(hostkit::http::User{1, "bench-admin", "Admin"});
    });
  }
  hostkit::http::Response get(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query) {
    hostkit::http::Request request;
    request.method = "GET";
    request.path = request.raw_path = "/api" + path;
    request.query = query;
    // Handled in process, without a socket: the figure covers routing, the user check and the
    // report itself, but no network.
    return server_.handle(request);
  }

 private:
  static void fill() {
    // Answering method, method type, execution mode (its savings stamp).
    static const char* const methods[][3] = {
        {"native_svo_sro", "deterministic", "native_nl_query"},
        {"deterministic_plan", "deterministic", "full_deterministic"},
        {"tool_chainer", "deterministic", "tool_chainer"},
        {"agentic_plan_deterministic_exec", "deterministic", "agentic_planner_deterministic"},
        {"workflow_agent", "probabilistic", "workflow_agent"},
        {"direct_llm", "probabilistic", "direct_llm"},
        {"pandasai", "probabilistic", "pandasai"},
        {"dataset_set_operation", "hybrid", ""}};
    static const char* const actions[] = {"query", "chart", "card", "summarize"};
    auto c = hostkit::db::get_engine()->connect();
    c->execute("INSERT INTO pn_dbconnector (database_alias) VALUES ('warehouse'), ('crm'), ('ledger')");
    const auto first_connector = c->execute("SELECT MIN(eid) FROM pn_dbconnector WHERE database_alias = 'warehouse'")
                                     .rows.at(0).at(0).as_int();
    // Numbering continues after the rows already in the table. On an empty one MAX is null,
    // COALESCE makes it 0 and the first eid is 1. The ids are fixed here because the link rows
    // below need them.
    const auto first_sentence = c->execute("SELECT COALESCE(MAX(eid), 0) + 1 FROM pn_nlsentence").rows.at(0).at(0).as_int();
    const auto first_answer = c->execute("SELECT COALESCE(MAX(eid), 0) + 1 FROM pn_nlanswer").rows.at(0).at(0).as_int();
    for (int s = 0; s < kSentences; ++s)
      c->execute("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (:e, :t)",
                 {{"e", hostkit::Value(first_sentence + s)}, {"t", hostkit::Value("ask " + std::to_string(s))}});
    // The columns are derived from a by remainders, with no random source, so each run stamps the
    // same values and figures of different runs can be compared.
    for (int a = 0; a < kAnswers; ++a) {
      const auto* method = methods[a % 8];
      const long long eid = first_answer + a;
      hostkit::Value plan;
      // Other answers keep a null plan. As a is a multiple of 10 here, a % 30 can be 0, 10 or 20,
      // which makes three plan names.
      if (a % 10 == 0) plan = hostkit::Value("plan " + std::to_string(a % 30));
      // a % 25 counts months from January 2024 up to January 2026. For a = 40 it is 15, giving
      // 2025-04-13 16:00:00. Days stop at 28 so that the date is valid in February too. As 25 and
      // 8 share no factor, each method turns up in each month.
      const std::string date = fmt::format("{}-{:02d}-{:02d} {:02d}:00:00", 2024 + (a % 25) / 12, (a % 25) % 12 + 1,
                                           a % 28 + 1, a % 24);
      const bool native = std::string(method[2]) == "native_nl_query";
      // Decides the savings stamp; the hybrid method is stamped like the probabilistic ones, with
      // nothing saved.
      const bool deterministic = std::string(method[1]) == "deterministic";
      hostkit::Value action, mode;
      if (native) action = hostkit::Value(actions[a % 4]);
      // dataset_set_operation has an empty mode in the table above, so its column is left null
      // rather than stored as an empty string.
      if (*method[2]) mode = hostkit::Value(method[2]);
      // For deterministic answers, saved and consumed tokens add up to the baseline of 15000 in
      // and 700 out. With a = 1234 the method is tool_chainer: 234 input tokens consumed and 14766
      // saved, 34 output tokens consumed and 666 saved. The others consume 12000 and 600.
      // Confidence runs from 0.00 to 0.96.
      c->execute("INSERT INTO pn_nlanswer (eid, creation_date, pn_answer_confidence, pn_answering_method_type, "
                 "pn_answering_method, pn_executed_plan_name, action_to_execute, pn_execution_mode, "
                 "pn_agentic_baseline_input_tokens, pn_agentic_baseline_output_tokens, pn_saved_input_tokens, "
                 "pn_saved_output_tokens, pn_consumed_input_tokens, pn_consumed_output_tokens, pn_baseline_source) "
                 "VALUES (:e, :d, :c, :t, :m, :p, :a, :x, 15000, 700, :si, :so, :ci, :co, 'estimated')",
                 {{"e", hostkit::Value(eid)},
                  {"d", hostkit::Value(date)},
                  {"c", hostkit::Value(static_cast<double>(a % 97) / 100.0)},
                  {"t", hostkit::Value(method[1])},
                  {"m", hostkit::Value(method[0])},
                  {"p", plan},
                  {"a", action},
                  {"x", mode},
                  {"si", hostkit::Value(deterministic ? 15000 - a % 500 : 0)},
                  {"so", hostkit::Value(deterministic ? 700 - a % 50 : 0)},
                  {"ci", hostkit::Value(deterministic ? a % 500 : 12000)},
                  {"co", hostkit::Value(deterministic ? a % 50 : 600)}});
      // The remainder walks round the sentences, so answers a and a + 5000 belong to the same one.
      c->execute("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (:s, :a)",
                 {{"s", hostkit::Value(first_sentence + a % kSentences)}, {"a", hostkit::Value(eid)}});
      if (a % 3 == 0)
        c->execute("INSERT INTO connects_via_db_connection (eid_from, eid_to) VALUES (:a, :c)",
                   {{"a", hostkit::Value(eid)}, {"c", hostkit::Value(first_connector + a % 3)}});
    }
    // A single commit covers the whole fill, so the rows are not committed one by one.
    c->commit();
  }

  // Declared before server_, so it is built first and destroyed last: the server does not outlive
  // the database its routes read.
  benchsupport::DemoDatabase database_;
  hostkit::http::Server server_;
};

Setting& setting() {
  // One instance for the whole process, so the 100,000 rows are inserted once and the benchmarks
  // share them.
  static Setting s;
  return s;
}

void BM_ReportRoute(benchmark::State& state, const std::string& path, bool ranged) {
  // The range takes in 12 of the 25 months, so 48,000 of the stamped answers fall inside it. An
  // empty query asks for all of them.
  const std::vector<std::pair<std::string, std::string>> query =
      ranged ? std::vector<std::pair<std::string, std::string>>{{"start_date", "2024-07-01"}, {"end_date", "2025-06-30"}}
             : std::vector<std::pair<std::string, std::string>>{};
  std::vector<double> ms;
  for (auto _ : state) {
    // Each call as the first of its page: no read of an earlier call is used.
    zembrota::usage_overview::forget_page_rows();
    // The clock starts after the rows are forgotten, so clearing them is not counted but reading
    // them again is.
    const auto start = Clock::now();
    const auto response = setting().get(path, query);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // Checked after the sample is taken. An error reply can be much quicker than a report, so
    // without the check a broken route would look fast.
    if (response.status != 200) state.SkipWithError(("answered " + std::to_string(response.status)).c_str());
  }
  state.counters["p50_ms"] = benchsupport::percentile(ms, 0.50);
  state.counters["p99_ms"] = benchsupport::percentile(ms, 0.99);
}

// Each pair is the path to request and the name under which report_builder() looks up the builder.
// The path also becomes the benchmark's name.
const char* const kRoutes[][2] = {
    {"/deterministic-plans-savings-chart", "deterministic_plans_savings_chart"},
    {"/deterministic-plans-savings-by-plan-chart", "deterministic_plans_savings_by_plan_chart"},
    {"/executions-savings-chart", "executions_savings_chart"},
    {"/executions-savings-by-plan-chart", "executions_savings_by_plan_chart"},
    {"/executions-savings-by-method-chart", "executions_savings_by_method_chart"},
    {"/executions-savings-summary", "executions_savings_summary"},
    {"/deterministic-plans-savings-summary", "deterministic_plans_savings_summary"},
    {"/nl-analytical-queries-savings-by-month-chart", "nl_analytical_queries_savings_by_month_chart"},
    {"/nl-analytical-queries-savings-by-action-type-chart", "nl_analytical_queries_savings_by_action_type_chart"},
    {"/nl-answers-confidence-by-month-chart", "nl_answers_confidence_by_month_chart"},
    {"/nl-answers-confidence-by-method-type-chart", "nl_answers_confidence_by_method_type_chart"},
    {"/nl-answers-confidence-by-plan-chart", "nl_answers_confidence_by_plan_chart"},
    {"/nl-answers-confidence-by-database-chart", "nl_answers_confidence_by_database_chart"},
    {"/nl-answers-confidence-by-database-method-type-chart", "nl_answers_confidence_by_database_method_type_chart"},
    {"/nl-answers-confidence-by-database-method-chart", "nl_answers_confidence_by_database_method_chart"},
    {"/nl-analytical-queries-savings-summary", "nl_analytical_queries_savings_summary"},
    {"/nl-answers-confidence-summary", "nl_answers_confidence_summary"},
    {"/deterministic-plans-confidence-summary", "deterministic_plans_confidence_summary"},
    {"/deterministic-plans-confidence-by-method-type-chart", "deterministic_plans_confidence_by_method_type_chart"},
    {"/deterministic-plans-confidence-by-database-method-type-chart",
     "deterministic_plans_confidence_by_database_method_type_chart"},
};

// The Executions Usage & Savings page: its summary and three charts, one
// request after the other as the page asks for them; they share one read.
void BM_ExecutionsUsagePage(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    // Called once per page and not per request: inside the loop below, it would make each of the
    // four requests read the rows again.
    zembrota::usage_overview::forget_page_rows();
    const auto start = Clock::now();
    for (const char* path : {"/executions-savings-summary", "/executions-savings-chart", "/executions-savings-by-plan-chart",
                             "/executions-savings-by-method-chart"})
      if (setting().get(path, {}).status != 200) state.SkipWithError((std::string(path) + " failed").c_str());
    // One sample is the sum of the four requests, not the time of a single route.
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  state.counters["p50_ms"] = benchsupport::percentile(ms, 0.50);
  state.counters["p99_ms"] = benchsupport::percentile(ms, 0.99);
}
BENCHMARK(BM_ExecutionsUsagePage)->Unit(benchmark::kMillisecond)->Iterations(9);

// Registered before main runs: a route whose builder is not bound is left out.
const bool registered = [] {
  // This runs during static initialization, ahead of the module loading in Setting's constructor,
  // so the module has to be loaded here before its builders are looked up.
  hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
  for (const auto& [path, handler] : kRoutes) {
    if (!zembrota::nl_endpoints::report_builder(handler)) continue;
    // Each bound route gets two benchmarks, ending in /all and /range, so the 20 routes give at
    // most 40.
    for (const bool ranged : {false, true})
      benchmark::RegisterBenchmark((std::string(path) + (ranged ? "/range" : "/all")).c_str(),
                                   [path = std::string(path), ranged](benchmark::State& state) {
                                     // The lambda runs long after this loop has ended, so it holds
                                     // its own copies of the path and the flag.
                                     BM_ReportRoute(state, path, ranged);
                                   })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(15);
  }
  // The value carries no information: the variable exists so that its initializer registers the
  // routes before main.
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
