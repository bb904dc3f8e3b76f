// One client connection as the web server serves it: its requests in turn,
// each reply's bytes gathered and sent together. The HTTP library writes a
// reply in pieces (status and headers, then the body, or each chunk of a
// stream), and sent one by one every piece cost a system call, two polls and
// on this machine's loopback the client's wake-up; gathered, a small reply is
// one send, and a stream's headers leave with its first chunk.
//
// Internal to the HTTP server (http_server.cpp).
#pragma once

#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>

#include "hostkit/http_front.h"

namespace hostkit::http::connection {

// The library's server with its per-connection loop replaced: connections
// are read by the front (http_front.h), without a worker, and a request
// read whole is handled by the library on a worker of the front, over a
// stream that gathers what the reply writes. The keep-alive rules (request
// count, idle time-out) and the read and write time-outs are the library's
// settings, passed on to the front.
class GatheringServer : public httplib::Server {
 public:
  GatheringServer();
  ~GatheringServer() override;

  // The front's limits and workers; the library's time-outs and keep-alive
  // count, set before, are taken in as they are.
  void configure_front(front::FrontOptions options);

  // Ends the connections that wait for their next request, and those that
  // begin to wait from now on, instead of letting them wait out the
  // keep-alive timeout: the server is stopping.
  void end_idle_connections();
  bool stopping();

 private:
  bool process_and_close_socket(socket_t sock) override;
  bool serve_request(int sock, std::string bytes, bool last);
  front::Front& the_front();

  std::mutex front_mutex_;
  front::FrontOptions front_options_;
  std::unique_ptr<front::Front> front_;
};

// Sends what the reply being written on this thread has gathered so far (a
// streamed reply calls it after each chunk, which must not wait for the
// next). False when the client is gone or the send failed; true outside a
// connection of GatheringServer.
bool send_gathered();

// Whether this thread serves a connection of GatheringServer, whose
// write_chunk() may be used.
bool on_gathering_connection();

// Writes one chunk of an uncompressed chunked reply on this thread's
// connection, with the bytes the library would frame it with; a chunk that
// is not `last` leaves at once, the last one with what the reply writes
// after it (the end marker). False when the client is gone or the send
// failed.
bool write_chunk(std::string chunk, bool last);

}  // namespace hostkit::http::connection
