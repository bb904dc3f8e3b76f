// Suggested sentences on the demo company: a model list panel without the
// LLM method (its weight at 0: native-syntax sentences and the plan match,
// count 5), one native-syntax sentence, and the assembly of the chat panel's
// prompt (grammar reference, the packaged English vocabulary, a ten-turn
// conversation, tools and both extra categories). Reports the median and
// 90th percentile of each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <vector>

#include "demo_host.h"
#include "hostkit/models.h"
#include "hostkit/session.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/chat_page.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/native_builder.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_generators.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/vocabulary.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace {

namespace as = zembrota::ask_suggester;
using benchsupport::percentile;
using Clock = std::chrono::steady_clock;

// The demo company in a folder of its own, which is also the working
// directory, with the LLM method weighted out.
struct Setup {
  benchsupport::DemoDatabase demo{"suggestions"};
  Setup() {
    const auto dir = std::filesystem::path(hostkit::db::get_engine()->url().database.value_or("")).parent_path();
    std::filesystem::current_path(dir);
    std::ofstream("pn_config.ini") << "[nlp]\nask_suggester_llm_proportion = 0\n";
    std::ofstream("deterministic_plan_registry.json")
        << R"({"customer_follow_up": {"description": "Follow up the customers with overdue invoices", "nodes": {}}})";
    zembrota::data_substrate::pn_reset_config_cache();
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

template <class Body>
void timed(benchmark::State& state, Body&& body) {
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    body();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  state.counters["p50_us"] = percentile(us, 0.50);
  state.counters["p90_us"] = percentile(us, 0.90);
}

void BM_ModelListPanelWithoutLlm(benchmark::State& state) {
  setup();
  const hostkit::Model& customer = *hostkit::find_model("Customer");
  auto session = hostkit::get_session();
  std::size_t items = 0;
  timed(state, [&] { items = as::generate_model_list_suggestions(customer, *session, {.count = 5}).size(); });
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ModelListPanelWithoutLlm)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_OneNativeSentence(benchmark::State& state) {
  setup();
  const hostkit::Model& customer = *hostkit::find_model("Customer");
  timed(state, [&] { benchmark::DoNotOptimize(as::_build_one_native_syntax_sentence(&customer, "en")); });
}
BENCHMARK(BM_OneNativeSentence)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ChatPromptAssembly(benchmark::State& state) {
  setup();
  as::ChatPromptParts parts;
  for (int i = 0; i < 10; ++i) parts.prior_sentences.push_back("how many orders did customer " + std::to_string(i) + " place?");
  parts.referenced_tables = {"customer", "order", "order_line"};
  for (int i = 0; i < 40; ++i) parts.tools.push_back({"tool_" + std::to_string(i), "Does thing number " + std::to_string(i)});
  parts.connector_context = "- warehouse: stock, shelf, movement";
  parts.documents_available = true;
  timed(state, [&] {
    parts.vocabulary_block = as::_load_synonym_vocabulary("en");
    benchmark::DoNotOptimize(as::build_chat_page_prompt(parts));
  });
}
BENCHMARK(BM_ChatPromptAssembly)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
