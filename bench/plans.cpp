// Deterministic plans and tool chaining, with in-process tools (no model, no
// network), p50/p99 per call:
//  - BM_PlanRegistryRead: deterministic_plan_registry.json of 50 plans read
//    and checked.
//  - BM_PlanMatch50: an intent matched over those 50 plans (no embedding
//    weights here: the semantic path gives up and the plan names decide).
//  - BM_FiveStepWalk: a plan of five nodes walked, each node one tool call
//    whose mapping output is folded into the variables, each edge a condition
//    evaluated by the expression evaluator.
//  - BM_PlanAnswer: the whole deterministic entry: registry read, match over
//    50 plans, the five-step walk and the answer rendered (target p50 under 3 ms).
//  - BM_ChainBuild200: goal selection and a chain of two providers built over
//    a pool of 200 API tools (a fixed fake embedder stands in for the model).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/embedding_service.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/deterministic_answer.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_graph.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_matching.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_registry.h"
#include "modules/nlp/nlp_agentic_logic/tool_chainer/tool_chainer.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/encoder/sentence_encoder.h"

namespace {

namespace pr = zembrota::plan_runner;
namespace tc = zembrota::tool_chainer;
namespace at = zembrota::agent_tool;
using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
using zembrota::compat::PyValue;

// Takes the samples by value, so sorting leaves the caller's vector as it was and timed() can pass
// the same one twice.
double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  // 500 samples give index 250 for p50 and 495 for p99. The vector must not be empty, or size() -
  // 1 wraps around.
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

// A working folder with the settings and a registry of 50 plans, the fifth of
// which is the five-node plan the walk runs; logging silenced.
class PlanFolder {
 public:
  // The process id in the name keeps two runs at the same time out of each other's files.
  PlanFolder() : dir_(std::filesystem::temp_directory_path() / ("zembrota_bench_plans_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    // load_plan_registry() is called without a path, so the working directory decides which files
    // are read. The old one is saved just before, for the destructor.
    std::filesystem::current_path(dir_);
    // The unnamed stream closes at the end of this statement, so the settings are on disk before
    // the cache is reset.
    std::ofstream(dir_ / "pn_config.ini") << "[nlp]\nanswer_asks_via_deterministic_plan_and_execution = True\n"
                                             "answer_asks_via_tool_chainer = False\n";
    // Without the reset, settings cached by an earlier benchmark in this process could stay in
    // force.
    zembrota::data_substrate::pn_reset_config_cache();
    json registry = json::object();
    const char* topics[] = {"invoice", "order", "stock", "customer", "supplier", "payment", "shipment", "refund", "ticket", "contract"};
    const char* verbs[] = {"check", "refresh", "close", "review", "audit"};
    for (int i = 0; i < 50; ++i) {
      // i % 5 picks the verb and i / 5 the topic, so the 50 names are distinct. i = 5 gives
      // check_order_batch, the plan that gets the five nodes; i = 7 gives close_order_batch with a
      // single node.
      const std::string name = std::string(verbs[i % 5]) + "_" + topics[i / 5] + "_batch";
      registry[name] = {{"description", std::string(verbs[i % 5]) + " the " + topics[i / 5] + " records of a period"},
                        {"start_node", "n1"},
                        {"nodes", i == 5 ? five_nodes() : json({{"n1", {{"id", "n1"}, {"tool", "step_1"}}}})}};
    }
    std::ofstream(dir_ / "deterministic_plan_registry.json") << registry.dump(2);
    hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  }
  ~PlanFolder() {
    // Leaves the folder before deleting it. The error_code overload keeps a failed removal from
    // throwing out of the destructor, which would terminate the process.
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // step_1 .. step_5, each edge conditioned on the count the node folded in.
  static json five_nodes() {
    json nodes = json::object();
    for (int i = 1; i <= 5; ++i) {
      const std::string id = "n" + std::to_string(i);
      // The default is the way out when no path applies. n5 has nothing else, so the plan ends
      // there.
      json transitions = {{"default", "__end__"}};
      // For i = 2 the condition reads "count_2 > 0 and status == 'open'" and leads to n3. It holds
      // only once the output of step_2 has been folded into the variables.
      if (i < 5)
        transitions["paths"] = json::array({{{"condition", "count_" + std::to_string(i) + " > 0 and status == 'open'"},
                                             {"target", "n" + std::to_string(i + 1)}}});
      nodes[id] = {{"id", id}, {"tool", "step_" + std::to_string(i)}, {"transitions", transitions}};
    }
    return nodes;
  }

  static at::AgentTools tools() {
    at::AgentTools out;
    for (int i = 1; i <= 5; ++i) {
      at::AgentTool t{.name = "step_" + std::to_string(i), .description = "step"};
      // For i = 3 this is {"count_3": 3, "status": "open"}, which meets the condition on the edge
      // leaving n3. The names here and in five_nodes() have to change together.
      const std::string output = "{\"count_" + std::to_string(i) + "\": " + std::to_string(i) + ", \"status\": \"open\"}";
      // Captured by value, because the loop's string is gone when the tool is called. The
      // arguments are ignored.
      t.run = [output](const json&) { return PyValue::str(output); };
      out.push_back(std::make_shared<const at::AgentTool>(std::move(t)));
    }
    return out;
  }

 private:
  std::filesystem::path dir_, old_;
};

template <typename F>
void timed(benchmark::State& state, F&& run) {
  // Only run() lies between the two clock reads; storing the sample and computing the percentiles
  // stay outside the figures.
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    run();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  state.counters["p50_us"] = percentile(us, 0.50);
  state.counters["p99_us"] = percentile(us, 0.99);
}

void BM_PlanRegistryRead(benchmark::State& state) {
  PlanFolder folder;
  timed(state, [] { benchmark::DoNotOptimize(pr::load_plan_registry()); });
}

void BM_PlanMatch50(benchmark::State& state) {
  PlanFolder folder;
  // Read once ahead of the loop, so the figure holds the matching alone.
  const json registry = pr::load_plan_registry();
  timed(state, [&] { benchmark::DoNotOptimize(pr::match_query_against_plan_names_and_descriptions("check order batch", registry)); });
}

void BM_FiveStepWalk(benchmark::State& state) {
  PlanFolder folder;
  const json nodes = PlanFolder::five_nodes();
  const at::AgentTools tools = PlanFolder::tools();
  timed(state, [&] {
    // Fresh for each walk: counts left from an earlier one would satisfy the edge conditions even
    // if a tool's output were no longer folded in.
    json variables = json::object();
    const auto result = pr::walk_deterministic_plan_graph(nodes, "n1", variables, variables, tools, 25);
    // A condition that fails sends the walk to __end__ early. This check reports such a run as an
    // error instead of giving a time for a shorter walk.
    if (result.executed_plan.size() != 5) state.SkipWithError("the walk did not run five nodes");
  });
}

void BM_PlanAnswer(benchmark::State& state) {
  PlanFolder folder;
  const at::AgentTools tools = PlanFolder::tools();
  const json asked = {{"intent_text", "check order batch"}};
  timed(state, [&] {
    const auto answer = pr::answer_ask_using_deterministic_planner_and_executor("check the order batch", asked, json::array(), tools);
    // The length check also catches a wrong match, since each of the other 49 plans has one node.
    if (!answer.has_answer || answer.execution_metadata.plan_length != 5) state.SkipWithError("the plan did not answer");
  });
}

// Word-bag vectors: texts sharing words point alike.
class WordBagEmbedder : public zembrota::encoder::SentenceEmbedder {
 public:
  zembrota::encoder::EmbeddingMatrix encode(const std::vector<std::string>& texts) const override {
    zembrota::encoder::EmbeddingMatrix m(texts.size(), kDim);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // The small base value keeps the norm above zero, so an empty text does not lead to a
      // division by zero below.
      for (std::size_t j = 0; j < kDim; ++j) m.row(i)[j] = 0.01f;
      std::size_t start = 0;
      const std::string& t = texts[i];
      while (start < t.size()) {
        std::size_t end = t.find(' ', start);
        if (end == std::string::npos) end = t.size();
        // Each word adds 1 to one of 64 slots chosen by its hash. A repeated word counts again,
        // and two different words can share a slot.
        m.row(i)[std::hash<std::string>{}(t.substr(start, end - start)) % kDim] += 1.0f;
        start = end + 1;
      }
      float norm = 0;
      for (float x : m.row(i)) norm += x * x;
      // Scaling to unit length makes the dot product of two rows their cosine, whatever the number
      // of words.
      for (float& x : m.row(i)) x /= std::sqrt(norm);
    }
    return m;
  }
  std::size_t dimension() const override { return kDim; }

 private:
  static constexpr std::size_t kDim = 64;
};

at::AgentToolPtr api_tool(const std::string& name, const std::string& description, const std::vector<std::string>& required,
                          std::vector<std::string> outputs) {
  at::AgentTool t{.name = name, .description = description, .output_fields = std::move(outputs)};
  t.pn_tool_module = "bench";
  t.pn_tool_route_group = name;
  // A tool without required arguments keeps its args_schema unset, as the 197 filler tools do.
  if (!required.empty()) {
    at::ArgSchema schema{.class_name = "_" + name};
    for (const auto& r : required) schema.fields.push_back({.name = r});
    t.args_schema = schema;
  }
  t.run = [](const json&) { return PyValue::str("{}"); };
  return std::make_shared<const at::AgentTool>(std::move(t));
}

void BM_ChainBuild200(benchmark::State& state) {
  PlanFolder folder;
  namespace sc = zembrota::similarity_core::testing;
  // Drops a service built earlier in the process, so that the provider set next is the one used.
  sc::reset_embedding_service();
  sc::set_model_provider([] { return std::make_shared<const WordBagEmbedder>(); });
  at::AgentTools pool;
  for (int i = 0; i < 197; ++i)
    pool.push_back(api_tool("list_records_" + std::to_string(i), "list the records of table " + std::to_string(i), {},
                            {"record_" + std::to_string(i) + "_eid", "record_" + std::to_string(i) + "_name"}));
  // The three tools form the expected chain: cancel_order needs order_ref_id, lookup_order yields
  // order_ref but needs customer_id, and find_customer yields that from customer_name. With the
  // 197 fillers, the pool holds 200.
  pool.push_back(api_tool("find_customer", "find a customer by name", {"customer_name"}, {"customer_id"}));
  pool.push_back(api_tool("lookup_order", "look up the open order of a customer", {"customer_id"}, {"order_ref"}));
  pool.push_back(api_tool("cancel_order", "cancel an open order with a reason", {"order_ref_id", "reason"}, {}));
  // These supply the two arguments no tool in the pool produces: the reason for cancel_order and
  // the customer name for find_customer.
  const json values = json::array(
      {{{"schema_attribute_name", "reason"}, {"schema_attribute_subject_name", "order"}, {"schema_attribute_value", "duplicate"}},
       {{"schema_attribute_name", "customer name"}, {"schema_attribute_subject_name", "customer"}, {"schema_attribute_value", "Acme"}}});
  timed(state, [&] {
    const auto goal = tc::_select_goal_tool("cancel order", pool, 0.35, 0.10);
    tc::ChainBuild build;
    // The null test comes first, so _build_chain() is not called without a goal tool. A size of
    // three means both providers were found in addition to the goal.
    if (!goal.tool || !tc::_build_chain(goal.tool, pool, {}, values, 0, {}, build) || build.chain.size() != 3)
      state.SkipWithError("no chain of three tools");
  });
  // Removes the fake embedder again, so a benchmark run afterwards in this process does not get
  // it; BM_PlanMatch50 counts on having no model.
  sc::set_model_provider({});
  sc::reset_embedding_service();
}

BENCHMARK(BM_PlanRegistryRead)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_PlanMatch50)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_FiveStepWalk)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_PlanAnswer)->Unit(benchmark::kMicrosecond)->Iterations(500);
// With 200 samples, p99 is index 198, the second slowest build.
BENCHMARK(BM_ChainBuild200)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
