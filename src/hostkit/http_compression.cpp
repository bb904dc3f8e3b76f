// The encodings a response may be compressed with.
#include "hostkit/http_compression.h"

#include <string>
#include <string_view>

#include <httplib.h>

namespace hostkit::http {
namespace {

// What the library may compress a response with, chosen after the handler
// from the client's Accept-Encoding (which the library reads when it writes
// the response). Brotli at the library's level writes about half a megabyte
// a second, so a page of two megabytes took the server five seconds; gzip
// keeps most of the saving at a few per cent of that cost. A stream is sent
// as it is made: the compressor would hold its blocks until its buffer
// fills, and the browser draws nothing meanwhile. A body that fits in one
// network packet is sent as it is: compressing it saves the client nothing,
// and setting up the compressor cost more than the handler of a small JSON
// reply (an ask's new chat and sentence).
constexpr std::size_t kSmallestCompressedBody = 1400;

}  // namespace

void choose_compression(httplib::Request& in, bool streamed, std::size_t body_size) {
  auto found = in.headers.find("Accept-Encoding");
  if (found == in.headers.end()) return;
  if (streamed || body_size < kSmallestCompressedBody) {
    // Every line of it: the library reads the first one left.
    in.headers.erase("Accept-Encoding");
    return;
  }
  std::string kept;
  std::string_view offered = found->second;
  while (!offered.empty()) {
    const std::size_t comma = offered.find(',');
    std::string_view item = offered.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty() && !item.starts_with("br")) kept += (kept.empty() ? "" : ", ") + std::string(item);
    if (comma == std::string_view::npos) break;
    offered.remove_prefix(comma + 1);
  }
  found->second = kept;
}

}  // namespace hostkit::http
