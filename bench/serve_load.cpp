// The web server under load, as a browser drives it: one ask is a new chat,
// the POST of its sentence, and the chat's answer stream read to the end.
// The server is the real binary on the demo company, pinned to 1 and then 4
// cores (taskset); a bounded set of client threads on this process, kept on
// the other CPUs, sends the 50 asks of the native-road benchmark in turn for a fixed time. Reported
// per pinning: asks per second (and per core), the median and 99th
// percentile of one ask, the server's CPU time per ask, and the errors: a
// status other than 2xx, a cut stream, a stream that ends with the error
// marker or holds an error card.
// Any error makes the run fail (exit 1).
//
//   bench_serve_load [--seconds N] [--cores LIST] [--first-cpu K] [--binary PATH]
//   (defaults: 10, "1,4", 0: the server runs on CPUs K to K+cores-1; the
//   zembrota of this build, or another one for runs alternating two builds)
#include <sched.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app_server.h"
#include "ask_list.h"
#include "build_paths.h"
#include "demo_host.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using benchsupport::sign_in;
using Server = benchsupport::AppServer;

struct Totals {
  std::mutex mutex;
  std::vector<double> milliseconds;
  std::vector<std::string> errors;
};

// One ask end to end; an error text, or "" when it went through.
std::string one_ask(httplib::Client& client, const benchsupport::Ask& ask) {
  auto chat = client.Post("/api/pn_nlchat", nlohmann::json{{"nl_chat_name", "load"}}.dump(), "application/json");
  if (!chat || chat->status / 100 != 2) return "creating the chat: " + std::to_string(chat ? chat->status : 0);
  const auto eid = nlohmann::json::parse(chat->body).at("eid").get<long long>();
  const std::string chat_path = "/api/nlchat/" + std::to_string(eid);
  const nlohmann::json sentence = {{"nl_sentence", ask.text}, {"nl_sentence_language", ask.locale}};
  auto posted = client.Post(chat_path + "/nlsentence", sentence.dump(), "application/json");
  if (!posted || posted->status / 100 != 2) return "posting the sentence: " + std::to_string(posted ? posted->status : 0);
  auto page = client.Get(chat_path + "/custom_content/stream");
  if (!page) return "the stream was cut";
  if (page->status / 100 != 2) return "reading the stream: " + std::to_string(page->status);
  if (page->body.find("<!--pn-stream-error-->") != std::string::npos) return "the stream ended with an error";
  if (page->body.find("pn-sentence-error-card") != std::string::npos) return "an error card";
  return "";
}

void client_loop(const Server& server, const std::string& cookie, Clock::time_point until, std::atomic<int>& next,
                 Totals& totals) {
  httplib::Client client("127.0.0.1", server.port);
  client.set_default_headers({{"Cookie", cookie}});
  client.set_read_timeout(120, 0);
  // As a browser: one kept-alive connection per client, small writes sent at once.
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  while (Clock::now() < until) {
    const auto& ask = benchsupport::kAsks[static_cast<std::size_t>(next.fetch_add(1)) % 50];
    const auto started = Clock::now();
    const std::string error = one_ask(client, ask);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    std::lock_guard lock(totals.mutex);
    if (error.empty())
      totals.milliseconds.push_back(ms);
    else
      totals.errors.push_back(std::string(ask.text) + ": " + error);
  }
}

// Keeps this process's client threads off the server's CPUs, so that the
// server's figures per core are not shared with its client. When the
// machine has no CPU left over, the clients run anywhere.
void keep_clients_off(int first_cpu, int cores) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  int left = 0;
  for (int cpu = 0; cpu < online; ++cpu)
    if (cpu < first_cpu || cpu >= first_cpu + cores) {
      CPU_SET(cpu, &allowed);
      ++left;
    }
  if (left == 0) return;
  sched_setaffinity(0, sizeof allowed, &allowed);
}

// One pinning: warms the server with every ask once, then loads it.
bool run_pinned(int cores, int seconds, int first_cpu, const std::string& binary) {
  const fs::path dir = fs::temp_directory_path() / ("bench_serve_load_" + std::to_string(getpid()) + "_" + std::to_string(cores));
  fs::create_directories(dir);
  const Server server = benchsupport::start_app_server(dir, cores, first_cpu, binary);
  keep_clients_off(first_cpu, cores);
  const std::string cookie = sign_in(server);
  {
    httplib::Client warm("127.0.0.1", server.port);
    warm.set_default_headers({{"Cookie", cookie}});
    warm.set_read_timeout(120, 0);
    for (const auto& ask : benchsupport::kAsks) one_ask(warm, ask);
  }
  Totals totals;
  std::atomic<int> next{0};
  const int clients = 4 * cores;
  const benchsupport::CpuTime cpu_before = benchsupport::app_server_cpu_time(server);
  const auto started = Clock::now();
  const auto until = started + std::chrono::seconds(seconds);
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i)
    threads.emplace_back([&] { client_loop(server, cookie, until, next, totals); });
  for (auto& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  const benchsupport::CpuTime cpu_after = benchsupport::app_server_cpu_time(server);
  const double cpu = cpu_after.total_ms() - cpu_before.total_ms();
  const double system_cpu = cpu_after.system_ms - cpu_before.system_ms;
  benchsupport::stop_app_server(server);
  std::error_code ec;
  fs::remove_all(dir, ec);

  const double per_second = static_cast<double>(totals.milliseconds.size()) / elapsed;
  const double asks = static_cast<double>(std::max<std::size_t>(totals.milliseconds.size(), 1));
  std::printf("%d core%s, %d clients: %zu asks in %.1f s, %.1f asks/s (%.1f per core), p50 %.1f ms, p99 %.1f ms, "
              "server CPU %.2f ms per ask (%.2f in the kernel; %.0f%% of the cores), %zu errors\n",
              cores, cores == 1 ? "" : "s", clients, totals.milliseconds.size(), elapsed, per_second, per_second / cores,
              benchsupport::percentile(totals.milliseconds, 0.50), benchsupport::percentile(totals.milliseconds, 0.99),
              cpu / asks, system_cpu / asks, 100.0 * cpu / (elapsed * 1000.0 * cores), totals.errors.size());
  for (std::size_t i = 0; i < totals.errors.size() && i < 10; ++i) std::printf("  error: %s\n", totals.errors[i].c_str());
  return totals.errors.empty();
}

}  // namespace

int usage(const char* why) {
  std::fprintf(stderr, "bench_serve_load: %s\nusage: bench_serve_load [--seconds N] [--cores LIST] [--first-cpu K] [--binary PATH]\n",
               why);
  return 2;
}

int main(int argc, char** argv) {
  int seconds = 10;
  std::string cores = "1,4";
  int first_cpu = 0;
  std::string binary = ZEMBROTA_BINARY;
  // A flag it does not know stops the benchmark: a run of several seconds on
  // the default CPUs is not what "--help" or a misspelt flag asked for.
  for (int i = 1; i < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag != "--seconds" && flag != "--cores" && flag != "--first-cpu" && flag != "--binary")
      return usage(("unknown argument " + flag).c_str());
    if (i + 1 >= argc) return usage((flag + " needs a value").c_str());
    const std::string value = argv[i + 1];
    try {
      if (flag == "--seconds") seconds = std::stoi(value);
      else if (flag == "--cores") cores = value;
      else if (flag == "--first-cpu") first_cpu = std::stoi(value);
      else binary = value;
    } catch (const std::exception&) {
      return usage((flag + " takes a number, not " + value).c_str());
    }
  }
  bool clean = true;
  std::stringstream list(cores);
  for (std::string item; std::getline(list, item, ',');) clean = run_pinned(std::stoi(item), seconds, first_cpu, binary) && clean;
  return clean ? 0 : 1;
}
