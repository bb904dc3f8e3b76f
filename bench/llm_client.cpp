// LLM client overhead per call, per API shape: each call goes to a local
// server on 127.0.0.1 that answers at once with a canned reply of that shape;
// the figure is the call's wall time minus the time the server's handler took
// (so it holds the client's request building, the loopback connection, HTTP
// on both sides and the reply parsing). Reported as the median and the 99th
// percentile of one call (target: under 1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/provider_catalog.h"

namespace {

namespace pc = zembrota::provider_catalog;
using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

// The extra pair of braces around the message pair makes choices an array holding one object.
// nlohmann reads a brace list as an object only when each element is a pair starting with a
// string.
std::string openai_body() {
  return json{{"choices", {{{"message", {{"role", "assistant"}, {"content", "A short answer of a few words."}}}}}},
              {"usage", {{"prompt_tokens", 120}, {"completion_tokens", 12}}}}
      .dump();
}

// Canned replies by path; the handler time of the last request is kept.
class LocalProvider {
 public:
  LocalProvider() {
    const std::string openai = openai_body();
    replies_["/v1/chat/completions"] = openai;
    // The deployment name in this path has to equal azure_deployment in settings(), since the
    // handler looks up the exact path and answers 404 for any other. In the same way, the Gemini
    // and Bedrock paths below contain the model names their benchmarks pass.
    replies_["/openai/deployments/gpt-4o/chat/completions"] = openai;
    replies_["/ml/v1/text/chat"] = openai;
    replies_["/identity/token"] = R"({"access_token": "t", "expires_in": 3600})";
    replies_["/v1/messages"] =
        R"({"content": [{"type": "text", "text": "A short answer of a few words."}], "usage": {"input_tokens": 120, "output_tokens": 12}})";
    replies_["/v1beta/models/gemini-x:generateContent"] =
        R"({"candidates": [{"content": {"parts": [{"text": "A short answer of a few words."}]}}], "usageMetadata": {"promptTokenCount": 120, "candidatesTokenCount": 12}})";
    // Two JSON objects, one per line, with the text split between them. Only the last has done set
    // to true and carries the token counts, so the client has to join the pieces.
    replies_["/api/chat"] =
        "{\"message\": {\"content\": \"A short \"}, \"done\": false}\n"
        "{\"message\": {\"content\": \"answer.\"}, \"done\": true, \"prompt_eval_count\": 120, \"eval_count\": 12}\n";
    replies_["/model/m:1/converse"] =
        R"({"output": {"message": {"content": [{"text": "A short answer of a few words."}]}}, "usage": {"inputTokens": 120, "outputTokens": 12}})";
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      const auto start = Clock::now();
      auto it = replies_.find(request.path);
      if (it == replies_.end()) {
        response.status = 404;
      } else {
        response.set_content(it->second, "application/json");
      }
      // Stored before the handler returns, and so before the reply goes out: when invoke() comes
      // back, the value already belongs to its request. If one invoke() sends two requests, only
      // the second one's handler time is subtracted.
      handler_ns_ = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    };
    server_.Post(".*", handler);
    // Binding happens on the constructing thread, before the listener starts, so port_ is settled
    // by the time base() can be called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalProvider() {
    // stop() makes listen_after_bind() return, which lets the join end. Joining first would wait
    // forever, and destroying a thread that is still joinable terminates the process.
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  long long handler_ns() const { return handler_ns_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::map<std::string, std::string> replies_;
  // Atomic because the server's threads write it while the benchmark thread reads it. replies_
  // needs no lock, as it is filled before the listener starts and only read afterwards.
  std::atomic<long long> handler_ns_{0};
};

LocalProvider& provider() {
  // Built on first use and shared by the benchmarks, so they all talk to one server on one port.
  static LocalProvider p;
  return p;
}

zembrota::data_substrate::Config settings() {
  const std::string base = provider().base();
  zembrota::data_substrate::Config config;
  // The deepseek address includes /v1 because the canned path is /v1/chat/completions; the other
  // addresses are the bare server root.
  config.read_string("[LLM]\ndeepseek_base_url = " + base + "/v1\nazure_endpoint = " + base + "\nazure_deployment = gpt-4o\n"
                     "watsonx_url = " + base + "\nollama_base_url = " + base + "\naws_region = r\n",
                     "bench.ini");
  return config;
}

void measure(benchmark::State& state, const pc::LlmClientPtr& client, const pc::InvokeOptions& options = {}) {
  const std::vector<pc::ChatMessage> messages = {pc::ChatMessage::system("Answer briefly."),
                                                 pc::ChatMessage::human("What does gross margin mean?")};
  std::vector<double> overhead_us;
  for (auto _ : state) {
    const auto start = Clock::now();
    pc::ChatReply reply = client->invoke(messages, options);
    const auto total = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    benchmark::DoNotOptimize(reply);
    // With a total of 250,000 ns and 5,000 ns in the handler, the sample is 245.0 µs. The
    // library's own time column covers the whole loop body, handler included, so the counters are
    // the figures to read.
    overhead_us.push_back(static_cast<double>(total - provider().handler_ns()) / 1000.0);
  }
  std::sort(overhead_us.begin(), overhead_us.end());
  // For 2000 samples, q = 0.50 picks index 1000 and q = 0.99 index 1980; min() keeps q = 1 on the
  // last element. At least one sample is required, since size() - 1 wraps around on an empty
  // vector.
  auto at = [&](double q) { return overhead_us[std::min(overhead_us.size() - 1, static_cast<std::size_t>(q * overhead_us.size()))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
}

pc::LlmClientPtr chat_client(const std::string& provider_id, const std::string& model) {
  // settings() starts the local server if it is not yet running, so its start-up falls before the
  // timed loop.
  return pc::PROVIDER_REGISTRY().at(provider_id).chat_factory(model, 0.2, std::string("bench-key"), settings());
}

void BM_OpenAICompatible(benchmark::State& state) { measure(state, chat_client("deepseek", "deepseek-chat")); }
void BM_OpenAIStructured(benchmark::State& state) {
  const pc::ToolSpec submit{"submit", "Submit.", {{"type", "object"}, {"properties", {{"answer", {{"type", "string"}}}}}}};
  // The server answers with the same text body as for BM_OpenAICompatible, so a difference between
  // the two figures comes from the tool options.
  measure(state, chat_client("deepseek", "deepseek-chat"), {.tools = {submit}, .required_tool = "submit"});
}
void BM_AzureOpenAI(benchmark::State& state) { measure(state, chat_client("azure_openai", "gpt-4o")); }
// Providers with a fixed address are sent to the local provider for the run.
void measure_behind_fixed_host(benchmark::State& state, pc::FixedHost host, const std::string& provider_id,
                               const std::string& model) {
  // Must be a named local: a temporary would be destroyed at the semicolon, before measure() sends
  // its calls.
  pc::ScopedFixedHost fixed(host, provider().base());
  measure(state, chat_client(provider_id, model));
}

void BM_Anthropic(benchmark::State& state) {
  measure_behind_fixed_host(state, pc::FixedHost::Anthropic, "anthropic", "claude-x");
}
void BM_Gemini(benchmark::State& state) { measure_behind_fixed_host(state, pc::FixedHost::Gemini, "gemini", "gemini-x"); }
void BM_OllamaChat(benchmark::State& state) { measure(state, chat_client("ollama", "llama3")); }
void BM_WatsonxChat(benchmark::State& state) {
  // Only the token host is redirected here; the chat address comes from watsonx_url in settings().
  measure_behind_fixed_host(state, pc::FixedHost::IbmIam, "watsonx.ai", "ibm/granite");
}
void BM_BedrockConverse(benchmark::State& state) {
  // The final 1 overwrites a value already in the environment, so the run does not depend on the
  // credentials of the shell. Both variables stay set for the rest of the process.
  setenv("AWS_ACCESS_KEY_ID", "AKIDBENCH", 1);
  setenv("AWS_SECRET_ACCESS_KEY", "bench-secret", 1);
  measure_behind_fixed_host(state, pc::FixedHost::Bedrock, "bedrock", "m:1");
}

// A fixed count makes the percentiles rank the same positions in each run: of 2000 samples, the 20
// slowest lie at or above the p99 index.
BENCHMARK(BM_OpenAICompatible)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_OpenAIStructured)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_AzureOpenAI)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_Anthropic)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_Gemini)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_OllamaChat)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_WatsonxChat)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_BedrockConverse)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
