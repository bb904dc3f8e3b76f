// The host's HTTP layer, the server: routers mounted under a prefix, every
// request dispatched in a fresh context (sign-in, rights, the route's
// checks, the handler, the middlewares around it), and the loop that binds,
// listens and stops.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/http_middleware.h"
#include "hostkit/http_routing.h"
#include "hostkit/http_types.h"

namespace hostkit::http {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8000;  // 0: any free port
  // Limits that keep one client from holding memory or workers.
  // A larger body: 413, refused before it is read. How a body is framed is
  // checked before too, and answered at once: 411 for a POST, PUT or PATCH
  // without Content-Length (or chunks), 400 for a Content-Length that is no
  // plain number of bytes ("-1") or two that differ, or one beside chunks.
  std::size_t max_body_bytes = 1024 * 1024;
  std::size_t max_header_count = 100;        // more header lines: 431
  std::size_t max_header_bytes = 32 * 1024;  // all header names and values together; more: 431
  int read_timeout_seconds = 5;              // a client silent this long is dropped (408 within a request)
  // Heads and bodies are read without a worker (an event loop); a request's
  // head must be read within head_deadline_seconds and the whole request
  // within request_deadline_seconds (408 otherwise).
  int head_deadline_seconds = 10;
  int request_deadline_seconds = 60;
  // Connections held at once, in all and per client address; one more is
  // answered 503 and closed.
  std::size_t max_connections = 10000;
  std::size_t max_connections_per_address = 256;
  int write_timeout_seconds = 5;             // a client not reading this long is dropped
  int keep_alive_timeout_seconds = 2;        // an idle kept-alive connection is closed
  // Requests served on one connection before the server closes it.
  std::size_t keep_alive_max_requests = 100;
  std::size_t worker_threads = 64;           // requests served at once
};

// True while code runs for a request of a Server: its handler, its streamed
// body, and work handed a context captured from them.
bool in_request();

// Called by a streamed body's producer while it makes its last chunk (the
// call after would return no value): the chunk and the end of the stream
// then leave in one write, and the producer is not called again.
void mark_last_stream_chunk();

class Server {
 public:
  explicit Server(ServerOptions options = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  void mount(std::string prefix, const Router& router);
  void set_authenticator(Authenticator authenticator);
  void set_rights_check(RightsCheck check);
  void add_middleware(Middleware middleware);
  // Every mounted route, prefixes applied, in matching order.
  const std::vector<Route>& routes() const;
  // Dispatches a request without the network (also used by tests).
  // Each request runs in a fresh hostkit::Context (see context.h).
  Response handle(Request& request) const;

  // Binds the socket; returns the bound port. Throws when it cannot bind, and
  // refuses (std::runtime_error) to listen beyond this machine while
  // authentication is disabled: every request would run as the Admin user.
  // Logs a warning when authentication is disabled.
  int bind();
  // Serves until stop() (callable from a signal handler's thread or another
  // thread). A stop() that comes first, before run() or while it binds,
  // holds: run() then returns at once without listening.
  void run();
  void stop();

 private:
  Response dispatch(Request& request) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hostkit::http
