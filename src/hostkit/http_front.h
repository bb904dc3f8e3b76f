// The web server's front: an event loop (epoll) of its own reads every
// connection's request head and body without a worker, so a client that
// sends slowly, or nothing, holds a socket and a few bytes but never a
// worker others need. Only a request read whole (http_wire.h) goes to a
// worker; after its response the connection comes back to the loop to wait
// for its next request. The front caps the connections it holds, in all and
// per client address, and gives each request a deadline for its head and
// one for the whole of it.
//
// Internal to the HTTP server (http_connection.cpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "hostkit/http_wire.h"

namespace hostkit::http::front {

struct FrontOptions {
  wire::Limits limits;
  std::size_t workers = 64;
  std::size_t max_connections = 10000;          // held at once; more are answered 503 and closed
  std::size_t max_connections_per_address = 256;
  std::chrono::milliseconds read_idle{5000};    // a request's client silent this long: 408
  std::chrono::milliseconds head_deadline{10000};     // a request's head must be read within this
  std::chrono::milliseconds request_deadline{60000};  // and the whole request within this
  std::chrono::milliseconds keep_alive_idle{2000};    // between requests: the connection is closed
  std::size_t max_requests_per_connection = 100;
};

// Serves one request read whole (its bytes) on the connection `sock`, on a
// worker: true when the connection stays open for another request. `last`:
// the connection is closed after this response.
using ServeRequest = std::function<bool(int sock, std::string bytes, bool last)>;

class Front {
 public:
  Front(FrontOptions options, ServeRequest serve);
  ~Front();
  Front(const Front&) = delete;
  Front& operator=(const Front&) = delete;

  // Takes a connection just accepted (the front closes it).
  void adopt(int sock);
  // The server stops: connections waiting for a request are closed, and so
  // are new ones and those whose response ends from now on.
  void end_idle();
  bool stopping() const;
  // Ends the loop and the workers (a request being served is finished first).
  void shutdown();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace hostkit::http::front
