// A chat that grows: how long one more ask takes (its sentence added and its
// answer streamed, as the web application asks for them) in an empty chat,
// and as the 31st sentence of a chat of 30 answered ones, the first of which
// runs a slow query, opened already (its page streamed whole once, as a
// browser that shows it did). The 31st ask must stay within 1.5 times the
// first ask's time: adding a sentence runs no earlier sentence's stored query
// again. Served by the real server on the demo company.
//
//   bench_chat_growth [--runs N] [--binary PATH]   (default 11 runs, this build's server)
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app_server.h"
#include "ask_list.h"
#include "build_paths.h"
#include "demo_host.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEarlier = 30;
// An anti-join over the demo company's orders: about half a second a run.
constexpr const char* kSlowAsk = "orders without invoices";
constexpr const char* kMeasuredAsk = "count the products per category";

double ms_since(Clock::time_point started) {
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

class Chat {
 public:
  Chat(httplib::Client& client, const std::string& name) : client_(client) {
    auto reply = client_.Post("/api/pn_nlchat", nlohmann::json{{"nl_chat_name", name}}.dump(), "application/json");
    path_ = "/api/nlchat/" + std::to_string(nlohmann::json::parse(reply->body).at("eid").get<long long>());
  }

  long long add(const std::string& text, const std::string& locale = "en") {
    auto reply = client_.Post(path_ + "/nlsentence", nlohmann::json{{"nl_sentence", text}, {"nl_sentence_language", locale}}.dump(),
                              "application/json");
    if (!reply || reply->status != 200) fail("adding a sentence", reply ? reply->status : 0);
    last_ = nlohmann::json::parse(reply->body).at("eid").get<long long>();
    return last_;
  }

  // The page streamed whole, or (after_sentence) only the sentences added
  // after the one named.
  void stream(std::optional<long long> after_sentence = std::nullopt) {
    const std::string query = after_sentence ? "?after_sentence=" + std::to_string(*after_sentence) : "";
    auto reply = client_.Get(path_ + "/custom_content/stream" + query);
    if (!reply || reply->status != 200) fail("streaming the page", reply ? reply->status : 0);
  }

  // One ask as the web application makes it; its time in ms.
  double ask(const std::string& text) {
    const std::optional<long long> shown = last_ ? std::optional<long long>(last_) : std::nullopt;
    const auto started = Clock::now();
    add(text);
    stream(shown);
    return ms_since(started);
  }

 private:
  static void fail(const char* what, int status) {
    std::fprintf(stderr, "%s failed: %d\n", what, status);
    std::exit(1);
  }

  httplib::Client& client_;
  std::string path_;
  long long last_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 11;
  std::string binary = ZEMBROTA_BINARY;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::stoi(argv[i + 1]));
    if (std::string(argv[i]) == "--binary") binary = argv[i + 1];
  }
  const fs::path dir = fs::temp_directory_path() / ("bench_chat_growth_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const benchsupport::AppServer server = benchsupport::start_app_server(dir, 0, 0, binary);
  httplib::Client client("127.0.0.1", server.port);
  client.set_default_headers({{"Cookie", benchsupport::sign_in(server)}});
  client.set_read_timeout(600, 0);

  // A warming ask: the language pipelines and schema caches are loaded once.
  Chat(client, "warming").ask(kMeasuredAsk);

  std::vector<double> first, slow, thirty_first;
  for (int run = 0; run < runs; ++run) {
    Chat grown(client, "grown " + std::to_string(run));
    grown.add(kSlowAsk);
    for (int i = 0; i + 1 < kEarlier; ++i) grown.add(benchsupport::kAsks[i].text, benchsupport::kAsks[i].locale);
    grown.stream();  // answered and shown, as a browser that opened the chat holds it
    slow.push_back(Chat(client, "slow " + std::to_string(run)).ask(kSlowAsk));
    // The two asks compared one after the other, on a database of the same size.
    first.push_back(Chat(client, "empty " + std::to_string(run)).ask(kMeasuredAsk));
    thirty_first.push_back(grown.ask(kMeasuredAsk));
  }
  benchsupport::stop_app_server(server);
  std::error_code ec;
  fs::remove_all(dir, ec);

  const double first_ms = benchsupport::percentile(first, 0.5);
  const double slow_ms = benchsupport::percentile(slow, 0.5);
  const double later_ms = benchsupport::percentile(thirty_first, 0.5);
  const double ratio = later_ms / first_ms;
  std::printf("One ask (\"%s\"), added and streamed as the web application does, median of %d runs:\n\n", kMeasuredAsk, runs);
  std::printf("| the slow query's own ask, in an empty chat | first ask of an empty chat | 31st ask of a chat whose first "
              "sentence is the slow query | 31st / first |\n|---|---|---|---|\n");
  std::printf("| %.0f ms | %.1f ms | %.1f ms | %.2f |\n", slow_ms, first_ms, later_ms, ratio);
  if (ratio > 1.5) std::printf("\nthe 31st ask took more than 1.5 times the first\n");
  return ratio <= 1.5 ? 0 : 1;
}
