// One outgoing HTTP exchange (the providers' calls, API tools, documents and
// downloads fetched by address), made by the HTTP library over OpenSSL in a
// library of its own, kHttpClientLibrary beside hostkit's, loaded the first
// time a process sends a request (hostkit/plugins.h): the HTTP library, its
// TLS and compression libraries and OpenSSL's start-up are loaded by no
// process that only answers asks on a local database.
//
// A setting left unset keeps the HTTP library's own default.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hostkit::http_client {

// Header names compared without regard to ASCII case, in that order.
struct LessIgnoringCase {
  bool operator()(const std::string& a, const std::string& b) const;
};
using Headers = std::multimap<std::string, std::string, LessIgnoringCase>;

// Why no reply came, as the HTTP library tells it.
enum class Failure {
  None,
  Unknown,
  Connection,
  BindIPAddress,
  Read,
  Write,
  ExceedRedirectCount,
  Canceled,
  SSLConnection,
  SSLLoadingCerts,
  SSLServerVerification,
  UnsupportedMultipartBoundaryChars,
  Compression,
  ConnectionTimeout,
};

struct Reply {
  // False: no client can be made for the origin (an unknown scheme).
  bool usable_origin = true;
  Failure failure = Failure::None;
  std::string failure_text;  // the library's words for `failure`
  int status = 0;
  std::string reason;
  Headers headers;
  std::string body;  // empty when the request read its body itself (on_body)

  bool answered() const { return usable_origin && failure == Failure::None; }
  // The first value of a header; "" when it is absent.
  std::string header(const std::string& name) const;
};

struct Request {
  std::string origin;  // scheme://host[:port]
  std::string method = "GET";
  std::string target;  // path and query
  std::vector<std::pair<std::string, std::string>> headers = {};
  std::string body = {};
  std::string content_type = {};  // sent as Content-Type when not empty
  std::optional<std::chrono::microseconds> connect_timeout = {};
  std::optional<std::chrono::microseconds> read_timeout = {};
  std::optional<std::chrono::microseconds> write_timeout = {};
  std::optional<bool> follow_redirects = {};
  std::optional<bool> verify_server_certificate = {};
  std::optional<bool> keep_alive = {};
  std::optional<bool> url_encode = {};
  std::optional<bool> decompress = {};
  // A reply's status, reason and headers before its body is read; false
  // leaves the body unread (the exchange then fails as Canceled).
  std::function<bool(const Reply& head)> on_head = {};
  // The body piece by piece instead of into Reply::body; false stops reading
  // (the exchange then fails as Canceled).
  std::function<bool(const char* data, std::size_t size)> on_body = {};
};

// The request sent and its reply read; never throws for the network's
// failures (Reply::failure says them).
Reply exchange(const Request& request);

// One time-out for connecting, reading and writing, in seconds (a fraction
// kept to the microsecond).
void set_timeouts(Request& request, double seconds);

namespace detail {
inline constexpr const char* kHttpClientLibrary = "libhostkit_http_client.so";
inline constexpr const char* kExchangeEntry = "hostkit_http_exchange";
using ExchangeEntry = void(const Request& request, Reply& reply);
}  // namespace detail

}  // namespace hostkit::http_client
