// Routes with declared parameters: what reaches a handler (converted values,
// defaults, the body as an ordered object), what is refused before it (422
// naming every failing parameter, 413 for a body over the cap), the order of
// the refusals (401, 403, the route's guard, 422), and a streamed answer whose
// client goes away.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "hostkit/http.h"

namespace {

using namespace hostkit::http;
using nlohmann::ordered_json;

// A handler that answers its arguments as JSON.
Response echo_args(Request&, const Args& args) { return Response::json(args.all()); }

Router declared_router() {
  Router router;
  router.route({"GET", "/items/{item_id}", "get_item",
                {param::path("item_id", "int"), param::query("q", "Optional[str]"),
                 std::move(param::query("page", "int", "1")).with_ge(1),
                 std::move(param::query("page_size", "int", "20")).with_ge(1).with_le(200),
                 param::query("flag", "bool", "false"), param::request(), param::session()},
                {.requires_user = false}},
               echo_args);
  router.route({"GET", "/items/special", "never_reached", {}, {.requires_user = false}}, echo_args);
  router.route({"PATCH", "/items/{item_id}", "patch_item", {param::path("item_id", "int"), param::body("payload")},
                {.requires_user = false}},
               echo_args);
  router.route({"DELETE", "/items/{item_id}", "delete_item", {param::path("item_id", "int")},
                {.requires_user = false, .status_code = 204}},
               echo_args);
  router.route({"GET", "/files/{key:path}", "get_file", {param::path("key")}, {.requires_user = false}}, echo_args);
  router.route({"GET", "/names", "list_names",
                {std::move(param::required_query("kind")).with_pattern("^(entity_type|attribute)$"),
                 std::move(param::required_query("term")).with_min_length(1),
                 std::move(param::query("_start", "int", "0")).with_alias("_start")},
                {.requires_user = false}},
               echo_args);
  router.route({"POST", "/upload", "upload",
                {param::form("spec_url"), param::form("http_method"), param::file("file")},
                {.requires_user = false}},
               echo_args);
  return router;
}

Request make(std::string method, std::string path, std::vector<std::pair<std::string, std::string>> query = {},
             std::string body = {}) {
  Request r;
  r.method = std::move(method);
  r.path = r.raw_path = std::move(path);
  r.query = std::move(query);
  r.body = std::move(body);
  return r;
}

TEST(DeclaredRoutes, ArgumentsAndRefusalsThroughTheMatchedRoute) {
  const Router router = declared_router();
  struct Case {
    Request request;
    int status;
    const char* route;  // the handler name, or "" when no route serves it
    const char* result;  // the arguments (200) or the refusal's detail
  };
  Case cases[] = {
      {make("GET", "/items/12"), 200, "get_item",
       R"({"item_id":12,"q":null,"page":1,"page_size":20,"flag":false})"},
      {make("GET", "/items/-3", {{"q", "a b"}, {"page", "2"}, {"page_size", "200"}, {"flag", "Yes"}}), 200, "get_item",
       R"({"item_id":-3,"q":"a b","page":2,"page_size":200,"flag":true})"},
      {make("GET", "/items/special"), 422, "get_item",
       R"([{"loc":["path","item_id"],"msg":"must be a whole number","type":"int_parsing"}])"},
      {make("GET", "/items/abc", {{"page", "0"}, {"page_size", "201"}, {"flag", "maybe"}}), 422, "get_item",
       R"([{"loc":["path","item_id"],"msg":"must be a whole number","type":"int_parsing"},)"
       R"({"loc":["query","page"],"msg":"must be at least 1","type":"greater_than_equal"},)"
       R"({"loc":["query","page_size"],"msg":"must be at most 200","type":"less_than_equal"},)"
       R"({"loc":["query","flag"],"msg":"must be true or false","type":"bool_parsing"}])"},
      {make("GET", "/items/1.5"), 422, "get_item",
       R"([{"loc":["path","item_id"],"msg":"must be a whole number","type":"int_parsing"}])"},
      {make("PATCH", "/items/5", {}, R"({"b": 1, "a": {"z": 0, "y": 1}})"), 200, "patch_item",
       R"({"item_id":5,"payload":{"b":1,"a":{"z":0,"y":1}}})"},
      {make("PATCH", "/items/5", {}, "{}"), 200, "patch_item", R"({"item_id":5,"payload":{}})"},
      {make("PATCH", "/items/5", {}, "[1, 2]"), 422, "patch_item",
       R"([{"loc":["body"],"msg":"must be a JSON object","type":"dict_type"}])"},
      {make("PATCH", "/items/5"), 422, "patch_item",
       R"([{"loc":["body"],"msg":"a JSON object is required","type":"missing"}])"},
      {make("PATCH", "/items/5", {}, R"({"a": )"), 422, "patch_item",
       R"([{"loc":["body",6],"msg":"is not valid JSON","type":"json_invalid"}])"},
      {make("PUT", "/items/5"), 405, "", ""},
      {make("GET", "/nowhere"), 404, "", ""},
      {make("GET", "/files/a/b%2Fc/d.txt"), 200, "get_file", R"({"key":"a/b/c/d.txt"})"},
      {make("GET", "/files/"), 200, "get_file", R"({"key":""})"},
      {make("GET", "/names", {{"kind", "attribute"}, {"term", "x"}, {"_start", "-4"}}), 200, "list_names",
       R"({"kind":"attribute","term":"x","_start":-4})"},
      {make("GET", "/names", {{"kind", "Attribute"}, {"term", ""}}), 422, "list_names",
       R"([{"loc":["query","kind"],"msg":"must match the pattern ^(entity_type|attribute)$","type":"string_pattern_mismatch"},)"
       R"({"loc":["query","term"],"msg":"must hold at least 1 character","type":"string_too_short"}])"},
      {make("GET", "/names"), 422, "list_names",
       R"([{"loc":["query","kind"],"msg":"is required","type":"missing"},)"
       R"({"loc":["query","term"],"msg":"is required","type":"missing"}])"},
      {make("POST", "/upload", {}, R"({"spec_url": "http://x"})"), 200, "upload",
       R"({"spec_url":null,"http_method":null,"file":null})"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.request.method + " " + c.request.raw_path);
    auto resolved = router.resolve(c.request);
    EXPECT_EQ(resolved.status, c.status);
    EXPECT_EQ(resolved.route ? resolved.route->name : "", c.route);
    if (c.status == 200) {
      EXPECT_EQ(resolved.args.all().dump(), c.result);
    }
    if (c.status == 422) {
      EXPECT_EQ(resolved.detail_json, c.result);
    }
  }
}

TEST(DeclaredRoutes, FormFieldsAndFilesReachTheirParameters) {
  Request request = make("POST", "/upload");
  request.form = {{"spec_url", "http://127.0.0.1/openapi.json"}};
  request.files = {{"file", "spec.yaml", "text/yaml", "openapi: 3.0.0"}};
  auto resolved = declared_router().resolve(request);
  ASSERT_EQ(resolved.status, 200);
  EXPECT_EQ(resolved.args.all().dump(),
            R"({"spec_url":"http://127.0.0.1/openapi.json","http_method":null,)"
            R"("file":{"filename":"spec.yaml","content_type":"text/yaml","content":"openapi: 3.0.0"}})");
}

TEST(DeclaredRoutes, ServerAnswersRefusalsInOrderAndAppliesTheDeclaredStatus) {
  Router router;
  std::atomic<int> handled{0};
  const auto count = [&](Request&, const Args&) {
    ++handled;
    return Response::json(ordered_json{{"ok", true}});
  };
  const auto others_record = [](Request& r) {
    if (r.path_params.at("eid") == "7") throw HttpError(403, "Not your record");
  };
  router.route({"PATCH", "/own/{eid}", "patch_own", {param::path("eid", "int"), param::body()}, {.guard = others_record}},
               count);
  router.route({"PATCH", "/admin/{eid}", "patch_admin", {param::path("eid", "int"), param::body()},
                {.requires_admin = true}},
               count);
  router.route({"DELETE", "/own/{eid}", "delete_own", {param::path("eid", "int")}, {.status_code = 204}}, count);
  Server server;
  server.mount("/api", router);
  server.set_authenticator([](const Request& r) -> std::optional<User> {
    if (r.header("x-user") == "ana") return User{1, "ana", "User"};
    if (r.header("x-user") == "root") return User{2, "root", "Admin"};
    return std::nullopt;
  });
  struct Case {
    const char* method;
    const char* path;
    const char* user;
    const char* body;
    int status;
  };
  const Case cases[] = {
      {"PATCH", "/api/own/abc", "", "[]", 401},      // nobody signed in, before anything else
      {"PATCH", "/api/admin/abc", "ana", "[]", 403},  // the role before the parameters
      {"PATCH", "/api/own/7", "ana", "[]", 403},      // the guard before the parameters
      {"PATCH", "/api/own/8", "ana", "[]", 422},
      {"PATCH", "/api/own/8", "ana", "{}", 200},
      {"PATCH", "/api/admin/8", "root", "{}", 200},
      {"DELETE", "/api/own/8", "ana", "", 204},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path + " as " + c.user);
    Request request = make(c.method, c.path, {}, c.body);
    if (*c.user) request.headers["x-user"] = c.user;
    const int before = handled;
    Response response = server.handle(request);
    EXPECT_EQ(response.status, c.status) << response.body;
    EXPECT_EQ(handled - before, c.status < 300 ? 1 : 0);
    if (c.status == 204) {
      EXPECT_EQ(response.body, "");
    }
  }
  Request too_big = make("PATCH", "/api/own/8", {}, "{\"a\": \"" + std::string(1024 * 1024, 'x') + "\"}");
  too_big.headers["x-user"] = "ana";
  EXPECT_EQ(server.handle(too_big).status, 413);
}

// A producer that counts its steps and its destruction.
struct ProducerLog {
  std::atomic<int> steps{0};
  std::atomic<bool> destroyed{false};
};

struct Producer {
  explicit Producer(std::shared_ptr<ProducerLog> l) : log(std::move(l)) {}
  Producer(const Producer&) = delete;
  std::shared_ptr<ProducerLog> log;
  ~Producer() { log->destroyed = true; }
  std::optional<std::string> step() {
    ++log->steps;
    // Each step takes a while, as answering a sentence does.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::string(64 * 1024, 'x');
  }
};

TEST(DeclaredRoutes, AClientThatGoesAwayEndsTheStreamAndDestroysItsProducer) {
  auto log = std::make_shared<ProducerLog>();
  Router router;
  router.route({"GET", "/stream", "stream", {}, {.requires_user = false}}, [log](Request&, const Args&) {
    Response response;
    response.content_type = "text/html";
    auto producer = std::make_shared<Producer>(log);
    response.stream = [producer] { return producer->step(); };
    return response;
  });
  Server server({.host = "127.0.0.1", .port = 0});
  server.mount("/api", router);
  const int port = server.bind();
  std::thread serving([&] { server.run(); });

  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string head = "GET /api/stream HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_EQ(send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
  char buffer[4096];
  ASSERT_GT(recv(fd, buffer, sizeof buffer, 0), 0);
  // Going away with a reset, as a closed browser tab does.
  linger hard{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  close(fd);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!log->destroyed && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(log->destroyed) << "the producer outlived its client";
  const int steps_at_end = log->steps;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(log->steps, steps_at_end) << "a step ran after the client was gone";
  EXPECT_LT(steps_at_end, 200) << "the stream ran on long after the client left";
  server.stop();
  serving.join();
}

}  // namespace
