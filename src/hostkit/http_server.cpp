// The server: dispatching a request (route, sign-in, rights, checks,
// handler, middlewares), its streamed body pulled chunk by chunk, and the
// loop that binds, listens and stops.
#include "hostkit/http_server.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "hostkit/context.h"
#include "hostkit/http_compression.h"
#include "hostkit/http_connection.h"
#include "hostkit/http_request_state.h"
#include "hostkit/log.h"
#include "hostkit/page_security.h"
#include "hostkit/sqlite_file_looks.h"

namespace hostkit::http {
namespace {

// A stream's chunk written to the client. A stream is not compressed (see
// choose_compression), so the connection frames the chunk itself, in place;
// an empty chunk (which the library's writer takes for the stream's end), a
// connection not served by our loop and a reply the library would compress
// go through the library.
bool write_stream_chunk(std::string chunk, bool last, bool compressed, httplib::DataSink& sink) {
  if (!chunk.empty() && !compressed && connection::on_gathering_connection())
    return connection::write_chunk(std::move(chunk), last);
  return sink.write(chunk.data(), chunk.size()) && (last || connection::send_gathered());
}

// The library keeps header names in case-insensitive order, which is the
// order of their lower-case forms: each goes in at the end of `into`. Of
// names that differ only in case (or repeat), the last line's value counts.
void copy_headers_lower_cased(const httplib::Headers& headers, std::map<std::string, std::string>& into) {
  for (const auto& [k, v] : headers) {
    std::string name = k;
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    into.insert_or_assign(into.end(), std::move(name), v);
  }
}

}  // namespace

constexpr int kListenQueue = 1024;

struct Server::Impl {
  ServerOptions options;
  std::vector<Route> routes;  // with prefixes applied
  RouteIndex index;           // of `routes`
  Authenticator authenticator = default_authenticator;
  RightsCheck rights_check;
  // Replaced whole when one is added (at start-up), so a streamed body keeps
  // the list its request began with.
  std::shared_ptr<const Middlewares> middlewares = std::make_shared<Middlewares>();
  connection::GatheringServer server;
  std::mutex mutex;
  bool bound = false;
  int port = 0;
  int listening_socket = -1;
  // stop() was called: run() returns, or never starts listening. The HTTP
  // library's own stop does nothing before its loop runs, so it is asked
  // again once that loop has begun (`serving`).
  bool stop_requested = false;
  bool serving = false;
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

Server::~Server() = default;

void Server::mount(std::string prefix, const Router& router) {
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  for (auto route : router.routes()) {
    route.pattern = prefix + route.pattern;
    impl_->routes.push_back(std::move(route));
  }
  impl_->index.build(impl_->routes);
}

void Server::set_authenticator(Authenticator authenticator) { impl_->authenticator = std::move(authenticator); }

void Server::set_rights_check(RightsCheck check) { impl_->rights_check = std::move(check); }

void Server::add_middleware(Middleware middleware) {
  auto list = std::make_shared<Middlewares>(*impl_->middlewares);
  list->push_back(std::move(middleware));
  impl_->middlewares = std::move(list);
}

const std::vector<Route>& Server::routes() const { return impl_->routes; }

// Every request starts from a fresh context: nothing a handler set, and
// never reset, on a pooled thread reaches the next request of that thread.
// A streamed body is pulled inside the context its handler left, on whichever
// thread pulls it.
Response Server::handle(Request& request) const {
  Context context = Context::fresh();
  std::shared_ptr<const Middlewares> middlewares = impl_->middlewares;
  // A request opens several sessions on the host's file (the sign-in, the
  // handler's own): its path is looked at once per request, and once per
  // pull of a streamed body. A file replaced meanwhile is noticed by the
  // next request, as an ask notices it at the next ask.
  Response response = context.call([&] {
    const db::SqliteFileLooks file_looks;
    (void)request_state::request_flag().set(true);  // for the life of this context, never reset
    if (middlewares->empty()) return dispatch(request);
    std::optional<Response> handled;
    try {
      run_middlewares(*middlewares, 0, request, [&] { handled = dispatch(request); });
    } catch (const std::exception& e) {
      pn_log(1, {"HTTP", request.method, request.path, "failed in a middleware:", e.what()}, "RED");
      handled = Response::error(500, "Internal Server Error");
    }
    return std::move(*handled);
  });
  if (response.stream) {
    auto captured = std::make_shared<Context>(context);
    // The middlewares see the request again for every pull (without its body,
    // which the handler has read).
    std::shared_ptr<const Request> seen;
    if (!middlewares->empty()) {
      auto copy = std::make_shared<Request>(request);
      copy->body.clear();
      copy->files.clear();
      seen = std::move(copy);
    }
    response.stream = [captured, middlewares, seen, inner = std::move(response.stream)]() {
      return captured->call([&] {
        const db::SqliteFileLooks file_looks;
        if (!seen) return inner();
        std::optional<std::string> chunk;
        run_middlewares(*middlewares, 0, *seen, [&] { chunk = inner(); });
        return chunk;
      });
    };
  }
  add_security_headers(response);
  return response;
}

Response Server::dispatch(Request& request) const {
  // HEAD is answered wherever GET is (the server sends no body for it).
  Request& req = request;
  const std::string asked = req.method;
  if (asked == "HEAD") req.method = "GET";
  Match found = impl_->index.match(impl_->routes, req);
  req.method = asked;
  if (!found.route)
    return found.status == 405 ? Response::error(405, "Method Not Allowed") : Response::error(404, "Not Found");
  const Route& route = *found.route;
  request.path_params = std::move(found.path_params);
  try {
    if (route.options.requires_user || route.options.requires_admin) {
      request.user = impl_->authenticator ? impl_->authenticator(request) : std::nullopt;
      if (!request.user) return Response::error(401, "Not authenticated");
      if (route.options.requires_admin && !request.user->is_admin()) return Response::error(403, "Not allowed");
      if (impl_->rights_check)
        if (auto refusal = impl_->rights_check(route, request)) return std::move(*refusal);
    }
    if (route.options.guard) route.options.guard(request);
    if (!route.typed) return route.handler(request);
    Args args = bind_arguments(route, request, impl_->options.max_body_bytes);
    Response response = route.typed(request, args);
    if (route.options.status_code && response.status == 200 && !response.stream) {
      response.status = route.options.status_code;
      if (response.status == 204) response.body.clear();
    }
    return response;
  } catch (const HttpError& e) {
    return e.response();
  } catch (const std::exception& e) {
    pn_log(1, {"HTTP", request.method, request.path, "failed:", e.what()}, "RED");
    return Response::error(500, "Internal Server Error");
  }
}

int Server::bind() {
  std::lock_guard lock(impl_->mutex);
  if (impl_->bound) return impl_->port;
  const ServerOptions& options = impl_->options;
  const bool disabled = authentication_disabled();
  if (disabled && !is_loopback_host(options.host))
    throw std::runtime_error("refusing to listen on " + options.host +
                             " with authentication disabled (HADRELLE_AUTH_DISABLED): every request would run as "
                             "the Admin user; listen on 127.0.0.1 or enable authentication");
  if (disabled)
    pn_log(1, "WARNING: authentication is disabled (HADRELLE_AUTH_DISABLED): every request without a signed-in "
              "user runs as the Admin user \"dev\"", "YELLOW");
  auto& svr = impl_->server;
  svr.set_payload_max_length(options.max_body_bytes);
  svr.set_read_timeout(options.read_timeout_seconds, 0);
  svr.set_write_timeout(options.write_timeout_seconds, 0);
  svr.set_keep_alive_timeout(options.keep_alive_timeout_seconds);
  // The library's own limit is 5 requests: a client that asks on (an ask
  // is three requests) would pay a new connection every other ask, and the
  // server an accept, a shutdown and a close.
  svr.set_keep_alive_max_count(options.keep_alive_max_requests == 0 ? 1 : options.keep_alive_max_requests);
  // A response goes out in several writes (headers, body, stream chunks):
  // with Nagle's rule on, a write after the first waits for the client's
  // acknowledgement, which a browser on a kept-alive connection delays by
  // up to 40 ms, so every such response stalled.
  svr.set_tcp_nodelay(true);
  // Request heads and bodies are read by the front's event loop; a worker
  // serves only a request read whole (http_front.h).
  svr.configure_front({.limits = {.max_header_bytes = options.max_header_bytes,
                                  .max_header_count = options.max_header_count,
                                  .max_body_bytes = options.max_body_bytes},
                       .workers = options.worker_threads == 0 ? 1 : options.worker_threads,
                       .max_connections = options.max_connections,
                       .max_connections_per_address = options.max_connections_per_address,
                       .head_deadline = std::chrono::seconds(options.head_deadline_seconds),
                       .request_deadline = std::chrono::seconds(options.request_deadline_seconds)});
  auto dispatch = [this](const httplib::Request& in, httplib::Response& out) {
    Request req;
    req.method = in.method;
    req.path = in.path;
    if (!in.local_addr.empty())
      req.local_address = (in.local_addr.find(':') != std::string::npos ? "[" + in.local_addr + "]" : in.local_addr) +
                          ":" + std::to_string(in.local_port);
    req.remote_address = in.remote_addr;
    const auto question = in.target.find('?');
    req.raw_path = in.target.substr(0, question);
    // The query string only: a url-encoded form body is no query parameter.
    if (question != std::string::npos) {
      httplib::Params query;
      httplib::detail::parse_query_text(in.target.substr(question + 1), query);
      for (const auto& [k, v] : query) req.query.emplace_back(k, v);
    }
    if (in.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
      httplib::Params form;
      httplib::detail::parse_query_text(in.body, form);
      for (const auto& [k, v] : form) req.form.emplace_back(k, v);
    }
    for (const auto& [name, part] : in.files) {
      if (part.filename.empty())
        req.form.emplace_back(name, part.content);
      else
        req.files.push_back({name, part.filename, part.content_type, part.content});
    }
    copy_headers_lower_cased(in.headers, req.headers);
    // Taken, not copied: the library reads no request body after its handler.
    req.body = std::move(const_cast<std::string&>(in.body));
    Response res = handle(req);
    choose_compression(const_cast<httplib::Request&>(in), res.stream != nullptr, res.body.size());
    out.status = res.status;
    for (const auto& [k, v] : res.headers) out.set_header(k, v);
    if (res.stream && in.method != "HEAD") {
      // The producer is dropped as soon as it is exhausted or the client is
      // gone: a disconnect lets the running step finish, then destroys the
      // producer (and whatever it holds open) without another step.
      auto producer = std::make_shared<std::function<std::optional<std::string>()>>(std::move(res.stream));
      const bool compressed = in.has_header("Accept-Encoding");
      out.set_chunked_content_provider(res.content_type, [this, producer, compressed](size_t, httplib::DataSink& sink) {
        // A stopping server makes no more chunks: the stream ends here.
        if (!*producer || impl_->server.stopping()) {
          *producer = nullptr;
          return false;
        }
        request_state::clear_last_stream_chunk_mark();
        auto chunk = (*producer)();
        const bool last = request_state::take_last_stream_chunk_mark();
        if (!chunk) {
          *producer = nullptr;
          sink.done();
          return true;
        }
        // A write waits (up to the write timeout) until the client can take
        // the chunk and fails once it is gone. Each chunk leaves now, the
        // next one may take the producer a while; the last one leaves with
        // the stream's end, after the reply.
        if (!write_stream_chunk(std::move(*chunk), last, compressed, sink)) {
          *producer = nullptr;
          return false;
        }
        if (last) {
          *producer = nullptr;
          sink.done();
        }
        return true;
      });
    } else {
      // What set_content() does, with the body moved instead of copied.
      out.body = std::move(res.body);
      out.headers.erase("Content-Type");
      out.set_header("Content-Type", res.content_type);
    }
  };
  svr.Get(".*", dispatch);
  svr.Post(".*", dispatch);
  svr.Put(".*", dispatch);
  svr.Patch(".*", dispatch);
  svr.Delete(".*", dispatch);
  // The HTTP library listens with a queue of 5 waiting connections: when a
  // few more clients than that connect at once the kernel drops the rest,
  // and each is tried again only a second later (one ask in a hundred took a
  // second longer with 16 busy clients). The queue is widened after binding.
  svr.set_socket_options([impl = impl_.get()](socket_t sock) {
    httplib::default_socket_options(sock);
    impl->listening_socket = sock;
  });
  if (impl_->options.port == 0) {
    impl_->port = svr.bind_to_any_port(impl_->options.host);
  } else {
    impl_->port = svr.bind_to_port(impl_->options.host, impl_->options.port) ? impl_->options.port : -1;
  }
  if (impl_->port < 0)
    throw std::runtime_error("cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port));
  if (impl_->listening_socket >= 0) ::listen(impl_->listening_socket, kListenQueue);
  impl_->bound = true;
  return impl_->port;
}

namespace {

// A socket bound for a server stopped before it listened is let go unused:
// connections are refused at once instead of waiting in its queue.
void release_unused_socket(int& socket) {
  if (socket >= 0) ::close(socket);
  socket = -1;
}

}  // namespace

void Server::run() {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stop_requested) return release_unused_socket(impl_->listening_socket);
  }
  bind();
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stop_requested) return release_unused_socket(impl_->listening_socket);
    impl_->serving = true;
  }
  impl_->server.listen_after_bind();
  std::lock_guard lock(impl_->mutex);
  impl_->serving = false;
}

void Server::stop() {
  bool serving = false;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stop_requested = true;
    serving = impl_->serving;
  }
  // run() is entering the library's loop: wait until it runs (its stop is
  // heard from then on) or has ended.
  while (serving && !impl_->server.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(impl_->mutex);
    serving = impl_->serving;
  }
  impl_->server.end_idle_connections();
  impl_->server.stop();
}

}  // namespace hostkit::http
