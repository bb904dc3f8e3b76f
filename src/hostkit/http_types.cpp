// Requests read (query parameters, headers, cookies, the base address),
// responses made, and client errors answered as {"detail": ...}.
#include "hostkit/http_types.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace hostkit::http {
namespace {

// Takes each byte as unsigned char, so the bytes of a multi-byte UTF-8 character (0x80 and up)
// never compare below 0x20 and pass through unchanged.
std::string json_escape(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

}  // namespace

// When a name is repeated in the query, the first value wins. A parameter present without a value
// gives an empty string, an absent one no value.
std::optional<std::string> Request::query_param(std::string_view name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return std::nullopt;
}

// An absent header and an empty one both give an empty string. The name must already be lower
// case, since the map is searched for it as it stands.
std::string Request::header(std::string_view lower_case_name) const {
  auto it = headers.find(std::string(lower_case_name));
  return it == headers.end() ? std::string() : it->second;
}

// For "sid", the header `a=1; sid="x"; sid=y` gives x and then y. Names are compared with their
// case, and a piece without "=" is skipped.
std::vector<std::string> Request::cookie_values(std::string_view name) const {
  const auto trimmed = [](std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  };
  const auto it = headers.find("cookie");
  std::string_view cookies = it == headers.end() ? std::string_view() : std::string_view(it->second);
  std::vector<std::string> values;
  while (!cookies.empty()) {
    const std::size_t end = cookies.find(';');
    const std::string_view pair = trimmed(cookies.substr(0, end));
    // The last pair needs its own case: npos + 1 wraps to 0, so substr would give the same text
    // again and the loop would not end.
    cookies = end == std::string_view::npos ? std::string_view() : cookies.substr(end + 1);
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos || trimmed(pair.substr(0, eq)) != name) continue;
    std::string_view value = trimmed(pair.substr(eq + 1));
    // The size check keeps a value that is one lone quote from counting as both the opening and
    // the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    values.emplace_back(value);
  }
  return values;
}

std::optional<std::string> Request::cookie(std::string_view name) const {
  auto values = cookie_values(name);
  if (values.empty()) return std::nullopt;
  return std::move(values.front());
}

std::string Request::base_url() const {
  std::string host = header("host");
  if (host.empty()) host = local_address;
  return scheme + "://" + host + "/";
}

Response Response::json_text(std::string json, int status) {
  Response r;
  r.status = status;
  r.body = std::move(json);
  return r;
}

Response Response::html(std::string html, int status) {
  Response r;
  r.status = status;
  r.content_type = "text/html; charset=utf-8";
  r.body = std::move(html);
  return r;
}

Response Response::error(int status, std::string_view detail) {
  return json_text("{\"detail\": \"" + json_escape(detail) + "\"}", status);
}

// Only a detail that is not a string fills detail_json_. That field being empty is how response()
// knows to quote and escape the detail as text.
HttpError HttpError::with_json_detail(int status, const nlohmann::ordered_json& detail) {
  HttpError error(status, detail.is_string() ? detail.get<std::string>() : detail.dump());
  if (!detail.is_string()) error.detail_json_ = detail.dump();
  return error;
}

Response HttpError::response() const {
  if (detail_json_.empty()) return Response::error(status_, detail_);
  return Response::json_text("{\"detail\": " + detail_json_ + "}", status_);
}

// Writes compact JSON on one line. The replace handler puts U+FFFD in place of invalid UTF-8,
// where the library's default would throw.
Response Response::json(const nlohmann::ordered_json& value, int status) {
  return json_text(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), status);
}

}  // namespace hostkit::http
