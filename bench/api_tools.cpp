// API tools: the cached tool list an agent run asks for (1,000 registry
// tools; target p50 under 0.1 ms), one call of a tool of the host's own API
// over loopback (the demo application on 127.0.0.1, a generic record route,
// token signed and checked; target p50 under 3 ms), and a cold build (route
// discovery of the whole system and the demo modules, the registry merge
// and save, 1,000 tools built), and the administrators' tool list over HTTP
// (GET /api/api-tools: discovery, merge (saved only when it changes the
// file), one page of records; target 50 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "apps/zembrota/app_server.h"
#include "demo_host.h"
#include "hostkit/auth.h"
#include "hostkit/demo/demo.h"
#include "hostkit/session.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace {

namespace ts = zembrota::tool_scanner;
using Clock = std::chrono::steady_clock;
using nlohmann::ordered_json;

// The run's working directory (the registry and the settings live there),
// the demo database, the application on 127.0.0.1 and 1,000 hand-added tools.
class Setting {
 public:
  Setting() : database_("api_tools") {
    setenv("AUTH_SECRET", "bench-secret", 1);
    dir_ = std::filesystem::temp_directory_path() / ("zembrota_bench_api_tools_cwd_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_ / "config");
    std::filesystem::current_path(dir_);
    hostkit::demo::register_demo_api_modules();
    auto session = hostkit::get_session();
    admin_ = hostkit::auth::add_user(*session, {.login = "bench-admin", .password = "bench password", .admin = true});
    zembrota::app::assemble_application(server_);
    port_ = server_.bind();
    thread_ = std::thread([this] { server_.run(); });
    std::ofstream(dir_ / "pn_config.ini") << "[nlp]\napi_tool_local_base_url = http://127.0.0.1:" << port_ << "\n";
    zembrota::data_substrate::pn_reset_config_cache();
    ordered_json tools = ordered_json::object();
    for (int i = 0; i < 1000; ++i) {
      const std::string key = "GET__bench__t" + std::to_string(i);
      tools[key] = {{"tool_key", key}, {"http_method", "GET"}, {"path", "/bench/t" + std::to_string(i)},
                    {"description", "Bench tool " + std::to_string(i)}, {"enabled", true}, {"allowed_roles", {"*"}},
                    {"parameters", {{"path", ordered_json::array()},
                                    {"query", {{{"name", "q"}, {"type", "str"}, {"required", false}},
                                               {{"name", "_start"}, {"type", "int"}, {"required", false}}}},
                                    {"body", ordered_json::array()}}},
                    {"source", "manually_added"}, {"status", "active"}};
    }
    std::ofstream(dir_ / "config" / "api_tools_registry.json") << ordered_json{{"tools", tools}}.dump(2);
  }
  ~Setting() {
    server_.stop();
    thread_.join();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const hostkit::http::User& admin() const { return admin_; }
  int port() const { return port_; }

 private:
  benchsupport::DemoDatabase database_;
  std::filesystem::path dir_;
  hostkit::http::Server server_{{.host = "127.0.0.1", .port = 0}};
  std::thread thread_;
  int port_ = 0;
  hostkit::http::User admin_;
};

Setting& setting() {
  static Setting s;
  return s;
}

double process_cpu_us() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void report(benchmark::State& state, const std::vector<double>& us) {
  state.counters["p50_us"] = benchsupport::percentile(us, 0.50);
  state.counters["p99_us"] = benchsupport::percentile(us, 0.99);
}

void BM_CachedToolList(benchmark::State& state) {
  setting();
  ts::create_api_tools({.force_refresh = true});
  std::vector<double> us;
  std::size_t tools = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    ts::ToolList list = ts::create_api_tools();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    tools = list.size();
    benchmark::DoNotOptimize(list);
  }
  report(state, us);
  state.counters["tools"] = static_cast<double>(tools);
}

void BM_OwnApiCallOverLoopback(benchmark::State& state) {
  setting();
  ts::ToolList list = ts::create_api_tools();
  zembrota::agent_tool::AgentToolPtr customer;
  for (const auto& tool : list)
    if (tool->name == "GET__customer__eid") customer = tool;
  auto binding = zembrota::confidence_ledger::nlp_request_user().bind(hostkit::auth::user_record(setting().admin()));
  long long eid = 0;
  {
    auto c = hostkit::db::get_engine()->connect();
    eid = static_cast<long long>(c->execute("SELECT MIN(eid) FROM customer").rows.at(0).at(0).number());
  }
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    zembrota::compat::PyValue result = customer->call({{"eid", eid}});
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (result.as_str().rfind("[TOOL_ERROR", 0) == 0) state.SkipWithError(result.as_str().c_str());
  }
  report(state, us);
}

void BM_ColdBuild(benchmark::State& state) {
  setting();
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    ts::ToolList list = ts::create_api_tools({.force_refresh = true});
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    benchmark::DoNotOptimize(list);
  }
  report(state, us);
}

void BM_ToolListOverHttp(benchmark::State& state) {
  setting();
  const auto token = hostkit::auth::sign_bearer_token(
      {std::to_string(setting().admin().eid), setting().admin().login, {"Admin"},
       std::chrono::system_clock::now() + std::chrono::hours(1)},
      "bench-secret");
  httplib::Client client("127.0.0.1", setting().port());
  client.set_read_timeout(60, 0);
  const httplib::Headers headers = {{"Authorization", "Bearer " + token.value_or("")}};
  std::vector<double> us;
  // The CPU the process spends per request (server and client threads): on a
  // shared, loaded machine the wall time also holds the waits for a core.
  std::vector<double> cpu_us;
  for (auto _ : state) {
    const auto start = Clock::now();
    const double cpu_start = process_cpu_us();
    auto result = client.Get("/api/api-tools", headers);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    cpu_us.push_back(process_cpu_us() - cpu_start);
    if (!result || result->status != 200) state.SkipWithError("the tool list was not answered");
  }
  report(state, us);
  state.counters["cpu_p50_us"] = benchsupport::percentile(cpu_us, 0.50);
}

BENCHMARK(BM_CachedToolList)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_OwnApiCallOverLoopback)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_ColdBuild)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ToolListOverHttp)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
