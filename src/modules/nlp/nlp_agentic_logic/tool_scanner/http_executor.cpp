// One HTTP request per tool call.
#include <chrono>
#include <set>

#include <fmt/format.h>

#include "hostkit/http_client.h"

#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_calls.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/api_origins.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/http_address.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::tool_scanner {
namespace {

// A failure of the sending step, with the text the agent reads.
struct CallFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Takes an unsigned char because std::isalnum is undefined for negative values, which bytes above
// 0x7F become where char is signed.
bool unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// A value as one path segment: every byte but the unreserved ones escaped.
std::string path_segment(std::string_view text) {
  // "a/b c" becomes "a%2Fb%20c": a slash inside the value does not start another segment.
  std::string out;
  for (unsigned char c : text) out += unreserved(c) ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
  return out;
}

// A query component as forms encode it: blanks as "+".
std::string query_component(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (unreserved(c))
      out += static_cast<char>(c);
    else if (c == ' ')
      out += '+';
    else
      out += fmt::format("%{:02X}", c);
  }
  return out;
}

// How a query value is written: true/false in lower case, none as nothing,
// a list as the key repeated.
void add_query_value(std::string& query, const std::string& name, const ordered_json& value) {
  // The list ["a", "b"] under "tag" gives "tag=a&tag=b". Nested lists are flattened by the
  // recursion, an empty list adds nothing, and a null still writes the name, as "tag=".
  if (value.is_array()) {
    for (const auto& item : value) add_query_value(query, name, item);
    return;
  }
  std::string text;
  if (value.is_boolean())
    text = value.get<bool>() ? "true" : "false";
  else if (!value.is_null())
    text = value.is_string() ? value.get<std::string>() : compat::py_str(value);
  query += (query.empty() ? "" : "&") + query_component(name) + "=" + query_component(text);
}

// Expects values that are already escaped, since they are inserted as they are. A placeholder
// without a value is put back unchanged, braces included.
std::string filled_placeholders(const std::string& url, const std::map<std::string, std::string>& values) {
  if (values.empty()) return url;
  static const Regex placeholder(R"(\{(\w+)\})");
  return placeholder.replace(url, [&](const RegexMatch& m) {
    auto it = values.find(std::string(m.group(1)));
    return it == values.end() ? std::string(m.group()) : it->second;
  });
}

// A tool of the own API is held to its own base and does not consult the configured list. For
// other tools one matching base is enough, and an empty list refuses every address.
bool address_allowed(const std::string& url, const ExecutorSettings& settings) {
  if (settings.own_api) return http_address::url_within_base(url, settings.base);
  for (const auto& base : allowed_tool_bases())
    if (http_address::url_within_base(url, base)) return true;
  return false;
}

std::string readable(const hostkit::http_client::Reply& reply, double timeout,
                     std::chrono::steady_clock::duration waited) {
  using hostkit::http_client::Failure;
  const std::string limit = compat::float_repr(timeout) + " s";
  switch (reply.failure) {
    case Failure::Connection: return "could not connect to the server";
    case Failure::ConnectionTimeout: return "no connection within " + limit;
    case Failure::Read:
      // A read failure can mean an expired wait or a broken connection, so the elapsed time
      // decides, with 0.05 s of slack for a timer that fires slightly early. With a timeout of 30,
      // a failure after 29.96 s counts as no answer and one after 12 s as a broken connection.
      if (std::chrono::duration<double>(waited).count() + 0.05 >= timeout) return "no answer within " + limit;
      return "the connection broke while the answer was read";
    case Failure::Write: return "the connection broke while the request was sent";
    case Failure::SSLConnection: return "no secure connection could be made";
    case Failure::SSLServerVerification: return "the server's certificate could not be verified";
    case Failure::BindIPAddress: return "the address cannot be reached";
    default: return reply.failure_text;
  }
}

// Sends the request; the answer's status and body, or a CallFailure.
std::pair<int, std::string> send(const ExecutorSettings& settings, const std::string& url, const std::string& query,
                                 const std::optional<std::string>& json_body,
                                 const std::vector<std::pair<std::string, std::string>>& headers) {
  http_address::HttpAddress address;
  try {
    address = http_address::split_http_address(url);
    (void)http_address::parse_http_url(url);
  } catch (const http_address::UnusableAddress& e) {
    throw CallFailure(e.what());
  }
  hostkit::http_client::Request request{.origin = address.origin, .method = settings.method, .target = address.target};
  hostkit::http_client::set_timeouts(request, settings.timeout_seconds);
  // The address was checked before this call, and a redirect target would not have been. A 3xx
  // answer is therefore returned like any other, with its own body.
  request.follow_redirects = false;
  request.verify_server_certificate = true;
  request.keep_alive = false;
  // Path values and query are already percent-encoded; a second encoding would turn "%2F" into
  // "%252F".
  request.url_encode = false;
  // The URL may already carry a query of its own, in which case the arguments are appended with
  // "&".
  if (!query.empty()) request.target += (request.target.find('?') == std::string::npos ? "?" : "&") + query;
  request.headers = headers;
  if (json_body) {
    request.body = *json_body;
    request.content_type = "application/json";
  }
  const auto started = std::chrono::steady_clock::now();
  hostkit::http_client::Reply result = hostkit::http_client::exchange(request);
  if (!result.usable_origin) throw CallFailure("no client can be made for this address");
  if (!result.answered())
    throw CallFailure(readable(result, settings.timeout_seconds, std::chrono::steady_clock::now() - started));
  return {result.status, std::move(result.body)};
}

// The value of a body taken whole: a text that holds JSON (a model may
// write the object as text) as that JSON, anything else as it is.
ordered_json whole_body(const ordered_json& value) {
  if (!value.is_string()) return value;
  try {
    return compat::json_loads(value.get<std::string>());
  } catch (const std::exception&) {
    return value;
  }
}

// Restores the argument names, takes out the path values, sorts the rest into query and body, then
// checks the address and sends. Failures inside the try block come back as text for the agent; an
// exception before it, such as a parameter record without "name", reaches the caller.
std::string execute(const ExecutorSettings& settings, const ordered_json& kwargs) {
  // Arguments under their declared names, in the order given.
  std::vector<std::pair<std::string, ordered_json>> restored;
  for (const auto& [name, value] : kwargs.items()) {
    auto mapped = settings.param_name_map.find(name);
    restored.emplace_back(mapped == settings.param_name_map.end() ? name : mapped->second, value);
  }
  std::string url = settings.base + settings.url_template;
  std::map<std::string, std::string> path_values;
  for (const auto& record : settings.path_params) {
    const std::string name = record.at("name").get<std::string>();
    for (auto it = restored.begin(); it != restored.end(); ++it) {
      if (it->first != name) continue;
      path_values[name] = path_segment(it->second.is_string() ? it->second.get<std::string>() : compat::py_str(it->second));
      // Removed so that the value is not sent a second time in the query or body. The loop must
      // stop here, because erase invalidates the iterator.
      restored.erase(it);
      break;
    }
  }
  url = filled_placeholders(url, path_values);
  std::set<std::string> query_names;
  for (const auto& record : settings.query_params) query_names.insert(record.at("name").get<std::string>());
  std::string query;
  ordered_json body = ordered_json::object();
  // The query is tried first. With a whole-body parameter, arguments that are neither that one nor
  // query parameters are dropped; without one, they become members of the JSON body.
  for (const auto& [name, value] : restored) {
    if (query_names.count(name))
      add_query_value(query, name, value);
    else if (settings.whole_body_param && name == *settings.whole_body_param)
      body = whole_body(value);
    else if (!settings.whole_body_param)
      body[name] = value;
  }
  try {
    if (!address_allowed(url, settings))
      throw CallFailure("the address is not among the addresses API tools may call ([nlp] api_tool_allowed_base_urls)");
    std::vector<std::pair<std::string, std::string>> headers;
    // The token goes to the application's own origin as it is now, not as it
    // was when the tool was built: a tool built before the address changed
    // calls without it (and the old address refuses the call).
    if (settings.own_api && api_origins::on_own_origin(url)) {
      // Without a token the call still goes out, carrying just the header that marks it as an
      // agent's tool call.
      if (auto token = _get_service_token()) headers.emplace_back("Authorization", "Bearer " + *token);
      headers.emplace_back(api_origins::kAgentToolCallHeader, "1");
    }
    // An empty object, an empty array and null all count as empty here, so a whole body of {} is
    // sent as no body at all. GET and DELETE drop their body arguments.
    const bool no_body = settings.method == "GET" || settings.method == "DELETE" || body.empty();
    auto [status, text] = send(settings, url, query, no_body ? std::nullopt : std::optional(compat::json_dumps(body)), headers);
    // The marker leaves its bracket open: the status closes it here, as in " 404] ", and the catch
    // below closes it without a status.
    if (status >= 400) return std::string(TOOL_ERROR_MARKER) + " " + std::to_string(status) + "] " + text;
    return text;
  } catch (const std::exception& e) {
    return std::string(TOOL_ERROR_MARKER) + "] Error calling " + settings.method + " " + url + ": " + e.what();
  }
}

}  // namespace

// The returned function owns its settings, so it can outlive the caller's copy and be called
// repeatedly; a call reads them and does not change them.
ToolFunction _make_executor(ExecutorSettings settings) {
  return [settings = std::move(settings)](const ordered_json& kwargs) { return execute(settings, kwargs); };
}

}  // namespace zembrota::tool_scanner
