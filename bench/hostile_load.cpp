// The web server while hostile clients hold it: 2,000 connections that
// open a request and then wait (half of them sending nothing more, half a
// header line every second, each opened again as soon as the server closes
// it) from ten loopback addresses, while another client's asks are served.
// One ask is what a browser does (a new chat, its sentence posted, the
// answer stream read). Reported: the asks' p50 and p99 with the server quiet
// and while the connections are held, their ratio, the connections the
// server closed (and that were opened again), and the failures. The run
// fails (exit 1) on any failure or when the held p99 is over twice the quiet
// one.
//
//   bench_hostile_load [--seconds N] [--connections N]   (defaults: 10, 2000)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app_server.h"
#include "ask_list.h"
#include "demo_host.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One ask end to end; "" when it went through, else what failed.
std::string one_ask(httplib::Client& client, const benchsupport::Ask& ask) {
  auto chat = client.Post("/api/pn_nlchat", nlohmann::json{{"nl_chat_name", "hostile"}}.dump(), "application/json");
  if (!chat || chat->status / 100 != 2) return "creating the chat: " + std::to_string(chat ? chat->status : 0);
  const std::string path = "/api/nlchat/" + std::to_string(nlohmann::json::parse(chat->body).at("eid").get<long long>());
  auto posted = client.Post(path + "/nlsentence",
                            nlohmann::json{{"nl_sentence", ask.text}, {"nl_sentence_language", ask.locale}}.dump(),
                            "application/json");
  if (!posted || posted->status / 100 != 2) return "posting the sentence: " + std::to_string(posted ? posted->status : 0);
  auto page = client.Get(path + "/custom_content/stream");
  if (!page || page->status / 100 != 2) return "the stream: " + std::to_string(page ? page->status : 0);
  if (page->body.find("<!--pn-stream-error-->") != std::string::npos) return "the stream ended with an error";
  return "";
}

struct Sample {
  std::vector<double> ms;
  std::vector<std::string> failures;
};

Sample asks_for(const benchsupport::AppServer& server, const std::string& cookie, int seconds) {
  httplib::Client client("127.0.0.1", server.port);
  client.set_default_headers({{"Cookie", cookie}});
  client.set_read_timeout(60, 0);
  // As a browser: one kept-alive connection, small writes sent at once.
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  Sample sample;
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  for (std::size_t i = 0; Clock::now() < until; ++i) {
    const auto& ask = benchsupport::kAsks[i % 50];
    const auto started = Clock::now();
    const std::string failure = one_ask(client, ask);
    if (failure.empty())
      sample.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    else
      sample.failures.push_back(std::string(ask.text) + ": " + failure);
  }
  return sample;
}

// The hostile connections, kept open by one thread until stopped.
class Holders {
 public:
  Holders(int port, int count) : port_(port), count_(count) {}
  void start() {
    thread_ = std::thread([this] { run(); });
  }
  void stop() {
    stop_ = true;
    thread_.join();
  }
  int held() const { return held_; }
  int reopened() const { return reopened_; }

 private:
  int open_one(int i) const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 2 + static_cast<uint32_t>(i % 10));  // 127.0.0.2 to .11
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    const std::string start = "GET /api/health HTTP/1.1\r\nHost: x\r\n";
    ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
    return fd;
  }
  void run() {
    std::vector<int> fds(static_cast<std::size_t>(count_), -1);
    for (int i = 0; i < count_; ++i) fds[static_cast<std::size_t>(i)] = open_one(i);
    auto next_trickle = Clock::now() + std::chrono::seconds(1);
    while (!stop_) {
      std::vector<pollfd> ready;
      for (int fd : fds) ready.push_back({fd, POLLIN, 0});
      ::poll(ready.data(), ready.size(), 100);
      int open = 0;
      for (std::size_t i = 0; i < fds.size(); ++i) {
        // The server answered (408) or closed it: opened again at once.
        if (fds[i] >= 0 && (ready[i].revents & (POLLIN | POLLHUP | POLLERR))) {
          ::close(fds[i]);
          fds[i] = open_one(static_cast<int>(i));
          ++reopened_;
        }
        if (fds[i] < 0) fds[i] = open_one(static_cast<int>(i));
        if (fds[i] >= 0) ++open;
      }
      held_ = open;
      if (Clock::now() >= next_trickle) {
        for (std::size_t i = 1; i < fds.size(); i += 2)
          if (fds[i] >= 0) ::send(fds[i], "X-A: 1\r\n", 8, MSG_NOSIGNAL);
        next_trickle += std::chrono::seconds(1);
      }
    }
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }

  const int port_;
  const int count_;
  std::atomic<bool> stop_{false};
  std::atomic<int> held_{0};
  std::atomic<int> reopened_{0};
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  int seconds = 10, connections = 2000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--seconds") seconds = std::stoi(argv[i + 1]);
    else if (flag == "--connections") connections = std::stoi(argv[i + 1]);
    else {
      std::fprintf(stderr, "usage: bench_hostile_load [--seconds N] [--connections N]\n");
      return 2;
    }
  }
  const fs::path dir = fs::temp_directory_path() / ("bench_hostile_load_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const benchsupport::AppServer server = benchsupport::start_app_server(dir);
  const std::string cookie = benchsupport::sign_in(server);
  (void)asks_for(server, cookie, 3);  // warm: every ask's schema and models loaded
  const Sample quiet = asks_for(server, cookie, seconds);
  Holders holders(server.port, connections);
  holders.start();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const int held_at_start = holders.held();
  const Sample held = asks_for(server, cookie, seconds);
  const int held_at_end = holders.held();
  holders.stop();
  benchsupport::stop_app_server(server);
  std::error_code ec;
  fs::remove_all(dir, ec);

  const double quiet_p99 = benchsupport::percentile(quiet.ms, 0.99), held_p99 = benchsupport::percentile(held.ms, 0.99);
  const std::size_t failures = quiet.failures.size() + held.failures.size();
  std::printf("quiet: %zu asks, p50 %.1f ms, p99 %.1f ms\n", quiet.ms.size(), benchsupport::percentile(quiet.ms, 0.5),
              quiet_p99);
  std::printf("%d hostile connections (%d and %d open at start and end, %d closed by the server and opened again): "
              "%zu asks, p50 %.1f ms, p99 %.1f ms\n",
              connections, held_at_start, held_at_end, holders.reopened(), held.ms.size(),
              benchsupport::percentile(held.ms, 0.5), held_p99);
  std::printf("p99 held / quiet: %.2f, %zu failures\n", held_p99 / quiet_p99, failures);
  for (std::size_t i = 0; i < held.failures.size() && i < 10; ++i) std::printf("  failure: %s\n", held.failures[i].c_str());
  return failures == 0 && held_p99 <= 2 * quiet_p99 ? 0 : 1;
}
