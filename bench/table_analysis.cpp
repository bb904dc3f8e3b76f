// Table analysis besides the model: one answer over three 1,000-row tables
// (the in-memory lake built, the prompt written, the model's statement
// checked and run read-only, the result judged, published and drawn), with a
// stand-in model that answers at once. Reported as the median and the 99th
// percentile of one answer (target: p50 under 10 ms).
//
// And the tool cap: 1,000 API tools and 10 curated ones cut to OpenAI's 128
// without an ask (target: under 0.2 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/answering/ask_answerer/table_analysis.h"
#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/nlp_agentic_logic/agent_toolset/tool_cap.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace {

namespace aa = zembrota::ask_answerer;
namespace at = zembrota::agent_tool;
namespace pc = zembrota::provider_catalog;
using Clock = std::chrono::steady_clock;
using hostkit::Value;
using zembrota::Frame;

// A model that always writes the same statement, at once.
class StatementWriter : public pc::LlmClient {
 public:
  explicit StatementWriter(std::string reply)
      : pc::LlmClient("openai", "ChatOpenAI", pc::ClientKind::Chat, "stand-in", {}, pc::Secret("bench")),
        reply_(std::move(reply)) {}
  // The messages and options are ignored and the token usage is fixed, so the model's share of a
  // measured answer is little more than copying the reply.
  pc::ChatReply invoke(const std::vector<pc::ChatMessage>&, const pc::InvokeOptions&) const override {
    return {.content = reply_, .tool_calls = {}, .usage = {.input = 900, .output = 60}};
  }

 private:
  std::string reply_;
};

std::shared_ptr<Frame> table(std::vector<std::pair<std::string, std::vector<Value>>> columns) {
  return std::make_shared<Frame>(Frame::from_columns(std::move(columns)));
}

// Customers, orders and products, 1,000 rows each.
std::vector<std::pair<std::string, std::shared_ptr<Frame>>> three_tables() {
  // The one id column, 1 to 1000, goes into all three tables, which is what lets the orders'
  // customer and product numbers find their match.
  std::vector<Value> ids, names, cities, customer_ids, product_ids, amounts, dates, product_names, prices, stock;
  for (int i = 0; i < 1000; ++i) {
    ids.emplace_back(i + 1);
    names.emplace_back("Customer " + std::to_string(i + 1));
    // 37 different cities, so grouping by city gives 37 groups and the statement's LIMIT 20 really
    // cuts the result.
    cities.emplace_back("City " + std::to_string(i % 37));
    // 7 shares no factor with 1000, so the 1,000 orders name each customer exactly once, in
    // scattered order: i = 150 gives 1050 % 1000 + 1 = 51. The 13 below does the same for
    // products. Both joins therefore keep exactly 1,000 rows.
    customer_ids.emplace_back((i * 7) % 1000 + 1);
    product_ids.emplace_back((i * 13) % 1000 + 1);
    amounts.emplace_back(10.0 + (i * 37) % 500 + 0.25);
    // Months run from 01 to 12, with a zero put before those of one digit: i % 12 = 8 gives "09"
    // and 9 gives "10".
    dates.emplace_back("2024-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "-15");
    product_names.emplace_back("Product " + std::to_string(i + 1));
    prices.emplace_back(1.5 + (i % 90));
    stock.emplace_back(i % 250);
  }
  return {{"customers", table({{"id", ids}, {"name", names}, {"city", cities}})},
          {"orders", table({{"id", ids}, {"customer_id", customer_ids}, {"product_id", product_ids},
                            {"amount", amounts}, {"order_date", dates}})},
          {"products", table({{"id", ids}, {"product_name", product_names}, {"price", prices}, {"stock", stock}})}};
}

void quiet() {
  hostkit::set_log_threshold_source([] { return 0; });
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
}

// Sorts the caller's samples in place and needs at least one, since the percentiles are read
// straight from the vector.
void report(benchmark::State& state, std::vector<double>& samples_us) {
  std::sort(samples_us.begin(), samples_us.end());
  // The share times the count, cut to a whole number, is the index: with 300 samples, 0.50 reads
  // index 150 and 0.99 reads index 297. The minimum keeps a share of 1.0 on the last sample.
  auto at = [&](double q) { return samples_us[std::min(samples_us.size() - 1, static_cast<std::size_t>(q * samples_us.size()))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
}

void BM_TableAnalysisAnswer(benchmark::State& state) {
  quiet();
  const auto tables = three_tables();
  // The table and column names in this statement must stay in step with three_tables and with the
  // names the pool is given below; otherwise the query cannot run.
  const auto model = std::make_shared<const StatementWriter>(
      "```sql\nSELECT c.\"city\", count(*) AS \"orders\", round(sum(o.\"amount\" * 1.0), 2) AS \"spent\", "
      "max(p.\"price\") AS \"dearest\"\nFROM \"orders\" o JOIN \"customers\" c ON c.\"id\" = o.\"customer_id\" "
      "JOIN \"products\" p ON p.\"id\" = o.\"product_id\"\nGROUP BY c.\"city\" ORDER BY \"spent\" DESC LIMIT 20\n```");
  std::vector<double> samples_us;
  for (auto _ : state) {
    // A new pool for each answer, so nothing an earlier answer added to it is there for the next
    // one. It is filled before the clock starts: the counters leave that work out, while the
    // benchmark's own time column includes it.
    zembrota::dataset_pool::DatasetPool pool;
    for (const auto& [name, df] : tables) pool.append(df, {.name = name});
    const auto start = Clock::now();
    aa::TableAnalysisOutcome out = aa::parse_and_answer_NL_asks_via_pandasai(
        nullptr, nullptr, &pool, "which cities spend the most?", {.llm = model});
    // The sample is taken before the outcome is checked, so the check does not count towards it.
    samples_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (!out.success) state.SkipWithError("the answer failed");
    benchmark::DoNotOptimize(out);
  }
  report(state, samples_us);
}

void BM_CapThousandApiToolsForOpenAI(benchmark::State& state) {
  at::AgentTools tools;
  for (int i = 0; i < 10; ++i)
    tools.push_back(std::make_shared<const at::AgentTool>(at::AgentTool{.name = "curated_" + std::to_string(i)}));
  // Together with the curated tools above, this makes 1,010 entries. Only these carry a module
  // name.
  for (int i = 0; i < 1000; ++i)
    tools.push_back(std::make_shared<const at::AgentTool>(
        at::AgentTool{.name = "GET__route_" + std::to_string(i), .pn_tool_module = "app.modules.x"}));
  std::vector<double> samples_us;
  for (auto _ : state) {
    const auto start = Clock::now();
    at::AgentTools capped = zembrota::agent_toolset::cap_agent_tools_for_llm_provider(tools, {.llm_type = "openai"});
    samples_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    // An exact comparison: a list cut too short is reported as an error just like one left too
    // long.
    if (capped.size() != 128) state.SkipWithError("not capped to 128");
    benchmark::DoNotOptimize(capped);
  }
  report(state, samples_us);
}

// The iteration count is fixed because it is also the number of samples: with 300, only two lie
// above the one read as the 99th percentile.
BENCHMARK(BM_TableAnalysisAnswer)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_CapThousandApiToolsForOpenAI)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
