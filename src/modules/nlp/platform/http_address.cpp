#include "modules/nlp/platform/http_address.h"

#include <algorithm>
#include <cctype>

namespace zembrota::http_address {

HttpAddress split_http_address(std::string_view url) {
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
    throw UnusableAddress("the address holds blanks or control characters");
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) throw UnusableAddress("the address has no scheme");
  std::string scheme(url.substr(0, scheme_end));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme != "http" && scheme != "https") throw UnusableAddress("only http and https addresses are used");
  const std::string_view rest = url.substr(scheme_end + 3);
  const std::size_t path_start = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, path_start);
  if (authority.empty()) throw UnusableAddress("the address names no host");
  if (authority.find('@') != std::string_view::npos) throw UnusableAddress("credentials in the address are not sent");
  std::string target = path_start == std::string_view::npos ? std::string() : std::string(rest.substr(path_start));
  target = target.substr(0, target.find('#'));
  if (target.empty() || target.front() != '/') target = "/" + target;
  return {scheme + "://" + std::string(authority), target};
}

}  // namespace zembrota::http_address
