// The live test of one tool definition: one real request to its endpoint,
// read-only ones at once and mutating ones only when confirmed, reported with
// what came back or why nothing did.
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <set>

#include <fmt/format.h>

#include "hostkit/http.h"
#include "modules/nlp/nl_endpoints/api_tools.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/api_origins.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/http_address.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints {

using hostkit::http::HttpError;

namespace {

constexpr std::size_t kShownCharacters = 50000;
constexpr std::size_t kMaxResponseBytes = 10 * 1024 * 1024;

std::atomic<double>& test_timeout() {
  static std::atomic<double> seconds{30.0};
  return seconds;
}

std::string seconds_text(double seconds) {
  return seconds == std::floor(seconds) ? std::to_string(static_cast<long long>(seconds)) : compat::float_repr(seconds);
}

// A text member of the definition: empty when not true; 422 naming it when
// it is true but no text.
std::string text_member(const ordered_json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !compat::truthy(*it)) return "";
  if (!it->is_string()) throw HttpError(422, fmt::format("'{}' must be a text", key));
  return py_text::strip(it->get<std::string>());
}

std::string value_text(const ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : compat::py_str(value);
}

std::string without_trailing_slashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

bool unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// A value as one path segment or query component: every byte but the
// unreserved ones escaped, so a default such as "../admin" stays one segment.
std::string escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) out += unreserved(c) ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
  return out;
}

struct UsedParameter {
  std::string name, value;
};

// The used entries (name and default both true) of one list of `parameters`.
std::vector<UsedParameter> used_entries(const ordered_json& parameters, const char* list) {
  std::vector<UsedParameter> used;
  auto it = parameters.find(list);
  if (it == parameters.end() || it->is_null()) return used;
  if (!it->is_array()) throw HttpError(422, fmt::format("'parameters.{}' must be a list", list));
  for (const auto& entry : *it) {
    if (!entry.is_object()) throw HttpError(422, fmt::format("'parameters.{}' must hold objects", list));
    const ordered_json name = entry.value("name", ordered_json(""));
    const ordered_json fallback = entry.value("default", ordered_json(""));
    if (compat::truthy(name) && compat::truthy(fallback)) used.push_back({value_text(name), value_text(fallback)});
  }
  return used;
}

std::string replaced_all(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

long long duration_ms(std::chrono::steady_clock::time_point started) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return static_cast<long long>(compat::round_half_even(seconds * 1000));
}

ordered_json base_result(const char* status) {
  return {{"status", status},
          {"http_status", nullptr},
          {"headers", ordered_json::object()},
          {"body", ""},
          {"body_parsed", nullptr}};
}

ordered_json held_back(const std::string& method, const std::string& url) {
  ordered_json result = base_result("warning");
  result["duration_ms"] = 0;
  result["url"] = url;
  result["warning"] = fmt::format(
      "This is a {0} request \u2014 a mutating operation. Confirm to send a live {0} to:\n\n{1}", method, url);
  return result;
}

ordered_json failed(const std::string& reason, const std::string& url, long long duration) {
  ordered_json result = base_result("error");
  result["duration_ms"] = duration;
  result["warning"] = nullptr;
  result["error"] = reason + " \u2014 " + url;
  result["url"] = url;
  return result;
}

// Why no response came back, in the words of the result.
std::string failure_reason(const hostkit::http_client::Reply& reply, double timeout,
                           std::chrono::steady_clock::time_point started) {
  using hostkit::http_client::Failure;
  const std::string timed_out = "Request timed out after " + seconds_text(timeout) + "s";
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  switch (reply.failure) {
    case Failure::Connection:
    case Failure::SSLConnection:
    case Failure::SSLServerVerification:
    case Failure::BindIPAddress: return "Connection refused";
    case Failure::ConnectionTimeout: return timed_out;
    case Failure::Read:
      return waited + 0.05 >= timeout ? timed_out : "ReadError: the connection broke while the answer was read";
    case Failure::Write:
      return waited + 0.05 >= timeout ? timed_out : "WriteError: the connection broke while the request was sent";
    default: return "HTTPError: " + reply.failure_text;
  }
}

// The body as text (bytes that are not UTF-8 replaced), cut to its first
// characters.
std::string shown_body(const std::string& body) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(body.data(), static_cast<int32_t>(body.size())));
  if (text.countChar32() > static_cast<int32_t>(kShownCharacters))
    text.truncate(text.moveIndex32(0, static_cast<int32_t>(kShownCharacters)));
  std::string out;
  text.toUTF8String(out);
  return out;
}

ordered_json response_headers(const hostkit::http_client::Headers& headers) {
  ordered_json out = ordered_json::object();
  for (const auto& [name, value] : headers) {
    const std::string key = py_text::lower(name);
    if (out.contains(key))
      out[key] = out[key].get<std::string>() + ", " + value;
    else
      out[key] = value;
  }
  return out;
}

struct Definition {
  std::string method, path, base;
  ordered_json parameters = ordered_json::object();
  ordered_json request_body;
  bool confirmed = false;
};

Definition read_definition(const ordered_json& body) {
  Definition d;
  d.method = py_text::upper(text_member(body, "http_method"));
  if (!body.contains("http_method") || !compat::truthy(body["http_method"])) d.method = "GET";
  d.path = text_member(body, "path");
  d.base = text_member(body, "base_url");
  if (body.contains("parameters") && body["parameters"].is_object()) d.parameters = body["parameters"];
  d.request_body = body.value("request_body", ordered_json());
  d.confirmed = body.contains("confirm_mutation") && compat::truthy(body["confirm_mutation"]);
  return d;
}

}  // namespace

void set_tool_test_timeout_seconds(double seconds) { test_timeout() = seconds; }

void configure_outbound_client(hostkit::http_client::Request& request, double timeout_seconds) {
  hostkit::http_client::set_timeouts(request, timeout_seconds);
  request.follow_redirects = false;
  request.verify_server_certificate = true;
  request.keep_alive = false;
  request.url_encode = false;
}

std::optional<std::string> _mutation_note(const std::string& http_method) {
  static const std::map<std::string, std::string> notes = {
      {"POST", "A POST request was sent \u2014 data may have been created."},
      {"PUT", "A PUT request was sent \u2014 data may have been replaced."},
      {"PATCH", "A PATCH request was sent \u2014 data may have been updated."},
      {"DELETE", "A DELETE request was sent \u2014 data may have been removed."}};
  auto it = notes.find(http_method);
  if (it == notes.end()) return std::nullopt;
  return it->second;
}

ordered_json test_api_tool(const ordered_json& body) {
  check_tool_texts(body);
  const Definition d = read_definition(body);
  if (d.path.empty()) throw HttpError(400, "path is required");
  static const std::set<std::string> methods = {"GET", "POST", "PUT", "PATCH", "DELETE"};
  if (!methods.count(d.method)) throw HttpError(400, "Unsupported HTTP method: " + d.method);

  const std::string own = own_base_url();
  if (d.base.empty() && own.empty())
    throw HttpError(400, "This application's own address is not known here: give the tool a base_url, or set [nlp] "
                         "api_tool_local_base_url");
  std::string path = d.path;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  std::string url = without_trailing_slashes(d.base.empty() ? own : d.base) + "/" + path;
  // A target nobody allowed is refused before anything else: asking to
  // confirm a request that could never be sent would only mislead.
  require_allowed_origin(url);
  if (d.method != "GET" && !d.confirmed) return held_back(d.method, url);

  for (const auto& used : used_entries(d.parameters, "path"))
    url = replaced_all(url, "{" + used.name + "}", escaped(used.value));
  // A later entry of the same name wins; names keep their first place.
  std::vector<std::pair<std::string, std::string>> query;
  for (const auto& used : used_entries(d.parameters, "query")) {
    auto same = std::find_if(query.begin(), query.end(), [&](const auto& kept) { return kept.first == used.name; });
    if (same == query.end())
      query.emplace_back(used.name, used.value);
    else
      same->second = used.value;
  }
  require_allowed_origin(url);  // again: a filled placeholder may have moved it

  const auto started = std::chrono::steady_clock::now();
  const double timeout = test_timeout();
  std::vector<std::pair<std::string, std::string>> headers;
  // The service token goes to this application's own origin only, where it
  // is checked again; never to an address that merely looks like it.
  if (api_origins::on_own_origin(url))
    if (auto token = tool_scanner::_get_service_token()) headers.emplace_back("Authorization", "Bearer " + *token);

  http_address::HttpAddress address;
  try {
    address = http_address::split_http_address(url);
    (void)http_address::parse_http_url(url);
  } catch (const http_address::UnusableAddress& e) {
    return failed(std::string("InvalidURL: ") + e.what(), url, duration_ms(started));
  }
  hostkit::http_client::Request request{.origin = address.origin, .method = d.method, .target = address.target};
  configure_outbound_client(request, timeout);
  std::string query_text;
  for (const auto& [name, value] : query) query_text += (query_text.empty() ? "" : "&") + escaped(name) + "=" + escaped(value);
  if (!query_text.empty()) request.target += (request.target.find('?') == std::string::npos ? "?" : "&") + query_text;
  request.headers = headers;
  if ((d.method == "POST" || d.method == "PUT" || d.method == "PATCH") && !d.request_body.is_null()) {
    request.body = compat::json_dumps(d.request_body);
    request.content_type = "application/json";
  }
  std::string received;
  bool too_large = false;
  request.on_body = [&](const char* data, std::size_t length) {
    if (received.size() + length > kMaxResponseBytes) {
      too_large = true;
      return false;
    }
    received.append(data, length);
    return true;
  };
  const hostkit::http_client::Reply result = hostkit::http_client::exchange(request);
  if (!result.usable_origin)
    return failed("InvalidURL: no client can be made for this address", url, duration_ms(started));
  if (too_large) return failed("ResponseTooLarge: the response is larger than 10 MiB", url, duration_ms(started));
  if (!result.answered()) return failed(failure_reason(result, timeout, started), url, duration_ms(started));
  const long long duration = duration_ms(started);

  ordered_json answered = base_result(result.status < 400 ? "success" : "error");
  answered["http_status"] = result.status;
  answered["headers"] = response_headers(result.headers);
  answered["body"] = shown_body(received);
  try {
    answered["body_parsed"] = compat::json_loads(received);
  } catch (const std::exception&) {
    answered["body_parsed"] = nullptr;
  }
  answered["duration_ms"] = duration;
  const auto note = _mutation_note(d.method);
  answered["warning"] = note ? ordered_json(*note) : ordered_json();
  answered["url"] = url;
  return answered;
}

}  // namespace zembrota::nl_endpoints
