// The host's HTTP layer against hostile and careless clients: path
// parameters decoded exactly once, parameter names of any length, HEAD where
// GET is, bodies over the cap refused before they are read, slow clients
// unable to hold the workers, a connection kept for many requests, and no
// listening beyond this machine while authentication is off.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <httplib.h>

#include "hostkit/db.h"
#include "hostkit/http.h"
#include "support/test_support.h"

namespace {

using namespace hostkit::http;

// Lets a streamed reply's producer go on once the client has seen its first
// chunk (or a few seconds have passed).
struct StreamGate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    opened.notify_all();
  }
  bool wait() {
    std::unique_lock lock(mutex);
    return opened.wait_for(lock, std::chrono::seconds(5), [this] { return open; });
  }
};

StreamGate& stream_gate() {
  static StreamGate gate;
  return gate;
}

Router echo_router() {
  Router router;
  router.get("/stepped", [](Request&) {
    Response response;
    response.content_type = "text/plain";
    response.stream = [step = std::make_shared<int>(0)]() -> std::optional<std::string> {
      switch ((*step)++) {
        case 0: return std::string("first-chunk");
        case 1: return std::string(stream_gate().wait() ? "released" : "timed-out");
        default: return std::nullopt;
      }
    };
    return response;
  }, {.requires_user = false});
  // Its second chunk says it is the last; a third pull would be a fault.
  router.get("/marked", [](Request&) {
    Response response;
    response.content_type = "text/plain";
    response.stream = [step = std::make_shared<int>(0)]() -> std::optional<std::string> {
      switch ((*step)++) {
        case 0: return std::string("chunk-one");
        case 1: mark_last_stream_chunk(); return std::string("chunk-two");
        default: return std::string("pulled-after-the-last");
      }
    };
    return response;
  }, {.requires_user = false});
  // Streams chunks of the sizes in its path ("11-70000"), each of one
  // letter; "/marked-chunks/" marks the final one as the last.
  const auto chunks = [](bool mark_final) {
    return [mark_final](Request& r) {
      std::vector<std::size_t> sizes;
      for (std::string_view spec = r.path_params["sizes"]; !spec.empty();) {
        const std::size_t dash = spec.find('-');
        sizes.push_back(std::stoul(std::string(spec.substr(0, dash))));
        spec = dash == std::string_view::npos ? std::string_view() : spec.substr(dash + 1);
      }
      Response response;
      response.content_type = "text/plain";
      response.stream = [sizes, mark_final, next = std::make_shared<std::size_t>(0)]() -> std::optional<std::string> {
        const std::size_t i = (*next)++;
        if (i >= sizes.size()) return std::nullopt;
        if (mark_final && i + 1 == sizes.size()) mark_last_stream_chunk();
        return std::string(sizes[i], static_cast<char>('a' + i % 26));
      };
      return response;
    };
  };
  router.get("/chunks/{sizes}", chunks(false), {.requires_user = false});
  router.get("/marked-chunks/{sizes}", chunks(true), {.requires_user = false});
  const auto echo = [](Request& r) {
    std::string out;
    for (const auto& [k, v] : r.path_params) out += k + "=" + v + ";";
    return Response::json_text(out);
  };
  router.get("/header/{name}", [](Request& r) { return Response::json_text(r.header(r.path_params["name"])); },
             {.requires_user = false});
  // A reply whose headers name a content type of their own beside its type.
  router.get("/typed", [](Request&) {
    Response response = Response::html("<p>typed</p>");
    response.headers = {{"Content-Type", "application/x-other"}, {"X-Extra", "1"}};
    return response;
  }, {.requires_user = false});
  router.get("/items/{id}", echo, {.requires_user = false});
  router.get("/files/{rest:path}", echo, {.requires_user = false});
  router.get("/a/{x}/b/{long_parameter_name}", echo, {.requires_user = false});
  router.get("/health", [](Request&) { return Response::json_text(R"({"status": "ok"})"); }, {.requires_user = false});
  router.get("/letters/{count}", [](Request& r) { return Response::json_text(std::string(std::stoul(r.path_params["count"]), 'x')); },
             {.requires_user = false});
  router.post("/echo", [](Request& r) { return Response::json_text(std::to_string(r.body.size())); },
              {.requires_user = false});
  return router;
}

TEST(HttpRouting, PathParametersAreDecodedOnceWhateverTheirNameLength) {
  Server server;
  server.mount("/api", echo_router());
  struct Case {
    const char* method;
    const char* raw_path;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"GET", "/api/items/7", 200, "id=7;"},
      {"GET", "/api/items/..%252F..%252Fetc", 200, "id=..%2F..%2Fetc;"},
      {"GET", "/api/items/a%2Fb", 200, "id=a/b;"},
      {"GET", "/api/items/%C3%B1and%C3%BA", 200, "id=\xC3\xB1" "and\xC3\xBA;"},
      {"GET", "/api/files/x/..%252Fy/z", 200, "rest=x/..%2Fy/z;"},
      {"GET", "/api/a/1/b/2", 200, "long_parameter_name=2;x=1;"},
      {"HEAD", "/api/items/7", 200, "id=7;"},
      {"POST", "/api/items/7", 405, R"({"detail": "Method Not Allowed"})"},
      {"GET", "/api/items", 404, R"({"detail": "Not Found"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.raw_path);
    Request request;
    request.method = c.method;
    request.path = httplib::detail::decode_url(c.raw_path, false);
    request.raw_path = c.raw_path;
    Response response = server.handle(request);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
  }
}

// Within one request the host file's path is looked at once, in the handler
// as in each pull of a streamed body: a file removed during it is still
// served through the handles of the one first found there, and the next
// request opens what is at the path by then.
TEST(HttpServer, AFileReplacedDuringARequestIsOpenedAfreshByTheNext) {
  testsupport::TempDir dir;
  const std::filesystem::path file = dir.path() / "kept.db";
  hostkit::db::Engine engine{hostkit::db::Url::parse("sqlite:///" + file.string())};
  const auto rows_of_a_session = [&] {
    auto c = engine.connect();
    const auto result = c->execute("SELECT count(*) FROM sqlite_master WHERE name = 't'");
    return result.rows.at(0).at(0).as_int();
  };
  // The table made, the file removed, then counted on a new session.
  const auto made_then_removed = [&] {
    {
      auto c = engine.connect();
      c->execute("CREATE TABLE IF NOT EXISTS t (v INTEGER)");
      c->commit();
    }
    std::filesystem::remove(file);
    return std::to_string(rows_of_a_session());
  };
  Router router;
  router.get("/whole", [&](Request&) { return Response::json_text(made_then_removed()); }, {.requires_user = false});
  router.get("/streamed", [&](Request&) {
    Response response = Response::html("");
    auto pulled = std::make_shared<bool>(false);
    response.stream = [&, pulled]() -> std::optional<std::string> {
      if (std::exchange(*pulled, true)) return std::nullopt;
      return made_then_removed();
    };
    return response;
  }, {.requires_user = false});
  router.get("/count", [&](Request&) { return Response::json_text(std::to_string(rows_of_a_session())); },
             {.requires_user = false});
  Server server;
  server.mount("/db", std::move(router));
  const auto get = [&](const char* path) {
    Request request;
    request.method = "GET";
    request.path = request.raw_path = path;
    Response response = server.handle(request);
    std::string body = response.body;
    if (response.stream)
      while (auto chunk = response.stream()) body += *chunk;
    return body;
  };
  ASSERT_EQ(rows_of_a_session(), 0) << "the file is there before the first request";
  for (const char* route : {"/db/whole", "/db/streamed"}) {
    SCOPED_TRACE(route);
    EXPECT_EQ(get(route), "1") << "the file as the request first found it";
    EXPECT_EQ(get("/db/count"), "0") << "an empty new file at the next request";
  }
}

// The index of a server's routes finds, for every path and method, the
// route (and parameters, or the 404/405) that trying every route in order
// finds: routes whose first segments are parameters, a "{x:path}" among
// them, patterns shorter than the indexed segments, an earlier parameter
// route before a later literal one, the same path under two methods,
// escaped slashes and trailing slashes.
TEST(HttpRouting, TheRouteIndexMatchesWhatTryingEveryRouteMatches) {
  const char* patterns[][2] = {
      {"GET", "/"},
      {"GET", "/health"},
      {"GET", "/{page}"},
      {"GET", "/api/{kind}/special"},
      {"GET", "/api/items/{id}"},
      {"POST", "/api/items/{id}"},
      {"GET", "/api/items/special"},
      {"GET", "/api/files/{rest:path}"},
      {"GET", "/{rest:path}/tail"},
      {"DELETE", "/api/items"},
      {"GET", "/api/items/"},
      {"GET", "/api/{}/x"},
      {"GET", "/static/{file:path}"},
  };
  std::vector<Route> routes;
  for (const auto& [method, pattern] : patterns) routes.push_back({.method = method, .pattern = pattern});
  RouteIndex index;
  index.build(routes);
  const char* paths[] = {"/",
                         "",
                         "/health",
                         "/health/",
                         "/anything",
                         "/api/items/7",
                         "/api/items/special",
                         "/api/orders/special",
                         "/api/items",
                         "/api/items/",
                         "/api/files/a/b/c",
                         "/api/files/",
                         "/api%2Fitems/7",
                         "/api/items%2F7/special",
                         "/x/y/tail",
                         "/api/%7B%7D/x",
                         "/api/{}/x",
                         "/static/css/site.css",
                         "/static",
                         "/nothing/here/at/all"};
  for (const char* path : paths) {
    for (const char* method : {"GET", "POST", "DELETE", "PUT"}) {
      SCOPED_TRACE(std::string(method) + " " + path);
      Request request;
      request.method = method;
      request.raw_path = path;
      request.path = httplib::detail::decode_url(path, false);
      const Match every = match_route(routes, request);
      const Match indexed = index.match(routes, request);
      EXPECT_EQ(indexed.route, every.route);
      EXPECT_EQ(indexed.status, every.status);
      EXPECT_EQ(indexed.path_params, every.path_params);
    }
  }
}

TEST(HttpRouting, OnlyLoopbackAddressesCountAsThisMachine) {
  for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "::1"}) EXPECT_TRUE(is_loopback_host(host)) << host;
  for (const char* host : {"0.0.0.0", "::", "192.168.1.4", "127.0.0", "127.0.0.1.5", "127.0.0.1x", "localhost.evil",
                           "1127.0.0.1", ""})
    EXPECT_FALSE(is_loopback_host(host)) << host;
}

TEST(HttpServer, RefusesToListenBeyondThisMachineWithAuthenticationDisabled) {
  testsupport::ScopedEnv off("HADRELLE_AUTH_DISABLED", "1");
  Server open({.host = "0.0.0.0", .port = 0});
  EXPECT_THROW(open.bind(), std::runtime_error);
  Server local({.host = "127.0.0.1", .port = 0});
  EXPECT_GT(local.bind(), 0);
}

// Whether run() came back within a generous bound; when it did not, it is
// stopped again (it listens by then) so that the test ends either way.
bool run_returns(Server& server, std::thread& runner, std::future<void>& returned) {
  const bool came_back = returned.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!came_back) server.stop();
  runner.join();
  return came_back;
}

bool accepts_connections(int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2, 0);
  return static_cast<bool>(client.Get("/"));
}

// A stop that comes before the server listens holds: run() returns without
// listening, whether stop() came before bind(), between bind() and run(), or
// while run() was on its way into the listening loop.
TEST(HttpServer, AStopBeforeListeningEndsTheRun) {
  for (const bool bound_first : {false, true}) {
    SCOPED_TRACE(bound_first ? "stopped after bind()" : "stopped before bind()");
    Server server({.host = "127.0.0.1", .port = 0});
    const int port = bound_first ? server.bind() : 0;
    server.stop();
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread runner([&] {
      server.run();
      done.set_value();
    });
    EXPECT_TRUE(run_returns(server, runner, returned));
    if (bound_first) EXPECT_FALSE(accepts_connections(port)) << "the socket bound first is let go";
  }
  for (int i = 0; i < 10; ++i) {
    Server server({.host = "127.0.0.1", .port = 0});
    server.bind();
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread runner([&] {
      server.run();
      done.set_value();
    });
    server.stop();
    ASSERT_TRUE(run_returns(server, runner, returned)) << "round " << i;
  }
}

// A stop ends a kept-alive connection that waits for its next request at
// once, not when its keep-alive timeout (here far longer than the wait for
// run() to return) has passed.
TEST(HttpServer, AStopEndsIdleKeptAliveConnections) {
  Server server({.host = "127.0.0.1", .port = 0, .keep_alive_timeout_seconds = 60});
  Router router;
  router.get("/health", [](Request&) { return Response::json_text(R"({"status": "ok"})"); }, {.requires_user = false});
  server.mount("/api", router);
  const int port = server.bind();
  std::promise<void> done;
  std::future<void> returned = done.get_future();
  std::thread runner([&] {
    server.run();
    done.set_value();
  });
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  auto first = client.Get("/api/health");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  server.stop();
  EXPECT_TRUE(run_returns(server, runner, returned)) << "the idle connection held the server";
}

// A served router on a free port, stopped at the end.
class LiveServer : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<Server>(ServerOptions{.host = "127.0.0.1", .port = 0});
    server_->mount("/api", echo_router());
    port_ = server_->bind();
    thread_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    server_->stop();
    thread_.join();
  }
  int connect_raw() const {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }
  std::unique_ptr<Server> server_;
  int port_ = 0;
  std::thread thread_;
};

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

TEST_F(LiveServer, ABodyOverTheCapIsRefusedBeforeItIsRead) {
  httplib::Client client("127.0.0.1", port_);
  auto small = client.Post("/api/echo", std::string(1000, 'x'), "text/plain");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->status, 200);
  EXPECT_EQ(small->body, "1000");

  // The client announces 512 MiB and sends 16 MiB of it: the answer comes
  // from the announcement, and the server never holds the body.
  const long before = resident_kib();
  int fd = connect_raw();
  ASSERT_GE(fd, 0);
  const std::string head = "POST /api/echo HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\nContent-Length: " +
                           std::to_string(512L * 1024 * 1024) + "\r\n\r\n";
  ASSERT_EQ(send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
  const std::string block(1024 * 1024, 'y');
  for (int i = 0; i < 16; ++i)
    if (send(fd, block.data(), block.size(), MSG_NOSIGNAL) < 0) break;  // the server may close early
  char reply[256] = {0};
  const ssize_t got = recv(fd, reply, sizeof reply - 1, 0);
  close(fd);
  ASSERT_GT(got, 0);
  EXPECT_EQ(std::string(reply).rfind("HTTP/1.1 413", 0), 0u) << reply;
  EXPECT_LT(resident_kib() - before, 8 * 1024) << "the server kept the body";
}

TEST_F(LiveServer, HeaderLinesOverTheirCountOrSizeAreRefused) {
  struct Case {
    const char* what;
    int lines;
    std::size_t value_bytes;
    int status;
  };
  for (const Case& c : {Case{"too many lines", 150, 1, 431}, Case{"too many bytes in all", 8, 5000, 431},
                        Case{"within both limits", 20, 500, 200}}) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    for (int i = 0; i < c.lines; ++i) headers.emplace("X-Filler-" + std::to_string(i), std::string(c.value_bytes, 'v'));
    auto response = client.Get("/api/health", headers);
    ASSERT_TRUE(response) << c.what;
    EXPECT_EQ(response->status, c.status) << c.what;
  }
}

// A client that takes gzip and brotli gets gzip for a large body and a small
// body as it is: compressing a few hundred bytes saves nothing.
TEST_F(LiveServer, OnlyBodiesLargerThanAPacketAreCompressed) {
  struct Case {
    std::size_t letters;
    const char* encoding;
  };
  for (const Case& c : {Case{10, ""}, Case{450, ""}, Case{1399, ""}, Case{1400, "gzip"}, Case{50000, "gzip"}}) {
    httplib::Client client("127.0.0.1", port_);
    client.set_decompress(false);
    auto response = client.Get("/api/letters/" + std::to_string(c.letters), {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(response) << c.letters;
    EXPECT_EQ(response->status, 200) << c.letters;
    EXPECT_EQ(response->get_header_value("Content-Encoding"), c.encoding) << c.letters;
    if (std::string(c.encoding).empty()) EXPECT_EQ(response->body, std::string(c.letters, 'x'));
  }
}

// Handlers read header names in lower case whatever case the client wrote
// them in; of a name sent twice, the last line counts.
TEST_F(LiveServer, HandlersSeeHeaderNamesInLowerCase) {
  int fd = connect_raw();
  ASSERT_GE(fd, 0);
  const std::string request =
      "GET /api/header/x-twice HTTP/1.1\r\nHost: x\r\nX-Twice: first\r\nx-TWICE: second\r\n\r\n"
      "GET /api/header/x-mixed-case HTTP/1.1\r\nHost: x\r\nX-Mixed-CASE: one\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
  std::string reply;
  char buffer[4096];
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  const std::size_t second = reply.find("HTTP/1.1 200", 1);
  ASSERT_NE(second, std::string::npos) << reply;
  EXPECT_TRUE(reply.substr(0, second).ends_with("\r\n\r\nsecond")) << reply;
  EXPECT_TRUE(reply.ends_with("\r\n\r\none")) << reply;
}

// A reply's content type is the one it was made with, once, even when its
// headers name another.
TEST_F(LiveServer, AReplyCarriesOneContentType) {
  httplib::Client client("127.0.0.1", port_);
  auto response = client.Get("/api/typed");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, "<p>typed</p>");
  EXPECT_EQ(response->get_header_value_count("Content-Type"), 1u);
  EXPECT_EQ(response->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(response->get_header_value("X-Extra"), "1");
}

TEST_F(LiveServer, HeadIsAnsweredWhereGetIs) {
  httplib::Client client("127.0.0.1", port_);
  auto response = client.Head("/api/health");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_TRUE(response->body.empty());
}

// A client that asks on keeps its connection for many requests (an ask is
// three), rather than a new one every few.
TEST_F(LiveServer, AConnectionServesManyRequestsInTurn) {
  int fd = connect_raw();
  ASSERT_GE(fd, 0);
  const std::string request = "GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string ok = R"({"status": "ok"})";
  int answered = 0;
  for (int i = 0; i < 30; ++i) {
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) break;
    std::string reply;
    char buffer[1024];
    while (reply.find(ok) == std::string::npos) {
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      reply.append(buffer, static_cast<std::size_t>(got));
    }
    if (reply.find(ok) == std::string::npos) break;
    ++answered;
    if (reply.find("Connection: close") != std::string::npos) break;
  }
  close(fd);
  EXPECT_EQ(answered, 30);
}

// Reads from `fd` until `until` has arrived, the client's end closes or two
// seconds pass without a byte; returns all that was read.
std::string read_until(int fd, const std::string& until, std::string reply = {}) {
  timeval wait{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char buffer[16384];
  while (reply.find(until) == std::string::npos) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(got));
  }
  return reply;
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A streamed reply's chunks reach the client as they are made: the first is
// read while the producer still waits to make the second.
TEST_F(LiveServer, StreamChunksLeaveAsTheyAreMade) {
  int fd = connect_raw();
  ASSERT_GE(fd, 0);
  const std::string request = "GET /api/stepped HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
  const std::string first = read_until(fd, "first-chunk");
  EXPECT_NE(first.find("first-chunk"), std::string::npos) << "the first chunk waited for the next";
  stream_gate().release();
  const std::string all = read_until(fd, "0\r\n\r\n", first);
  close(fd);
  EXPECT_NE(all.find("released"), std::string::npos) << all;
  EXPECT_EQ(all.find("timed-out"), std::string::npos) << all;
  EXPECT_NE(all.find("Transfer-Encoding: chunked"), std::string::npos) << all;
}

// A chunk its producer marks as the last ends the stream: the producer is
// not pulled again, and the client reads a whole chunked body.
TEST_F(LiveServer, AStreamEndsWithTheChunkMarkedLast) {
  httplib::Client client("127.0.0.1", port_);
  auto response = client.Get("/api/marked");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "chunk-onechunk-two");
}

// The bytes of a chunked stream on the wire: each chunk as its size in
// lower-case hex, CRLF, its bytes and CRLF, then the end marker and nothing
// else, so that the connection's next request is read from where it starts.
// Chunks smaller and larger than what a reply gathers before sending, the
// stream ended by its producer or by a chunk marked last.
TEST_F(LiveServer, StreamChunksAreFramedAsChunkedTransferFramesThem) {
  struct Case {
    const char* path;
    std::vector<std::size_t> sizes;
  };
  const Case cases[] = {
      {"/api/chunks/11-255-4096", {11, 255, 4096}},
      {"/api/chunks/70000-16-65536", {70000, 16, 65536}},
      {"/api/marked-chunks/1-100", {1, 100}},
      {"/api/marked-chunks/9-300000", {9, 300000}},
      {"/api/marked-chunks/65530", {65530}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string expected;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      char size_line[32];
      std::snprintf(size_line, sizeof size_line, "%zx\r\n", c.sizes[i]);
      expected += size_line + std::string(c.sizes[i], static_cast<char>('a' + i % 26)) + "\r\n";
    }
    expected += "0\r\n\r\n";
    int fd = connect_raw();
    ASSERT_GE(fd, 0);
    const std::string request = std::string("GET ") + c.path + " HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    std::string reply = read_until(fd, "\r\n\r\n");
    const std::size_t head_end = reply.find("\r\n\r\n");
    ASSERT_NE(head_end, std::string::npos) << reply;
    const std::size_t body_at = head_end + 4;
    while (reply.size() - body_at < expected.size()) {
      const std::string more = read_until(fd, "\r\n0\r\n\r\n", reply);
      if (more.size() == reply.size()) break;
      reply = more;
    }
    EXPECT_NE(reply.find("Transfer-Encoding: chunked"), std::string::npos);
    EXPECT_TRUE(reply.compare(body_at, std::string::npos, expected) == 0)
        << "the body differs from its chunk frames; " << reply.size() - body_at << " bytes for " << expected.size();
    const std::string health = "GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(send(fd, health.data(), health.size(), MSG_NOSIGNAL), static_cast<ssize_t>(health.size()));
    const std::string next = read_until(fd, R"({"status": "ok"})");
    close(fd);
    EXPECT_EQ(next.rfind("HTTP/1.1 200", 0), 0u) << next.substr(0, 200);
  }
}

// Requests that arrive together on one connection, or after a reply larger
// than what a reply gathers before sending, are all answered, in turn.
TEST_F(LiveServer, RequestsSentTogetherAreAnsweredInTurn) {
  struct Case {
    const char* what;
    std::string requests;
    std::string last_reply_ends;
    int replies;
  };
  const std::string health = "GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n";
  const Case cases[] = {
      {"two at once", health + health, R"({"status": "ok"})", 2},
      {"a large reply first", "GET /api/letters/300000 HTTP/1.1\r\nHost: x\r\n\r\n" + health, R"({"status": "ok"})", 2},
      {"a body and a request in one write",
       "POST /api/echo HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello" + health,
       R"({"status": "ok"})", 2},
  };
  for (const Case& c : cases) {
    int fd = connect_raw();
    ASSERT_GE(fd, 0) << c.what;
    ASSERT_EQ(send(fd, c.requests.data(), c.requests.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.requests.size()));
    timeval wait{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string reply;
    char buffer[16384];
    while (count_of(reply, "HTTP/1.1 200") < c.replies || !reply.ends_with(c.last_reply_ends)) {
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      reply.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    EXPECT_EQ(count_of(reply, "HTTP/1.1 200"), c.replies) << c.what;
    EXPECT_TRUE(reply.ends_with(c.last_reply_ends)) << c.what;
  }
}

// A client that waits for "100 Continue" before sending its body gets it
// before the server reads on, and then the answer.
TEST_F(LiveServer, AContinueIsSentBeforeTheBodyIsRead) {
  int fd = connect_raw();
  ASSERT_GE(fd, 0);
  const std::string head =
      "POST /api/echo HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n";
  ASSERT_EQ(send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
  const std::string go_on = read_until(fd, "100 Continue\r\n\r\n");
  EXPECT_EQ(go_on.rfind("HTTP/1.1 100 Continue", 0), 0u) << go_on;
  ASSERT_EQ(send(fd, "hello", 5, MSG_NOSIGNAL), 5);
  const std::string reply = read_until(fd, "\r\n\r\n5", go_on);
  close(fd);
  EXPECT_NE(reply.find("HTTP/1.1 200"), std::string::npos) << reply;
}

TEST_F(LiveServer, SlowClientsDoNotStallOthers) {
  // Sixteen clients that open a request and then trickle its headers.
  std::vector<int> slow;
  for (int i = 0; i < 16; ++i) {
    int fd = connect_raw();
    ASSERT_GE(fd, 0);
    const std::string start = "GET /api/health HTTP/1.1\r\nHost: x\r\n";
    send(fd, start.data(), start.size(), MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (int fd : slow) send(fd, "X-A: 1\r\n", 8, MSG_NOSIGNAL);
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(3, 0);
  const auto started = std::chrono::steady_clock::now();
  auto health = client.Get("/api/health");
  const auto took = std::chrono::steady_clock::now() - started;
  for (int fd : slow) close(fd);
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_LT(took, std::chrono::seconds(1));
}

}  // namespace
