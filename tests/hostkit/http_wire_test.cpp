// The web server as a hostile client meets it, over raw sockets: malformed
// and mis-framed requests are each answered once, at once, with their
// documented status, and their connection closed; clients that send slowly or
// nothing hold no worker, get a deadline for their request head, and one
// client address holds only so many connections.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "hostkit/http.h"
#include "hostkit/http_wire.h"

namespace {

using namespace std::chrono_literals;
using hostkit::http::Request;
using hostkit::http::Response;
using hostkit::http::Router;
using hostkit::http::Server;
using hostkit::http::ServerOptions;

class RunningServer {
 public:
  explicit RunningServer(ServerOptions options) : server_(options) {
    Router router;
    router.get("/health", [](Request&) { return Response::json_text(R"({"status": "ok"})"); }, {.requires_user = false});
    router.post("/echo", [](Request& r) { return Response::json_text("{\"n\": " + std::to_string(r.body.size()) + "}"); },
                {.requires_user = false});
    server_.mount("/api", router);
    port_ = server_.bind();
    thread_ = std::thread([this] { server_.run(); });
  }
  ~RunningServer() {
    server_.stop();
    thread_.join();
  }
  // A connection from `from` (a loopback address of this machine).
  int connect_from(const char* from = "127.0.0.1") const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  int port() const { return port_; }

 private:
  Server server_;
  int port_ = 0;
  std::thread thread_;
};

struct Exchange {
  std::string reply;
  bool closed = false;                  // the server closed the connection
  std::chrono::milliseconds took{0};    // until the server closed it (or the wait ended)
};

// Sends `bytes` (then ends the sending side when `half_close`) and reads
// until the server closes the connection or `wait` passes.
Exchange exchange(const RunningServer& server, const std::string& bytes, bool half_close,
                  std::chrono::milliseconds wait = 3000ms) {
  Exchange out;
  const int fd = server.connect_from();
  ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (half_close) ::shutdown(fd, SHUT_WR);
  const auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - started < wait) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      out.closed = true;
      break;
    }
    out.reply.append(buffer, static_cast<std::size_t>(n));
  }
  out.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  ::close(fd);
  return out;
}

// Status lines: "HTTP/1.1 ", three digits and a blank.
std::size_t responses_in(const std::string& reply) {
  std::size_t count = 0;
  for (auto at = reply.find("HTTP/1.1 "); at != std::string::npos; at = reply.find("HTTP/1.1 ", at + 1)) {
    const std::string code = reply.substr(at + 9, 4);
    if (code.size() == 4 && std::isdigit(static_cast<unsigned char>(code[0])) &&
        std::isdigit(static_cast<unsigned char>(code[1])) && std::isdigit(static_cast<unsigned char>(code[2])) &&
        code[3] == ' ')
      ++count;
  }
  return count;
}

TEST(HostileRequests, EachIsAnsweredOnceAtOnceWithItsStatusAndItsConnectionClosed) {
  RunningServer server({.host = "127.0.0.1", .port = 0});
  struct Case {
    std::string name;
    std::string bytes;
    int status;
    bool half_close = false;  // the client ends its sending side after the bytes
  };
  const std::string big(40 * 1024, 'a');
  const std::string long_path(9 * 1024, 'p');
  const Case cases[] = {
      {"bare LF line ends", "GET /api/health HTTP/1.1\nHost: x\n\n", 400},
      {"a NUL in the path", std::string("GET /api/he\0alth HTTP/1.1\r\nHost: x\r\n\r\n", 38), 400},
      {"an escaped NUL in the path", "GET /api/health%00.json HTTP/1.1\r\nHost: x\r\n\r\n", 400},
      {"an unknown method", "BREW /api/health HTTP/1.1\r\nHost: x\r\n\r\n", 501},
      {"a method that is no word", "GE(T /api/health HTTP/1.1\r\nHost: x\r\n\r\n", 400},
      {"a 40 KB header", "GET /api/health HTTP/1.1\r\nHost: x\r\nX-Big: " + big + "\r\n\r\n", 431},
      {"a path too long", "GET /" + long_path + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
      {"a header line without a colon", "GET /api/health HTTP/1.1\r\nHost: x\r\nNoColonHere\r\n\r\n", 400},
      {"a blank before the colon", "GET /api/health HTTP/1.1\r\nHost : x\r\n\r\n", 400},
      {"an obs-fold", "GET /api/health HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n  continued\r\n\r\n", 400},
      {"no Host", "GET /api/health HTTP/1.1\r\n\r\n", 400},
      {"two Hosts", "GET /api/health HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", 400},
      {"another HTTP version", "GET /api/health HTTP/2.0\r\nHost: x\r\n\r\n", 505},
      {"a target that is no path", "GET api/health HTTP/1.1\r\nHost: x\r\n\r\n", 400},
      {"a Content-Length larger than the body",
       "POST /api/echo HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nshort", 400, true},
      {"a chunk size of -2", "POST /api/echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n-2\r\n", 400},
      {"a chunk not closed by CRLF",
       "POST /api/echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcX\r\n0\r\n\r\n", 400},
      {"Transfer-Encoding gzip, chunked",
       "POST /api/echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", 501},
      {"Content-Length beside Transfer-Encoding",
       "POST /api/echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\nabc", 400},
      {"a negative Content-Length", "POST /api/echo HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", 400},
      {"two different Content-Lengths",
       "POST /api/echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
      {"a POST without a length", "POST /api/echo HTTP/1.1\r\nHost: x\r\n\r\n", 411},
      {"a body over the limit", "POST /api/echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2000000\r\n\r\n", 413},
      {"a head cut off by the client", "GET /api/health HTTP/1.1\r\nHost: x\r\n", 400, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Exchange e = exchange(server, c.bytes, c.half_close);
    EXPECT_EQ(responses_in(e.reply), 1u) << e.reply;
    EXPECT_EQ(e.reply.substr(0, 12), "HTTP/1.1 " + std::to_string(c.status)) << e.reply;
    EXPECT_NE(e.reply.find("\r\nConnection: close\r\n"), std::string::npos) << e.reply;
    EXPECT_NE(e.reply.find("{\"detail\": \""), std::string::npos) << e.reply;
    EXPECT_TRUE(e.closed) << "the connection is closed after a refusal";
    EXPECT_LT(e.took, 1000ms) << "answered at once";
  }
  // Well-formed requests on one connection, the last one closing it: each
  // answered once, in turn, the chunked body read whole.
  const Exchange good = exchange(
      server,
      "GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n"
      "POST /api/echo HTTP/1.1\r\nHost: x\r\nContent-Length: 6\r\n\r\n{\n\"a\"}"
      "POST /api/echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3;ext=1\r\nabc\r\n2\r\nde\r\n0\r\nX-T: 1\r\n\r\n"
      "POST /api/echo HTTP/1.0\r\nContent-Length: 4\r\n\r\nwxyz",
      false);
  EXPECT_EQ(responses_in(good.reply), 4u) << good.reply;
  EXPECT_NE(good.reply.find("{\"n\": 6}"), std::string::npos) << "a body's own line breaks are no framing error";
  EXPECT_NE(good.reply.find("{\"status\": \"ok\"}"), std::string::npos) << good.reply;
  EXPECT_NE(good.reply.find("{\"n\": 5}"), std::string::npos) << good.reply;
  EXPECT_NE(good.reply.find("{\"n\": 4}"), std::string::npos) << good.reply;
  EXPECT_TRUE(good.closed);
}

// Idle and trickling clients, more of them than there are workers, leave
// the server answering others at once; a head that trickles in is cut off at
// its deadline with 408, and a client that sends nothing at the read time-out.
TEST(HostileRequests, SlowClientsHoldNoWorkerAndMeetTheirDeadlines) {
  RunningServer server({.host = "127.0.0.1", .port = 0, .read_timeout_seconds = 1, .head_deadline_seconds = 2,
                        .worker_threads = 2});
  std::vector<int> idle;
  for (int i = 0; i < 40; ++i) {
    const int fd = server.connect_from();
    ASSERT_GE(fd, 0);
    const std::string start = i % 2 ? "GET /api/health HTTP/1.1\r\nHost: x\r\n" : "GE";
    ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
    idle.push_back(fd);
  }
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(3, 0);
  for (int round = 0; round < 5; ++round) {
    const auto started = std::chrono::steady_clock::now();
    auto health = client.Get("/api/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
  }
  for (int fd : idle) ::close(fd);

  // A header line every 300 ms: never silent for a second, but past its head's deadline.
  const int trickling = server.connect_from();
  const std::string start = "GET /api/health HTTP/1.1\r\nHost: x\r\n";
  ::send(trickling, start.data(), start.size(), MSG_NOSIGNAL);
  std::string reply;
  const auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - started < 5s && reply.empty()) {
    ::send(trickling, "X-A: 1\r\n", 8, MSG_NOSIGNAL);
    pollfd ready{trickling, POLLIN, 0};
    if (::poll(&ready, 1, 300) > 0) {
      char buffer[1024];
      const ssize_t n = ::recv(trickling, buffer, sizeof buffer, 0);
      if (n > 0) reply.assign(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(trickling);
  EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 408") << reply;
  EXPECT_GT(std::chrono::steady_clock::now() - started, 1900ms);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3000ms);

  const Exchange silent = exchange(server, "", false, 3000ms);
  EXPECT_TRUE(silent.closed);
  EXPECT_EQ(silent.reply, "") << "nothing asked, nothing answered";
  EXPECT_LT(silent.took, 1600ms);
}

// One client address holds at most its share of connections; another
// address is served meanwhile, and the first one again once it closed some.
TEST(HostileRequests, OneAddressHoldsAtMostItsShareOfConnections) {
  RunningServer server({.host = "127.0.0.1", .port = 0, .max_connections_per_address = 3});
  std::vector<int> held;
  for (int i = 0; i < 3; ++i) held.push_back(server.connect_from("127.0.0.2"));
  std::this_thread::sleep_for(200ms);
  const int fd = server.connect_from("127.0.0.2");
  char buffer[512];
  pollfd ready{fd, POLLIN, 0};
  ASSERT_GT(::poll(&ready, 1, 2000), 0);
  const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buffer, 12), "HTTP/1.1 503");
  ::close(fd);
  const Exchange other = exchange(server, "GET /api/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", false);
  EXPECT_NE(other.reply.find("HTTP/1.1 200"), std::string::npos) << other.reply;
  for (int h : held) ::close(h);
}

// The reader on its own: a request fed a byte at a time is judged as it is
// whole, and the bytes after it are the next request's.
TEST(RequestReader, ARequestFedAByteAtATimeIsReadWholeAndNoFurther) {
  const std::string request = "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabcGET /b";
  hostkit::http::wire::RequestReader reader({});
  std::string fed;
  for (std::size_t i = 0; i < request.size(); ++i) {
    fed += request[i];
    const auto state = reader.judge(fed, false);
    if (state == hostkit::http::wire::RequestReader::State::Complete) break;
    ASSERT_EQ(state, hostkit::http::wire::RequestReader::State::NeedMore) << i;
  }
  EXPECT_EQ(reader.length(), request.find("GET /b"));
  EXPECT_EQ(hostkit::http::wire::as_read_whole("POST / HTTP/1.1\r\nExpect: 100-continue\r\nHost: x\r\n"
                                               "Transfer-Encoding: chunked\r\n\r\n2;a=b\r\nab\r\n1\r\nc\r\n0\r\nT: 1\r\n\r\n",
                                               78, true),
            "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc");
}

}  // namespace
