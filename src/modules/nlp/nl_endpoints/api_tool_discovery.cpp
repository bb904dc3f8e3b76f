// Single-endpoint discovery: a tool's metadata proposed from one URL, first
// from the URL's own shape, then from the OpenAPI document the service
// publishes, then from what the endpoint answers.
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "hostkit/http.h"
#include "modules/nlp/nl_endpoints/api_tools.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/http_address.h"
#include "modules/nlp/platform/py_text.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::nl_endpoints {

using hostkit::http::HttpError;

namespace {

constexpr int kProbeTimeoutSeconds = 10;
// That is 10,485,760 bytes. A longer body drops the whole answer and is not cut short, so a
// truncated document never reaches the JSON reader.
constexpr std::size_t kMaxProbeBytes = 10 * 1024 * 1024;
// Bounds of matching one document path (a pattern from outside) against the
// endpoint's path; a path that needs more is no match.
constexpr unsigned kPathMatchLimit = 100000;
constexpr unsigned kPathDepthLimit = 1000;

// A character of a scheme after its first one; that the first is a letter is tested by the
// callers. The cast matters: std::isalnum is undefined for the negative values a plain char can
// take for non-ASCII bytes.
bool is_scheme_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }

// The value 0 to 15 of a hex digit of either case, or -1 for any other character, so callers must
// test for >= 0 before they compute with it.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Python's str.isalnum() for every character of a non-empty text.
bool letters_and_digits_only(const std::string& text) {
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  if (u.length() == 0) return false;
  // moveIndex32 steps by whole code points. With ++i a letter outside the basic plane, stored as
  // two units, would be looked at twice.
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    const UChar32 c = u.char32At(i);
    if (!u_isalpha(c) && u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) == U_NT_NONE) return false;
  }
  return true;
}

// ---- the two probes and the document lookups ----------------------------------------

struct Answer {
  int status = 0;
  hostkit::http_client::Headers headers;
  std::string body;
  // Header names are compared without regard to case and the first match wins. An absent header
  // gives "", so callers can search the result without a check of their own.
  std::string header(const char* name) const {
    for (const auto& [key, value] : headers)
      if (py_text::lower(key) == py_text::lower(name)) return value;
    return "";
  }
};

// One GET of `url` (no redirects followed, nothing of ours sent); none for
// any failure.
std::optional<Answer> probe(const std::string& url) {
  // Whatever standard exception the address parsing or the exchange throws becomes none, so
  // callers handle an unusable address and an unreachable host alike.
  try {
    const http_address::HttpAddress address = http_address::split_http_address(url);
    (void)http_address::parse_http_url(url);
    hostkit::http_client::Request request{.origin = address.origin, .target = address.target};
    configure_outbound_client(request, kProbeTimeoutSeconds);
    Answer answer;
    bool too_large = false;
    // Every head is accepted whatever its status; the callers judge the status themselves.
    // published_document wants 200, while probe_endpoint takes anything below 500.
    request.on_head = [](const hostkit::http_client::Reply&) { return true; };
    request.on_body = [&](const char* data, std::size_t length) {
      // The assignment sets the flag and its negation returns false, refusing the chunk. The size
      // is tested before the append, so the body never grows past the limit; a body of exactly the
      // limit is kept.
      if (answer.body.size() + length > kMaxProbeBytes) return !(too_large = true);
      answer.body.append(data, length);
      return true;
    };
    hostkit::http_client::Reply result = hostkit::http_client::exchange(request);
    // The flag is tested as well as the reply, so a body that was refused midway is never taken
    // for a complete one.
    if (!result.answered() || too_large) return std::nullopt;
    answer.status = result.status;
    answer.headers = std::move(result.headers);
    return answer;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Tries the usual places in turn, up to four requests one after another, and returns the first
// JSON object with an "openapi" or "swagger" member. A failed probe, another status, a content
// type without "json" or a body that does not parse only moves on to the next candidate.
std::optional<ordered_json> published_document(const std::string& base_url) {
  for (const char* candidate : {"/openapi.json", "/api/openapi.json", "/docs/openapi.json", "/swagger.json"}) {
    auto answer = probe(base_url + candidate);
    if (!answer || answer->status != 200 || answer->header("Content-Type").find("json") == std::string::npos) continue;
    try {
      ordered_json document = compat::json_loads(answer->body);
      if (document.is_object() && (document.contains("openapi") || document.contains("swagger"))) return document;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// ---- reading the document's operation --------------------------------------------------

[[noreturn]] void malformed(const std::string& what) { throw std::runtime_error("malformed OpenAPI document: " + what); }

// Returns the very object it was given, so the result lives no longer than the argument. Any other
// kind of value throws through malformed, with `what` naming the place in the message.
const ordered_json& object_at(const ordered_json& value, const std::string& what) {
  if (!value.is_object()) malformed(what + " is not an object");
  return value;
}

// obj.get(key, fallback) on a value that must be an object.
ordered_json get(const ordered_json& object, const char* key, const ordered_json& fallback, const std::string& what) {
  // The fallback stands in for an absent key only: a key present with null yields null. Callers
  // for whom null must count as absent therefore test the result with compat::truthy. The result
  // is a copy, so it may outlive `object`.
  object_at(object, what);
  auto it = object.find(key);
  return it == object.end() ? fallback : *it;
}

// Three tests, from strict to loose: the same text, the same text once the braces are dropped,
// then the document's path as a pattern. "/users/{id}" meets "/users/42" only in the third, as
// "/users/[^/]+"; since a placeholder stops at a slash, it does not meet "/users/42/orders".
bool path_matches(const std::string& document_path, const std::string& endpoint_path) {
  const auto trimmed = [](std::string text) {
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
  };
  // Trailing slashes are dropped for the two text comparisons; the pattern below is built from the
  // path as the document writes it.
  const std::string p = trimmed(document_path), e = trimmed(endpoint_path);
  std::string unbraced;
  for (char c : p)
    if (c != '{' && c != '}') unbraced += c;
  if (p == e || unbraced == e) return true;
  static const Regex placeholder(R"(\{[^}]+\})");
  const std::string pattern = placeholder.replace(document_path, [](const RegexMatch&) { return std::string("[^/]+"); });
  const Regex compiled(pattern, {.match_limit = kPathMatchLimit, .depth_limit = kPathDepthLimit});
  try {
    // fullmatch is needed here: a mere search would let "/users" match inside "/users/42".
    return compiled.fullmatch(endpoint_path).has_value();
  } catch (const RegexError&) {
    return false;
  }
}

// Turns one parameter of the document into the member names that _analyze_url_for_params gives its
// own entries. A type that is missing, null or empty becomes "string".
ordered_json parameter_entry(const ordered_json& parameter) {
  const std::string what = "a parameter";
  const ordered_json schema = get(parameter, "schema", ordered_json::object(), what);
  const ordered_json type = get(schema, "type", nullptr, "a parameter's schema");
  return {{"name", get(parameter, "name", "", what)},
          {"type", compat::truthy(type) ? type : ordered_json("string")},
          {"required", get(parameter, "required", false, what)},
          {"description", get(parameter, "description", "", what)}};
}

// Overwrites what the URL's shape suggested with what the document says of the operation. It
// writes as it goes, so when malformed throws halfway `discovered` is partly filled; the caller
// then gives up the whole discovery.
void fill_from_operation(const ordered_json& op, const std::string& path, ordered_json& discovered) {
  const std::string what = "the operation";
  const ordered_json summary = get(op, "summary", "", what);
  discovered["summary"] = summary;
  // An operation without a description borrows its summary.
  discovered["description"] = get(op, "description", summary, what);
  discovered["path"] = path;
  ordered_json path_list = ordered_json::array(), query_list = ordered_json::array();
  const ordered_json parameters = get(op, "parameters", ordered_json::array(), what);
  if (!parameters.is_array()) malformed("an operation's parameters are not a list");
  for (const auto& parameter : parameters) {
    const ordered_json entry = parameter_entry(parameter);
    (get(parameter, "in", nullptr, "a parameter") == "path" ? path_list : query_list).push_back(entry);
  }
  // Both lists are replaced even when the document names no parameters, so guesses from the URL do
  // not survive a matched operation.
  discovered["parameters"] = {{"path", path_list}, {"query", query_list}};

  const ordered_json request_body = get(op, "requestBody", nullptr, what);
  // The test for an object with "content" must come first: the value is const, so reading a
  // missing key with [] could not add it.
  if (compat::truthy(request_body) && object_at(request_body, "a request body").contains("content")) {
    const ordered_json json_entry = get(request_body["content"], "application/json", nullptr, "a request body's content");
    if (compat::truthy(json_entry) && object_at(json_entry, "a JSON media type").contains("schema"))
      discovered["request_body"] = {{"description", get(request_body, "description", "", "a request body")},
                                    {"schema", json_entry["schema"]}};
  }

  const ordered_json responses = get(op, "responses", ordered_json::object(), what);
  ordered_json response = get(responses, "200", nullptr, "the responses");
  // A 201 response is looked at only when 200 is absent or empty. With neither, or without a JSON
  // schema, the function returns and response_type keeps its earlier value.
  if (!compat::truthy(response)) response = get(responses, "201", nullptr, "the responses");
  if (!compat::truthy(response) || !object_at(response, "a response").contains("content")) return;
  const ordered_json json_entry = get(response["content"], "application/json", nullptr, "a response's content");
  if (!compat::truthy(json_entry) || !object_at(json_entry, "a JSON media type").contains("schema")) return;
  const ordered_json& schema = json_entry["schema"];
  // A schema without a type counts as "object". For an array the items' type goes in brackets:
  // {"type": "array", "items": {"type": "integer"}} gives "array[integer]", and items without a
  // type give "array[object]".
  const ordered_json type = get(schema, "type", "object", "a response schema");
  if (type == "array") {
    const ordered_json items = get(schema, "items", ordered_json::object(), "a response schema");
    const ordered_json item_type = get(items, "type", "object", "an array schema's items");
    discovered["response_type"] = "array[" + (item_type.is_string() ? item_type.get<std::string>() : compat::py_str(item_type)) + "]";
  } else {
    discovered["response_type"] = type;
  }
}

// A JSON string is taken without its quotes; other values are written by compat::py_str.
std::string text_of(const ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : compat::py_str(value);
}

// Steps 7 and 8: the method the endpoint allows, then what it answers.
void probe_endpoint(const std::string& url, const std::string& requested_method, ordered_json& discovered) {
  // This first answer is read only for its Allow header, whatever its status. If GET was requested
  // and the header is "POST, OPTIONS", the requested method is not found in it and the first
  // entry, "POST", becomes http_method.
  if (auto answer = probe(url)) {
    const std::string allow = answer->header("Allow");
    if (!allow.empty() && py_text::upper(allow).find(requested_method) == std::string::npos)
      discovered["http_method"] = py_text::upper(py_text::strip(allow.substr(0, allow.find(','))));
  }
  auto answer = probe(url);
  // No answer or a server error leaves all that the earlier steps found as it is.
  if (!answer || answer->status >= 500) return;
  std::string response_type = "string";
  if (answer->header("Content-Type").find("json") != std::string::npos) {
    try {
      // JSON that is not an array counts as "object", a bare number or text included. A body that
      // claims to be JSON but does not parse stays "string".
      response_type = compat::json_loads(answer->body).is_array() ? "array" : "object";
    } catch (const std::exception&) {
      response_type = "string";
    }
  }
  // This step runs last, so for any status below 500 the three members set from here on replace
  // those taken from the document. The text reads like "GET /users/{id} — returns object (status
  // 200)".
  discovered["response_type"] = response_type;
  const std::string text = fmt::format("{} {} \u2014 returns {} (status {})", text_of(discovered["http_method"]),
                                       text_of(discovered["path"]), response_type, answer->status);
  discovered["description"] = text;
  discovered["summary"] = text;
}

}  // namespace

// The scheme a caller wrote out, in lower case, or none when the part before the first colon
// cannot be one. "mailto:someone" gives "mailto"; "localhost:8000/x" gives none, because digits
// that run up to the end or to one of "/?#" are read as a port.
std::optional<std::string> explicit_scheme(const std::string& url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])) ||
      !std::all_of(url.begin(), url.begin() + static_cast<long>(colon), is_scheme_char))
    return std::nullopt;
  // "host:8000", "host:8000/path": a port, not a scheme's opaque part.
  std::size_t digits = colon + 1;
  while (digits < url.size() && std::isdigit(static_cast<unsigned char>(url[digits]))) ++digits;
  if (digits > colon + 1 && (digits == url.size() || std::string_view("/?#").find(url[digits]) != std::string_view::npos))
    return std::nullopt;
  return py_text::lower(url.substr(0, colon));
}

SplitUrl split_url(const std::string& url) {
  SplitUrl out;
  std::string rest = url;
  if (auto colon = rest.find(':'); colon != std::string::npos && colon > 0 &&
                                   std::isalpha(static_cast<unsigned char>(rest[0])) &&
                                   std::all_of(rest.begin(), rest.begin() + static_cast<long>(colon), is_scheme_char)) {
    out.scheme = py_text::lower(rest.substr(0, colon));
    rest = rest.substr(colon + 1);
  }
  if (rest.rfind("//", 0) == 0) {
    const std::size_t end = rest.find_first_of("/?#", 2);
    out.netloc = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    rest = end == std::string::npos ? "" : rest.substr(end);
  }
  if (auto hash = rest.find('#'); hash != std::string::npos) {
    out.fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  if (auto question = rest.find('?'); question != std::string::npos) {
    out.query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  if ((out.scheme == "http" || out.scheme == "https") && rest.find(';') != std::string::npos) {
    // Only parameters of the last segment are cut off: "/a;b/c" keeps its semicolon, "/a/c;b"
    // becomes "/a/c".
    const std::size_t slash = rest.rfind('/');
    const std::size_t semicolon = slash == std::string::npos ? rest.find(';') : rest.find(';', slash);
    if (semicolon != std::string::npos) rest = rest.substr(0, semicolon);
  }
  out.path = rest;
  return out;
}

std::string percent_decode(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape counts only with two hex digits after it; "%zz" or a "%4" at the end is copied as
    // written.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  std::string out;
  // The bytes are gathered first and read as UTF-8 only here, because one character can span
  // several escapes ("%C3%A9" is "é"). Bytes that are not valid UTF-8 come out as the replacement
  // character.
  icu::UnicodeString::fromUTF8(bytes).toUTF8String(out);
  return out;
}

// The parameter name and type a segment suggests, or an empty name for a segment to keep as it
// stands. Numbers must be tested first: "42" also consists of letters and digits only and would
// otherwise be typed "string". The last test takes any plain word, so the caller keeps known
// resource names away from it.
std::pair<std::string, std::string> _classify_segment(const std::string& segment) {
  if (_RE_NUMERIC_matches(segment)) return {"id", "integer"};
  if (_RE_UUID_matches(segment)) return {"uuid", "string"};
  if (_RE_DATE_matches(segment)) return {"date", "string"};
  if (letters_and_digits_only(segment)) return {"id", "string"};
  return {"", ""};
}

// Splits the path at its slashes, replaces the segments that look like values by placeholders,
// then lists the query's parameters. It works from the URL alone and sends nothing.
UrlAnalysis _analyze_url_for_params(const SplitUrl& parsed) {
  UrlAnalysis out;
  std::vector<std::string> segments;
  std::map<std::string, int> counts;
  std::size_t start = 0;
  // `<=` lets the loop run once more when the path ends in a slash; the empty piece this gives,
  // like that of a double slash, is skipped below.
  while (start <= parsed.path.size()) {
    std::size_t end = parsed.path.find('/', start);
    if (end == std::string::npos) end = parsed.path.size();
    if (end > start) {
      // Decoding comes after the split, so an escaped slash ("%2F") stays inside its segment.
      const std::string piece = percent_decode(parsed.path.substr(start, end - start));
      const auto [name, type] =
          _KNOWN_RESOURCES().count(py_text::lower(piece)) ? std::pair<std::string, std::string>{} : _classify_segment(piece);
      if (name.empty()) {
        segments.push_back(piece);
      } else {
        // Repeated names are numbered from the second on, so two segments classed as "id" become
        // "{id}" and "{id_2}" and no entry hides another.
        const int count = ++counts[name];
        const std::string entry_name = count == 1 ? name : name + "_" + std::to_string(count);
        out.path_params.push_back(
            {{"name", entry_name}, {"type", type}, {"required", true}, {"description", "Path parameter: " + name}});
        segments.push_back("{" + entry_name + "}");
      }
    }
    start = end + 1;
  }
  // Rebuilt with a single leading slash and single slashes between segments; a trailing slash is
  // kept unless no segment is left.
  out.cleaned_path = "/";
  for (std::size_t i = 0; i < segments.size(); ++i) out.cleaned_path += (i ? "/" : "") + segments[i];
  if (!parsed.path.empty() && parsed.path.back() == '/' && !segments.empty()) out.cleaned_path += "/";

  std::vector<std::pair<std::string, std::string>> firsts;
  std::size_t at = 0;
  const std::string& query = parsed.query;
  while (at <= query.size() && !query.empty()) {
    std::size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string piece = query.substr(at, end - at);
    at = end + 1;
    const std::size_t equals = piece.find('=');
    // Pieces without a value are dropped: "a=1&b=&c" leaves only "a".
    if (piece.empty() || equals == std::string::npos || equals + 1 == piece.size()) continue;
    // The plus signs must become spaces before the escapes are decoded, or an escaped plus would
    // be lost too: "a+b%2Bc" is "a b+c".
    const auto form_decode = [](std::string text) {
      std::replace(text.begin(), text.end(), '+', ' ');
      return percent_decode(text);
    };
    const std::string name = form_decode(piece.substr(0, equals)), value = form_decode(piece.substr(equals + 1));
    // The first value of a repeated name wins, and the names keep the query's order.
    if (std::none_of(firsts.begin(), firsts.end(), [&](const auto& kept) { return kept.first == name; }))
      firsts.emplace_back(name, value);
  }
  for (const auto& [name, sample] : firsts) {
    std::string type = "string";
    if (_RE_NUMERIC_matches(sample))
      type = sample.find('-') == std::string::npos && sample.find('.') == std::string::npos ? "integer" : "float";
    // The sample is kept as text in "default", even where the type says integer.
    out.query_params.push_back({{"name", name},
                                {"type", type},
                                {"required", false},
                                {"description", "Query parameter: " + name},
                                {"default", sample}});
  }
  return out;
}

// Fills `discovered` in place from the published document. Without a document or a matching path
// it changes nothing; a malformed part on the way to the operation throws.
void _try_openapi_spec(const std::string& base_url, const std::string& endpoint_path, const std::string& http_method,
                       ordered_json& discovered) {
  const auto document = published_document(base_url);
  if (!document) return;
  const ordered_json paths = document->contains("paths") ? (*document)["paths"] : ordered_json::object();
  object_at(paths, "'paths'");
  // The first matching path with a non-empty operation wins, in the document's order. If
  // "/users/{id}" stands before "/users/me", it also takes an endpoint "/users/me".
  for (const auto& [path, item] : paths.items()) {
    if (!path_matches(path, endpoint_path)) continue;
    object_at(item, "the path item of '" + path + "'");
    ordered_json op = get(item, py_text::lower(http_method).c_str(), nullptr, "a path item");
    if (op.is_null()) {
      // When the path lacks the requested method, the first one it has in this order is taken and
      // http_method follows it: GET asked of a path with only "post" becomes POST.
      for (const char* method : {"get", "post", "put", "patch", "delete"})
        if (item.contains(method)) {
          op = item[method];
          discovered["http_method"] = py_text::upper(method);
          break;
        }
    }
    if (op.is_null() || (op.is_object() && op.empty())) continue;
    fill_from_operation(object_at(op, "the operation of '" + path + "'"), path, discovered);
    return;
  }
}

// Checks the whole request before anything is sent, then lets the URL, the document and the
// endpoint's answer each write over `discovered` in that order, so a later source wins over an
// earlier one.
ordered_json discover_api_endpoint(const ordered_json& body) {
  const auto text_member = [&body](const char* key) -> std::string {
    auto it = body.find(key);
    if (it == body.end() || !compat::truthy(*it)) return "";
    // Only a value that is truthy and no text is refused; a missing, null or empty one reads as
    // "".
    if (!it->is_string()) throw HttpError(422, fmt::format("'{}' must be a text", key));
    return py_text::strip(it->get<std::string>());
  };
  const std::string url = text_member("url");
  check_text_length(url, "url", kMaxAddressCharacters);
  check_text_length(text_member("http_method"), "http_method", kMaxToolTextCharacters);
  std::string method = py_text::upper(text_member("http_method"));
  // Only an absent or falsy method defaults to GET. A text of blanks strips to "" and is refused
  // below as unsupported.
  if (!body.contains("http_method") || !compat::truthy(body["http_method"])) method = "GET";
  if (url.empty()) throw HttpError(400, "url is required");
  if (http_address::carries_user_info(url)) throw HttpError(400, kCredentialsInAddress);
  static const std::set<std::string> methods = {"GET", "POST", "PUT", "PATCH", "DELETE"};
  if (!methods.count(method)) throw HttpError(400, "Unsupported HTTP method: " + method);

  // An address of another scheme ("javascript:...", "mailto:...") is not
  // read as a host without one.
  if (const auto scheme = explicit_scheme(url); scheme && *scheme != "http" && *scheme != "https")
    throw HttpError(400, "Only http and https addresses can be discovered, not '" + *scheme + "'");
  const SplitUrl parsed = split_url(url.find("://") == std::string::npos ? "http://" + url : url);
  // A tool calls over HTTP: an address of another scheme (file, gopher, ftp
  // ...) is no endpoint, and is neither probed nor proposed.
  if (parsed.scheme != "http" && parsed.scheme != "https")
    throw HttpError(400, "Only http and https addresses can be discovered, not '" + parsed.scheme + "'");
  const std::string base_url = parsed.scheme + "://" + parsed.netloc;
  // The path leaves out the query, so the probe of the endpoint further down sends none of the
  // sample values.
  const std::string endpoint_path = parsed.path.empty() ? "/" : parsed.path;
  // Must stay ahead of the first probe, so that an origin it rejects is never contacted.
  require_allowed_origin(base_url + "/");

  // Every member gets a value here, so the result has the same shape even when no later step finds
  // anything.
  ordered_json discovered = {{"http_method", method},
                             {"path", endpoint_path},
                             {"base_url", base_url},
                             {"summary", ""},
                             {"description", ""},
                             {"parameters", {{"path", ordered_json::array()}, {"query", ordered_json::array()}}},
                             {"request_body", nullptr},
                             {"response_type", "object"}};
  const UrlAnalysis analysis = _analyze_url_for_params(parsed);
  if (!analysis.path_params.empty()) {
    // Only the proposal takes the path with placeholders. `endpoint_path` keeps the real values,
    // which the document lookup and the probe need.
    discovered["path"] = analysis.cleaned_path;
    discovered["parameters"]["path"] = analysis.path_params;
  }
  if (!analysis.query_params.empty()) discovered["parameters"]["query"] = analysis.query_params;
  try {
    _try_openapi_spec(base_url, endpoint_path, method, discovered);
  } catch (const std::exception& e) {
    // A service without a document does not come here; a document that contradicts its expected
    // form does. The probe below needs no such guard for its requests, since probe turns failures
    // into none.
    throw HttpError(502, std::string("Auto-discovery failed: ") + e.what());
  }
  probe_endpoint(base_url + endpoint_path, method, discovered);
  return discovered;
}

}  // namespace zembrota::nl_endpoints
