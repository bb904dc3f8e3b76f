// How the web server reads a request off the wire before any worker sees it:
// the request head judged strictly (one request line, header lines with a
// colon, CRLF line ends, a Host in HTTP/1.1, one way to frame the body) and
// the body read to its end. A request this refuses is answered once, at
// once, and its connection closed: the bytes after a framing error cannot be
// trusted to start the next request.
//
// Internal to the HTTP server (http_front.cpp); tested on its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hostkit::http::wire {

struct Limits {
  std::size_t max_request_line = 8 * 1024;   // longer: 414
  std::size_t max_header_bytes = 32 * 1024;  // all header lines together; more: 431
  std::size_t max_header_count = 100;        // more lines: 431
  std::size_t max_body_bytes = 1024 * 1024;  // more: 413
};

// The reading of one request, fed the connection's bytes as they come.
class RequestReader {
 public:
  explicit RequestReader(Limits limits) : limits_(limits) {}

  enum class State { NeedMore, Complete, Refused };
  // Judges `bytes` (everything received since the request began, the bytes
  // judged before included); `client_done` when the client has closed its
  // end and nothing more will come.
  State judge(std::string_view bytes, bool client_done);

  // Once Complete: the request's length within `bytes` (what follows belongs
  // to the next request).
  std::size_t length() const { return length_; }
  // Once the head is read: its length, and whether the client waits for a
  // "100 Continue" before it sends the body.
  bool head_read() const { return head_length_ > 0; }
  std::size_t head_length() const { return head_length_; }
  bool expects_continue() const { return expects_continue_; }
  bool chunked() const { return chunked_; }
  // Once Refused: the status and the reason (the answer's "detail").
  int status() const { return status_; }
  const std::string& reason() const { return reason_; }

 private:
  State refuse(int status, std::string reason);
  State judge_head(std::string_view head);
  State judge_chunks(std::string_view bytes, bool client_done);

  Limits limits_;
  std::size_t scanned_ = 0;        // bytes of the head checked for bare LFs and NULs
  std::size_t head_length_ = 0;
  std::optional<std::size_t> content_length_;
  bool chunked_ = false;
  bool expects_continue_ = false;
  std::size_t chunk_at_ = 0;       // where the next chunk's size line begins
  std::size_t body_bytes_ = 0;     // chunk data so far
  bool in_trailers_ = false;
  std::size_t length_ = 0;
  int status_ = 0;
  std::string reason_;
};

// The bytes of a refusal: a JSON {"detail"} answer that closes the connection.
std::string refusal_bytes(int status, std::string_view reason);

// The request read whole as the handlers' library is to read it: without
// its "Expect" lines (its body was read already: no second "100
// Continue"), and a chunked body decoded, its head saying its
// Content-Length instead (chunk extensions and trailers are read here and
// go no further).
std::string as_read_whole(std::string_view request, std::size_t head_length, bool chunked);


}  // namespace hostkit::http::wire
