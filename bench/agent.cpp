// The agents' own cost beside the model's: a local provider on 127.0.0.1
// answers every request at once (a tool call until the conversation holds
// five tool results, then the submit call), and the figures are the wall time
// minus the time the provider's handler took.
//  - BM_AgentLoopStep: one step of the tool loop (model call, tool call, the
//    messages kept), p50/p99 per step over runs of six model calls (target
//    under 1 ms).
//  - BM_RecordedAgentAnswer: one answer of the agent answering method on the
//    demo company (the chat's tools assembled, a workflow-agent run, the card,
//    the answer stored with its stamps), p50/p99 per answer.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "demo_host.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/action_executor/agent_messages.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/answers/terminal_chat.h"
#include "modules/nlp/answering/ask_answerer/agent_answering.h"
#include "modules/nlp/answering/ask_answerer/agent_tools.h"
#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "modules/nlp/nlp_agentic_logic/agent_loop/tool_loop.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace {

namespace pc = zembrota::provider_catalog;
namespace al = zembrota::agent_loop;
namespace at = zembrota::agent_tool;
using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

// Shared by the provider, which submits after this many results, and by the per-step division,
// which adds one for the submit call.
constexpr int kToolSteps = 5;

// Builds a chat completion whose one choice holds one tool call. The arguments go in as a string
// of JSON text, as this reply format wants, not as a nested object. The call id and the token
// counts are the same in every reply.
std::string reply_with_call(const std::string& tool, const json& args) {
  return json{{"choices",
               {{{"message",
                  {{"role", "assistant"},
                   {"content", ""},
                   {"tool_calls", {{{"id", "c"}, {"type", "function"}, {"function", {{"name", tool}, {"arguments", args.dump()}}}}}}}}}}},
              {"usage", {{"prompt_tokens", 900}, {"completion_tokens", 20}}}}
      .dump();
}

// A provider that answers at once: the date tool until the conversation holds
// five tool results, then the submit call.
class LocalProvider {
 public:
  // Both replies are built once and copied into the handler, so a request costs little more than
  // counting and copying text.
  LocalProvider() {
    const std::string lookup = reply_with_call("get_date_of_today_tool", json::object());
    const std::string submit = reply_with_call(at::kSubmitFinalAnswer, {{"answer", "Five lookups done."}, {"has_answer", true},
                                                                        {"confidence", 0.9}});
    // The pattern matches every path, so the provider does not depend on the route the client
    // appends to its base URL.
    server_.Post(".*", [this, lookup, submit](const httplib::Request& request, httplib::Response& response) {
      const auto start = Clock::now();
      // Counts tool messages by searching the raw body, which is cheaper than parsing it. The
      // match is exact: a client that wrote a blank after the colon would never reach five. Quotes
      // inside message text are escaped in JSON and so do not match.
      std::size_t tool_results = 0;
      for (std::size_t at = request.body.find("\"role\":\"tool\""); at != std::string::npos;
           at = request.body.find("\"role\":\"tool\"", at + 1))
        ++tool_results;
      // Requests one to five carry zero to four results and get the lookup; the sixth carries five
      // and gets the submit call.
      response.set_content(tool_results < kToolSteps ? lookup : submit, "application/json");
      // Only the handler's own work is added. HTTP parsing and socket time on both sides stay in
      // the figure charged to the agent.
      handler_ns_ += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The port is bound already; the wait below returns only when the server runs, so no benchmark
    // sends a request too early.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop makes the listening call return, which lets join finish before the members are destroyed.
  ~LocalProvider() {
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Reads and clears in one step. Callers use it before a run to drop old time and after it to
  // take that run's share.
  long long take_handler_ns() { return handler_ns_.exchange(0); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Atomic because server threads add to it while the benchmark thread takes it.
  std::atomic<long long> handler_ns_{0};
};

// Started at the first call and shared by both benchmarks until the program exits.
LocalProvider& provider() {
  static LocalProvider p;
  return p;
}

void BM_AgentLoopStep(benchmark::State& state) {
  zembrota::data_substrate::Config config;
  config.read_string("[LLM]\ndeepseek_base_url = " + provider().base() + "/v1\n", "bench.ini");
  // The client comes from the provider catalogue, so its real request building and reply parsing
  // are part of the measured step.
  const pc::LlmClientPtr client =
      pc::PROVIDER_REGISTRY().at("deepseek").chat_factory("deepseek-chat", 0.2, std::string("bench-key"), config);
  const al::ToolCallingAgent agent(client,
                                   {zembrota::ask_answerer::get_date_of_today_tool(), zembrota::action_executor::submit_final_answer()},
                                   {.system_prompt = "Look up, then submit.", .final_answer_tool = at::kSubmitFinalAnswer});
  std::vector<double> per_step_us;
  for (auto _ : state) {
    provider().take_handler_ns();
    const auto start = Clock::now();
    // Each run begins with a single message, so the conversation grows from the same start every
    // time and always needs six model calls.
    const al::AgentRun run = agent.invoke({pc::ChatMessage::human("What is the date, five times over?")});
    const auto total = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    benchmark::DoNotOptimize(run);
    // One sample is the average step of one run: 3,000,000 ns in total less 60,000 ns in the
    // handler is 2,940 µs, or 490 µs for each of six steps. A single slow step is thus spread over
    // its run.
    per_step_us.push_back(static_cast<double>(total - provider().take_handler_ns()) / 1000.0 / (kToolSteps + 1));
  }
  state.counters["p50_us"] = benchsupport::percentile(per_step_us, 0.50);
  state.counters["p99_us"] = benchsupport::percentile(per_step_us, 0.99);
}

void BM_RecordedAgentAnswer(benchmark::State& state) {
  benchsupport::DemoDatabase demo("agent");
  const std::filesystem::path cwd = std::filesystem::temp_directory_path() / ("zembrota_bench_agent_cwd_" + std::to_string(getpid()));
  std::filesystem::create_directories(cwd);
  // The settings file below is written to this folder, which is made current before the
  // configuration is read again.
  std::filesystem::current_path(cwd);
  {
    // The inner block closes the file before the cache reset, so the next read finds it complete.
    std::ofstream ini(cwd / "pn_config.ini");
    ini << "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\nllm_temperature = 0.2\ndeepseek_base_url = "
        << provider().base() << "/v1\n[nlp]\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = True\n"
        << "max_agent_execution_retries = 0\nuse_db_query_in_nlp_if_available_for_agents = False\n";
  }
  setenv("DEEPSEEK_API_KEY", "bench-key", 1);
  // Settings and clients may be left from earlier work in this process; both caches are dropped so
  // that the new file and key are used.
  zembrota::data_substrate::pn_reset_config_cache();
  zembrota::action_executor::reset_llm_client_cache();
  std::vector<double> per_answer_us;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each answer gets a stored sentence of its own, numbered by n. Storing it is preparation, so
    // it happens while the timer is paused and before the sample's own clock starts.
    const hostkit::Record sentence =
        zembrota::sro_query_builder::store_terminal_sentence("bench agent ask " + std::to_string(n++), "en");
    state.ResumeTiming();
    provider().take_handler_ns();
    const auto start = Clock::now();
    // Assembling the tools lies inside the timed part because each answer pays for it.
    const auto tools = zembrota::ask_answerer::create_agent_tools(nullptr, {.entity = &sentence});
    const auto out = zembrota::ask_answerer::answer_request_via_agent(nullptr, sentence, "What is the date, five times over?", tools);
    const auto total = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    // An answer without a stored id skipped part of the work, so the benchmark reports an error
    // instead of a flattering figure.
    if (!out.stored_answer_eid) state.SkipWithError("the answer was not stored");
    per_answer_us.push_back(static_cast<double>(total - provider().take_handler_ns()) / 1000.0);
  }
  state.counters["p50_us"] = benchsupport::percentile(per_answer_us, 0.50);
  state.counters["p99_us"] = benchsupport::percentile(per_answer_us, 0.99);
  std::error_code ignored;
  // Leaves the folder before removing it, so the process is not left in a deleted directory.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(cwd, ignored);
}

// A fixed count gives a known sample, 300 runs or 1,800 model calls, and keeps the library from
// repeating the function to find a count of its own.
BENCHMARK(BM_AgentLoopStep)->Unit(benchmark::kMicrosecond)->Iterations(300);
// With 100 samples the 99th percentile rests on the slowest one or two answers.
BENCHMARK(BM_RecordedAgentAnswer)->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
