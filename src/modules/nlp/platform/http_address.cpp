/*
 * Takes http(s) addresses apart and compares them. split_http_address makes the first refusals and
 * yields origin and target; parse_http_url builds on it, lowers the host, settles the port and
 * resolves the path. The two comparisons work on those parts and turn a thrown UnusableAddress
 * into false. The list reader and the user-information test scan plain text and refuse nothing.
 */
#include "modules/nlp/platform/http_address.h"

#include <algorithm>
#include <cctype>

namespace zembrota::http_address {

HttpAddress split_http_address(std::string_view url) {
  // Taken as unsigned, so bytes of 0x80 and above pass; as negative chars they would count as
  // below a blank.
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

namespace {

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// "%2e" and "%2E" read as ".", so "/a/%2e%2e/b" is seen for what a server
// makes of it.
std::string dots_decoded(std::string_view segment) {
  std::string out;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    // One pass over dots alone: "%252e" stays as it is, and so does a "%2" cut short at the end.
    if (segment[i] == '%' && i + 2 < segment.size() && segment[i + 1] == '2' &&
        (segment[i + 2] == 'e' || segment[i + 2] == 'E')) {
      out += '.';
      i += 2;
    } else {
      out += segment[i];
    }
  }
  return out;
}

// RFC 3986 dot-segment removal over "/"-separated segments.
std::string without_dot_segments(std::string_view path) {
  std::vector<std::string> kept;
  std::size_t start = 1;  // path begins with "/"
  bool trailing = false;
  // "<=" lets the empty segment after a final "/" be read, so "/a/b/" keeps its ending.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view raw = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    const std::string segment = dots_decoded(raw);
    trailing = false;
    if (segment == ".") {
      trailing = true;
    } else if (segment == "..") {
      // A ".." at the root drops nothing: "/../a" gives "/a".
      if (!kept.empty()) kept.pop_back();
      trailing = true;
    } else {
      // The segment is kept as written; its decoded form serves only to recognise "." and "..".
      kept.emplace_back(raw);
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::string out;
  for (const auto& s : kept) out += "/" + s;
  // A path that ends in a dot segment names a directory: "/a/b/.." gives "/a/".
  if (out.empty() || trailing) out += "/";
  return out;
}

bool same_host_and_port(const UrlParts& a, const UrlParts& b) {
  return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

}  // namespace

UrlParts parse_http_url(std::string_view url) {
  const HttpAddress address = split_http_address(url);
  UrlParts parts;
  const std::size_t scheme_end = address.origin.find("://");
  parts.scheme = address.origin.substr(0, scheme_end);
  std::string authority = lower_ascii(address.origin.substr(scheme_end + 3));
  parts.port = parts.scheme == "https" ? 443 : 80;
  const std::size_t bracket = authority.rfind(']');
  const std::size_t colon = authority.rfind(':');
  // A colon before the last "]" belongs to an IPv6 host: "[::1]" has no port, "[::1]:8080" has
  // 8080.
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    const std::string port = authority.substr(colon + 1);
    // At most five digits keeps std::stoi from overflowing; 99999 gets through here and fails the
    // range check.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
      throw UnusableAddress("the address has no usable port");
    parts.port = std::stoi(port);
    if (parts.port < 1 || parts.port > 65535) throw UnusableAddress("the address has no usable port");
    authority.resize(colon);
  }
  // ":80" passes the split as a non-empty authority, and its host is empty only once the port is
  // cut off.
  if (authority.empty()) throw UnusableAddress("the address names no host");
  parts.host = authority;
  const std::size_t question = address.target.find('?');
  parts.path = without_dot_segments(address.target.substr(0, question));
  if (question != std::string::npos) parts.query = address.target.substr(question + 1);
  return parts;
}

std::vector<std::string> address_list(std::string_view setting) {
  std::vector<std::string> out;
  std::string current;
  auto flush = [&] {
    while (!current.empty() && current.back() == '/') current.pop_back();
    if (!current.empty()) out.push_back(current);
    current.clear();
  };
  for (char c : setting) {
    if (c == ',' || std::isspace(static_cast<unsigned char>(c)))
      flush();
    else
      current += c;
  }
  // The last piece has no separator after it to flush it.
  flush();
  return out;
}

bool url_within_base(std::string_view url, std::string_view base) {
  try {
    const UrlParts u = parse_http_url(url);
    const UrlParts b = parse_http_url(base);
    if (!same_host_and_port(u, b)) return false;
    std::string prefix = b.path;
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    // The added "/" keeps "/apix" out of base "/api" while "/api/v1" is in. A base path of "/"
    // leaves an empty prefix, which takes in every path on that host and port.
    return prefix.empty() || u.path == prefix || u.path.rfind(prefix + "/", 0) == 0;
  } catch (const UnusableAddress&) {
    return false;
  }
}

bool same_origin(std::string_view url, std::string_view base) {
  try {
    return same_host_and_port(parse_http_url(url), parse_http_url(base));
  } catch (const UnusableAddress&) {
    return false;
  }
}

bool carries_user_info(std::string_view url) {
  std::string_view rest = url;
  const std::size_t scheme_end = rest.find("://");
  if (scheme_end != std::string_view::npos) rest = rest.substr(scheme_end + 3);
  else if (rest.rfind("//", 0) == 0) rest = rest.substr(2);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  return authority.find('@') != std::string_view::npos;
}

}  // namespace zembrota::http_address
