// An http(s) address split the way our HTTP clients use it: the origin they
// connect to and the target they ask for. Addresses that would put raw bytes
// in the request line, speak another scheme, name no host or carry user
// information (credentials travel in headers, never in an address) are
// refused before any connection.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zembrota::http_address {

struct HttpAddress {
  std::string origin;  // scheme://host[:port], the scheme in lower case
  std::string target;  // path and query, at least "/"; the fragment dropped
};

// The reason an address is refused, as what() ("the address has no scheme").
class UnusableAddress : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

HttpAddress split_http_address(std::string_view url);

// An absolute http(s) address taken apart for comparison: scheme and host in
// lower case, the port (the scheme's own when none is written), the path
// with its dot segments resolved ("%2e" read as "."), the query.
struct UrlParts {
  std::string scheme;
  std::string host;
  int port = 0;
  std::string path;  // at least "/"
  std::string query;
};
// Throws UnusableAddress as split_http_address does, and for a port that is
// no number from 1 to 65535.
UrlParts parse_http_url(std::string_view url);

// The addresses of a list setting: separated by commas or white space, each
// without its trailing "/"; empty pieces dropped.
std::vector<std::string> address_list(std::string_view setting);

// True when `url` lies at or below `base`: the same scheme, host and port,
// and a path that is the base's path or continues it after a "/". Addresses
// that cannot be read are never within anything.
bool url_within_base(std::string_view url, std::string_view base);
// True when `url` is on the same scheme, host and port as `base`.
bool same_origin(std::string_view url, std::string_view base);

// True when the authority of `url` (scheme given or not) holds user
// information, "user:password@host". Such an address is refused whole and
// never repeated back: the part before "@" is a credential.
bool carries_user_info(std::string_view url);

}  // namespace zembrota::http_address
