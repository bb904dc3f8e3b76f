// Request-scoped context values: each request starts from the defaults, keeps
// its own values however its work is interleaved with other requests on one
// thread, and a streamed body sees them on whichever thread pulls it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "hostkit/context.h"
#include "hostkit/http.h"

namespace {

using namespace hostkit;

// One function-local static serves all the tests here, built on first use. What differs between
// tests, requests and threads is the context it is read in: get() yields "nobody" wherever no
// value was set or bound.
ContextVar<std::string>& request_user() {
  static ContextVar<std::string> var("test_request_user", "nobody");
  return var;
}

TEST(RequestContext, TwoRequestsInterleavedOnOneThreadSeeOnlyTheirOwnValues) {
  Context first = Context::fresh();
  Context second = Context::fresh();
  // Held to the end of the test, so "caller" would show up in a fresh context that copied its
  // creator's values, and must be the value read again after the last slice.
  auto outer = request_user().bind("caller");
  // Each step is a slice of a request's work, as a worker thread runs it.
  first.run([] { request_user().set("ana"); });
  // Runs after the first context set "ana" on this same thread, so a value written to the thread
  // instead of the context would be read here.
  second.run([] {
    EXPECT_EQ(request_user().get(), "nobody") << "a fresh context holds no value of the caller or of another request";
    request_user().set("bruno");
  });
  // A second slice of the same context: the value set by run() has to be kept in the Context
  // between slices, not only while one is running.
  EXPECT_EQ(first.call([] { return request_user().get(); }), "ana");
  EXPECT_EQ(second.call([] { return request_user().get(); }), "bruno");
  // A context belongs to no particular thread. The join comes before anything else is read, so two
  // threads are never inside `first` at once.
  std::thread elsewhere([&] { EXPECT_EQ(first.call([] { return request_user().get(); }), "ana"); });
  elsewhere.join();
  EXPECT_EQ(request_user().get(), "caller") << "the thread's own context is back after each slice";
}

TEST(RequestContext, BindingPutsThePreviousValueBackAlsoOnException) {
  {
    auto outer = request_user().bind("outer");
    // The throw leaves the block while `inner` is alive, so only its destructor, run during
    // unwinding, can put "outer" back before the check that follows.
    EXPECT_THROW(
        {
          auto inner = request_user().bind("inner");
          EXPECT_EQ(request_user().get(), "inner");
          throw std::runtime_error("answering failed");
        },
        std::runtime_error);
    EXPECT_EQ(request_user().get(), "outer");
  }
  EXPECT_EQ(request_user().get(), "nobody");
}

// Routes whose handlers set the user from a header and never reset it (the
// fault a pooled thread used to pass on), one of them streaming its answer.
void mount_routes_that_never_reset(http::Server& server) {
  http::Router router;
  router.get(
      "/who",
      [](http::Request& request) {
        // Read before the handler sets anything, so the body shows what the request started with:
        // "nobody->ana" with the header "ana", while a leftover value would appear left of the
        // arrow.
        const std::string before = request_user().get();
        // Without the header the handler leaves the value alone, so a value carried over from the
        // previous request would stand on both sides of the arrow.
        if (!request.header("x-user").empty()) request_user().set(request.header("x-user"));
        return http::Response::json_text(before + "->" + request_user().get());
      },
      {.requires_user = false});
  router.get(
      "/stream",
      [](http::Request& request) {
        // Set while handling but read only in the pulls, which come after handle() has returned.
        // The value has to outlive the handler for the stream to see it.
        request_user().set(request.header("x-user"));
        http::Response response;
        // The count sits behind a shared_ptr so that copies of the lambda advance the same one.
        // Pulls 0, 1 and 2 give the user, the fourth ends the stream.
        response.stream = [pulls = std::make_shared<int>(0)]() -> std::optional<std::string> {
          if ((*pulls)++ == 3) return std::nullopt;
          return request_user().get();
        };
        return response;
      },
      {.requires_user = false});
  server.mount("/api", router);
}

http::Request get(const std::string& path, const std::string& user = {}) {
  http::Request request;
  request.method = "GET";
  request.path = request.raw_path = path;
  if (!user.empty()) request.headers["x-user"] = user;
  return request;
}

TEST(RequestContext, APooledThreadCarriesNothingFromOneRequestIntoTheNext) {
  http::Server server;
  mount_routes_that_never_reset(server);
  // One worker thread serves every request in turn, as a pool of one would.
  std::thread worker([&] {
    auto first = get("/api/who", "ana");
    EXPECT_EQ(server.handle(first).body, "nobody->ana");
    auto second = get("/api/who");
    EXPECT_EQ(server.handle(second).body, "nobody->nobody");
    EXPECT_EQ(request_user().get(), "nobody");
  });
  worker.join();
}

TEST(RequestContext, StreamedAnswersKeepTheirRequestsValuesWhenPulledInTurnAndElsewhere) {
  http::Server server;
  mount_routes_that_never_reset(server);
  auto ana_request = get("/api/stream", "ana");
  auto bruno_request = get("/api/stream", "bruno");
  // Both requests are handled before either stream is pulled, so the second handling gets its
  // chance to overwrite the first one's user.
  http::Response ana = server.handle(ana_request);
  http::Response bruno = server.handle(bruno_request);
  EXPECT_EQ(request_user().get(), "nobody");
  EXPECT_EQ(ana.stream(), "ana");
  EXPECT_EQ(bruno.stream(), "bruno");
  std::thread other_worker([&] {
    EXPECT_EQ(ana.stream(), "ana");
    EXPECT_EQ(bruno.stream(), "bruno");
  });
  other_worker.join();
  EXPECT_EQ(bruno.stream(), "bruno");
  EXPECT_EQ(ana.stream(), "ana");
  // Ana's fourth pull, after one here, one on the other thread and one more here: the count of
  // pulls goes on across threads.
  EXPECT_EQ(ana.stream(), std::nullopt);
  EXPECT_EQ(request_user().get(), "nobody");
}

ContextVar<std::string>& marked() {
  static ContextVar<std::string> var("test_marked", "unmarked");
  return var;
}

// A middleware that binds the request's "x-mark" header for the work inside
// it and counts how often it was left.
struct MarkingMiddleware {
  // Shared with the closure made by middleware(), so the test reads the count that the server's
  // copy advances.
  std::shared_ptr<int> left = std::make_shared<int>(0);
  http::Middleware middleware() const {
    return [left = left](const http::Request& request, const std::function<void()>& next) {
      auto binding = marked().bind(request.header("x-mark"));
      // Counting in a destructor also covers leaving by an exception. Declared after `binding`, it
      // is destroyed first, so the count rises while the mark is still bound.
      struct Leave {
        int& count;
        ~Leave() { ++count; }
      } leave{*left};
      next();
    };
  }
};

TEST(RequestContext, MiddlewareRunsAroundTheHandlerAndEveryPullAndUndoesItsWorkWhenTheHandlerFails) {
  http::Server server;
  http::Router router;
  router.get("/mark", [](http::Request&) { return http::Response::json_text(marked().get()); }, {.requires_user = false});
  router.get("/fail", [](http::Request&) -> http::Response { throw std::runtime_error("boom"); }, {.requires_user = false});
  router.get(
      "/stream",
      [](http::Request&) {
        http::Response response;
        // Two marks, then the end: three pulls in all, the last of which returns no value but
        // still passes through the middleware.
        response.stream = [pulls = std::make_shared<int>(0)]() -> std::optional<std::string> {
          if ((*pulls)++ == 2) return std::nullopt;
          return marked().get();
        };
        return response;
      },
      {.requires_user = false});
  server.mount("/api", router);
  MarkingMiddleware marking;
  server.add_middleware(marking.middleware());

  auto first = get("/api/mark");
  first.headers["x-mark"] = "one";
  auto second = get("/api/mark");
  second.headers["x-mark"] = "two";
  EXPECT_EQ(server.handle(first).body, "one");
  EXPECT_EQ(server.handle(second).body, "two");
  auto failing = get("/api/fail");
  failing.headers["x-mark"] = "three";
  EXPECT_EQ(server.handle(failing).status, 500);
  EXPECT_EQ(*marking.left, 3) << "left after each handling, the failed one too";
  EXPECT_EQ(marked().get(), "unmarked");

  auto streamed = get("/api/stream");
  streamed.headers["x-mark"] = "four";
  http::Response response = server.handle(streamed);
  // The handling's own binding ended when handle() returned, so "four" can be read on this thread
  // only if the middleware binds it again around each pull.
  std::thread puller([&] {
    EXPECT_EQ(response.stream(), "four");
    EXPECT_EQ(response.stream(), "four");
    EXPECT_EQ(response.stream(), std::nullopt);
  });
  puller.join();
  // Three from the handlings above, one for handling the stream request and three for its pulls,
  // the ending one included: 3 + 1 + 3 = 7.
  EXPECT_EQ(*marking.left, 7) << "once for the handling, once per pull";
  EXPECT_EQ(marked().get(), "unmarked");
}

TEST(RequestContext, AMiddlewareThatFailsOrSkipsTheRestIsAnsweredAsAServerError) {
  // Variant 0 throws, variant 1 returns without calling next(). Each gets a server of its own, so
  // one variant's middleware cannot affect the other.
  for (int variant = 0; variant < 2; ++variant) {
    http::Server server;
    http::Router router;
    bool handled = false;
    router.get("/x", [&](http::Request&) { handled = true; return http::Response::json_text("{}"); }, {.requires_user = false});
    server.mount("/api", router);
    server.add_middleware([variant](const http::Request&, const std::function<void()>&) {
      if (variant == 0) throw std::runtime_error("no base URL");
    });
    auto request = get("/api/x");
    EXPECT_EQ(server.handle(request).status, 500) << variant;
    EXPECT_FALSE(handled);
  }
}

}  // namespace
