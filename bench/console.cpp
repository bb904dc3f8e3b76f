// The AI management console's routes as the server runs them (signed in,
// parameters checked, JSON written) on the demo company: reading the
// settings, a synonyms file, the classification files beside the schema and
// every attribute name (the schema cached, as after the first request), and
// saving a setting; then the mechanism store linking 10,000 records to a
// result on SQLite (the existing links read, the new ones inserted, one
// commit).
#include <benchmark/benchmark.h>

#include <memory>

#include "demo_host.h"
#include "hostkit/mechanism_models.h"
#include "hostkit/modules.h"
#include "hostkit/session.h"
#include "modules/mechanism/mechanism_store/mechanism_store.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace {

// A working directory of the run's own (its config/ takes the saved
// settings; ../config the host's vocabularies), the demo company as the host
// database and the router behind an Admin.
class ConsoleHost {
 public:
  ConsoleHost() : demo_("console") {
    const auto root = std::filesystem::temp_directory_path() / ("zembrota_bench_console_cwd_" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "work");
    root_ = root;
    std::filesystem::current_path(root / "work");
    hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
    hostkit::load_module("zembrota.modules.mechanism.mechanism_store");
    zembrota::data_substrate::pn_reset_config_cache();
    server_.mount("/api", zembrota::nl_endpoints::router());
    server_.set_authenticator([](const hostkit::http::Request&) { return hostkit::http::User{1, "root", "Admin"}; });
  }
  ~ConsoleHost() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  hostkit::http::Response send(const std::string& method, const std::string& path, const std::string& body = {}) const {
    hostkit::http::Request request;
    request.method = method;
    request.path = request.raw_path = path;
    request.body = body;
    return server_.handle(request);
  }
  hostkit::http::Response get(const std::string& path, const std::string& name, const std::string& value) const {
    hostkit::http::Request request;
    request.method = "GET";
    request.path = request.raw_path = path;
    request.query = {{name, value}};
    return server_.handle(request);
  }

 private:
  benchsupport::DemoDatabase demo_;
  std::filesystem::path root_;
  hostkit::http::Server server_;
};

ConsoleHost& host() {
  static ConsoleHost h;
  return h;
}

void expect_ok(benchmark::State& state, const hostkit::http::Response& response) {
  if (response.status != 200) state.SkipWithError(("status " + std::to_string(response.status) + ": " + response.body).c_str());
}

void BM_GetIni(benchmark::State& state) {
  expect_ok(state, host().send("GET", "/api/ai-config/ini"));
  for (auto _ : state) benchmark::DoNotOptimize(host().send("GET", "/api/ai-config/ini"));
}
BENCHMARK(BM_GetIni)->Unit(benchmark::kMillisecond);

void BM_GetSynonyms(benchmark::State& state) {
  expect_ok(state, host().send("GET", "/api/ai-config/synonyms/en"));
  for (auto _ : state) benchmark::DoNotOptimize(host().send("GET", "/api/ai-config/synonyms/en"));
}
BENCHMARK(BM_GetSynonyms)->Unit(benchmark::kMillisecond);

void BM_GetClassification(benchmark::State& state) {
  expect_ok(state, host().send("GET", "/api/ai-config/classification"));
  for (auto _ : state) benchmark::DoNotOptimize(host().send("GET", "/api/ai-config/classification"));
}
BENCHMARK(BM_GetClassification)->Unit(benchmark::kMillisecond);

void BM_GetSchemaNames(benchmark::State& state) {
  expect_ok(state, host().get("/api/ai-config/schema-names", "kind", "attribute"));
  for (auto _ : state) benchmark::DoNotOptimize(host().get("/api/ai-config/schema-names", "kind", "attribute"));
}
BENCHMARK(BM_GetSchemaNames)->Unit(benchmark::kMillisecond);

// Each save changes the value, so that every one rewrites the override.
void BM_PutIni(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    const std::string value = std::to_string(3 + round++ % 2);
    const auto response = host().send(
        "PUT", "/api/ai-config/ini",
        R"({"updates": {"nlp": {"sql_max_retries": )" + value + R"(}, "LLM": {"llm_model": "m)" + value + R"("}}})");
    if (response.status != 200) state.SkipWithError(response.body.c_str());
  }
}
BENCHMARK(BM_PutIni)->Unit(benchmark::kMillisecond);

// 10,000 records linked to a fresh result (the links of the last round are
// deleted between rounds, off the clock).
void BM_LinkTenThousandRecords(benchmark::State& state) {
  host();
  const auto& mm = hostkit::mechanism_models();
  const hostkit::Model& customer = *hostkit::find_model("Customer");
  std::vector<hostkit::Record> records;
  for (long long eid = 1; eid <= 10000; ++eid) {
    hostkit::Record r(customer);
    r.set("eid", hostkit::Value(eid));
    records.push_back(std::move(r));
  }
  auto session = hostkit::get_session();
  hostkit::Record result(mm.MechanismResult);
  result.set("result_entity_name", "Customer");
  session->insert(result);
  session->commit();
  for (auto _ : state) {
    zembrota::mechanism_store::add_mechanism_result_entity_instances(*session, result, records);
    session->commit();
    state.PauseTiming();
    session->execute("DELETE FROM mechanism_result_contains_entity");
    session->commit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LinkTenThousandRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
