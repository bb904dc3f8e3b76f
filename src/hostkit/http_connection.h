// One client connection as the web server serves it: its requests in turn,
// each reply's bytes gathered and sent together. The HTTP library writes a
// reply in pieces (status and headers, then the body, or each chunk of a
// stream), and sent one by one every piece cost a system call, two polls and
// on this machine's loopback the client's wake-up; gathered, a small reply is
// one send, and a stream's headers leave with its first chunk.
//
// Internal to the HTTP server (http.cpp).
#pragma once

#include <httplib.h>

#include <string>

namespace hostkit::http::connection {

// The library's server with its per-connection loop replaced: the same
// keep-alive rules (request count, idle timeout, the server's stop), read and
// write timeouts, and the same requests handled by the library, over a
// stream that gathers what a reply writes.
class GatheringServer : public httplib::Server {
 public:
  GatheringServer();
  ~GatheringServer() override;

  // Ends the connections that wait for their next request, and those that
  // begin to wait from now on, instead of letting them wait out the
  // keep-alive timeout: the server is stopping.
  void end_idle_connections();

 private:
  bool process_and_close_socket(socket_t sock) override;

  const int stop_signal_;  // an eventfd, readable once the server stops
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
