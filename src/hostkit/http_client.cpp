/*
 * Does the client work that needs no HTTP library: header order and lookup, time-outs, and an
 * exchange() that passes the request on to the separately loaded library, which fills the Reply.
 */
#include "hostkit/http_client.h"

#include <algorithm>
#include <cmath>

#include "hostkit/plugins.h"

namespace hostkit::http_client {
namespace {

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool LessIgnoringCase::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
    return static_cast<unsigned char>(lower_ascii(x)) < static_cast<unsigned char>(lower_ascii(y));
  });
}

std::string Reply::header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

Reply exchange(const Request& request) {
  // Static: looked up on the first call, then reused by every thread.
  static detail::ExchangeEntry* const entry = plugin_function<detail::ExchangeEntry>(
      detail::kHttpClientLibrary, detail::kExchangeEntry, reinterpret_cast<const void*>(&exchange));
  Reply reply;
  entry(request, reply);
  return reply;
}

void set_timeouts(Request& request, double seconds) {
  const auto whole = static_cast<long long>(std::floor(seconds));
  // The fraction is truncated to whole microseconds: 1.5 gives 1 s plus 500000 µs.
  const auto micros = static_cast<long long>((seconds - std::floor(seconds)) * 1e6);
  const std::chrono::microseconds timeout = std::chrono::seconds(whole) + std::chrono::microseconds(micros);
  request.connect_timeout = timeout;
  request.read_timeout = timeout;
  request.write_timeout = timeout;
}

}  // namespace hostkit::http_client
