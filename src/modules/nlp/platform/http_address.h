// An http(s) address split the way our HTTP clients use it: the origin they
// connect to and the target they ask for. Addresses that would put raw bytes
// in the request line, speak another scheme, name no host or carry user
// information (credentials travel in headers, never in an address) are
// refused before any connection.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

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

}  // namespace zembrota::http_address
