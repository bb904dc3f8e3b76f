// A long chat drawn: 30 answered sentences (the first 30 asks of the
// native-road benchmark) on the demo company, served by the real server.
// Reported: the page whole (GET .../custom_content) and streamed (GET
// .../custom_content/stream), each its bytes, its style and script elements,
// the shared blocks it sends and its time at the median of several requests;
// then, in headless chromium (bench/chat_page.js), from the moment the web
// application asks for the stream, when the first sentence's answer and when
// the whole page are drawn, and how long one more ask takes to be drawn
// below the others (which must stay as they are, their shared blocks not
// sent again).
//
//   bench_chat_page [--runs N]   (default 5)
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "app_server.h"
#include "ask_list.h"
#include "build_paths.h"
#include "demo_host.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSentences = 30;

std::size_t count_of(const std::string& text, const std::regex& pattern) {
  return static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

struct PageFigures {
  std::size_t bytes = 0, styles = 0, scripts = 0, shared_blocks = 0;
  double median_ms = 0;
};

PageFigures page_figures(const std::string& html, std::vector<double> ms) {
  static const std::regex style("<style\\b"), script("<script\\b"), shared("data-pn-block=");
  return {html.size(), count_of(html, style), count_of(html, script), count_of(html, shared),
          benchsupport::percentile(ms, 0.5)};
}

// Requests `path` `runs` times; the last body and the figures.
PageFigures measure(httplib::Client& client, const std::string& path, int runs, bool json_page) {
  std::vector<double> ms;
  std::string html;
  for (int i = 0; i < runs; ++i) {
    const auto started = Clock::now();
    auto reply = client.Get(path);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    if (!reply || reply->status != 200) {
      std::fprintf(stderr, "GET %s failed: %d\n", path.c_str(), reply ? reply->status : 0);
      std::exit(1);
    }
    html = json_page ? nlohmann::json::parse(reply->body).at("html").get<std::string>() : reply->body;
  }
  return page_figures(html, ms);
}

void print_row(const char* what, const PageFigures& f) {
  std::printf("| %s | %.2f MB | %zu | %zu | %zu | %.0f ms |\n", what, static_cast<double>(f.bytes) / 1e6, f.styles, f.scripts,
              f.shared_blocks, f.median_ms);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::stoi(argv[i + 1]));
  const fs::path dir = fs::temp_directory_path() / ("bench_chat_page_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const benchsupport::AppServer server = benchsupport::start_app_server(dir);
  const std::string cookie = benchsupport::sign_in(server);
  httplib::Client client("127.0.0.1", server.port);
  client.set_default_headers({{"Cookie", cookie}});
  client.set_read_timeout(600, 0);

  auto chat = client.Post("/api/pn_nlchat", nlohmann::json{{"nl_chat_name", "thirty asks"}}.dump(), "application/json");
  const long long eid = nlohmann::json::parse(chat->body).at("eid").get<long long>();
  const std::string chat_path = "/api/nlchat/" + std::to_string(eid);
  for (int i = 0; i < kSentences; ++i) {
    const auto& ask = benchsupport::kAsks[i];
    client.Post(chat_path + "/nlsentence", nlohmann::json{{"nl_sentence", ask.text}, {"nl_sentence_language", ask.locale}}.dump(),
                "application/json");
  }
  // The first page answers the sentences and stores their answers; the
  // pages measured replay them, as a chat opened again does.
  const auto answering = Clock::now();
  client.Get(chat_path + "/custom_content/stream");
  const double answering_ms = std::chrono::duration<double, std::milli>(Clock::now() - answering).count();

  std::printf("A chat of %d answered sentences (answered in %.0f ms), %d requests each:\n\n", kSentences, answering_ms, runs);
  std::printf("| page | size | style elements | script elements | shared blocks sent | median time |\n|---|---|---|---|---|---|\n");
  print_row("whole (custom_content)", measure(client, chat_path + "/custom_content", runs, true));
  print_row("streamed (custom_content/stream)", measure(client, chat_path + "/custom_content/stream", runs, false));

  const std::string command = "cd " + std::string(ZEMBROTA_SOURCE_DIR) + "/bench && NODE_PATH=" + ZEMBROTA_SOURCE_DIR +
                              "/node_modules node chat_page.js http://127.0.0.1:" + std::to_string(server.port) + " admin " +
                              server.admin_password + " " + std::to_string(eid) + " " + std::to_string(runs) +
                              " 'how many customers are in Spain?' 2>&1";
  std::string output;
  int status = 1;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    status = pclose(pipe);
  }
  benchsupport::stop_app_server(server);
  std::error_code ec;
  fs::remove_all(dir, ec);

  const auto brace = output.rfind("\n{");
  nlohmann::json browser;
  try {
    browser = nlohmann::json::parse(brace == std::string::npos ? output : output.substr(brace + 1));
  } catch (const std::exception&) {
    std::fprintf(stderr, "the browser run gave no figures:\n%s\n", output.c_str());
    return 1;
  }
  std::printf("\nIn headless chromium, from the stream's request, median of %d openings of the chat:\n\n", runs);
  std::printf("| first block drawn | whole page drawn | one more ask drawn | sentences kept as drawn | shared blocks, each once |\n"
              "|---|---|---|---|---|\n");
  bool once = true;
  for (const auto& [id, n] : browser.value("blocks_after_ask", nlohmann::json::object()).value("counts", nlohmann::json::object()).items())
    once = once && n.get<int>() == 1;
  std::printf("| %.0f ms | %.0f ms | %d ms | %d of %d | %s |\n", browser.value("first_ms_median", 0.0),
              browser.value("whole_ms_median", 0.0), browser.value("asked_ms", 0), browser.value("kept_blocks", 0),
              browser.value("sentences", 0), once ? "yes" : "NO");
  if (status != 0) std::printf("\nthe browser run failed: %s\n", browser.value("failures", nlohmann::json::array()).dump().c_str());
  return status == 0 && once ? 0 : 1;
}
