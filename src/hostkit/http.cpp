#include "hostkit/http.h"

#include "hostkit/context.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <thread>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "hostkit/http_connection.h"
#include "hostkit/log.h"
#include "hostkit/page_security.h"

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

// The parts of a path between its slashes, empty ones included: "/a/" is
// {"", "a", ""}, so a trailing slash is part of what a route must match.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Whether a pattern's segment is a parameter ("{x}" or "{x:path}").
bool is_parameter(std::string_view seg) { return seg.size() > 2 && seg.front() == '{' && seg.back() == '}'; }

// The segments of a raw path (percent-escapes kept), each decoded exactly
// once: an escaped "/" inside a segment never becomes a separator.
std::vector<std::string> decoded_segments(std::string_view raw_path) {
  std::vector<std::string> parts;
  for (std::string_view part : split_path(raw_path)) parts.push_back(httplib::detail::decode_url(std::string(part), false));
  return parts;
}

// Matches the pattern's segments from `i` against the path's from `j`. A
// "{x}" segment takes one non-empty segment; "{x:path}" takes one or more
// whole segments with their slashes (the most that still lets the rest of the
// pattern match), so "/a/{x:path}" serves "/a/" with an empty x but not "/a".
bool match_from(const std::vector<std::string_view>& pattern, std::size_t i, const std::vector<std::string>& parts,
                std::size_t j, std::map<std::string, std::string>& params) {
  if (i == pattern.size()) return j == parts.size();
  const std::string_view seg = pattern[i];
  const bool is_param = is_parameter(seg);
  if (is_param && ends_with(seg, ":path}")) {
    for (std::size_t k = parts.size(); k > j; --k) {
      if (!match_from(pattern, i + 1, parts, k, params)) continue;
      std::string rest;
      for (std::size_t m = j; m < k; ++m) rest += (m > j ? "/" : "") + parts[m];
      params[std::string(seg.substr(1, seg.size() - 7))] = std::move(rest);
      return true;
    }
    return false;
  }
  if (j >= parts.size()) return false;
  if (is_param) {
    if (parts[j].empty()) return false;
    params[std::string(seg.substr(1, seg.size() - 2))] = parts[j];
  } else if (seg != parts[j]) {
    return false;
  }
  return match_from(pattern, i + 1, parts, j + 1, params);
}

// Whether the pattern can match at all, without allocating: its literal
// segments up to the first "{x:path}" must equal the path's at the same
// places, and without one the segment counts must agree. A server has
// hundreds of routes and a request matches one; this turns the others away.
bool may_match(std::string_view pattern, const std::vector<std::string>& parts) {
  std::size_t j = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = pattern.find('/', start);
    const std::string_view seg =
        pattern.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    const bool is_param = is_parameter(seg);
    if (is_param && ends_with(seg, ":path}")) return true;
    if (j >= parts.size()) return false;
    if (!is_param && seg != parts[j]) return false;
    ++j;
    if (slash == std::string_view::npos) return j == parts.size();
    start = slash + 1;
  }
}

bool match(std::string_view pattern, const std::vector<std::string>& parts, std::map<std::string, std::string>& params) {
  if (!may_match(pattern, parts)) return false;
  return match_from(split_path(pattern), 0, parts, 0, params);
}

// A stream's chunk written to the client. A stream is not compressed (see
// choose_compression), so the connection frames the chunk itself, in place;
// an empty chunk (which the library's writer takes for the stream's end), a
// connection not served by our loop and a reply the library would compress
// go through the library.
bool write_stream_chunk(std::string chunk, bool last, bool compressed, httplib::DataSink& sink) {
  if (!chunk.empty() && !compressed && connection::on_gathering_connection())
    return connection::write_chunk(std::move(chunk), last);
  return sink.write(chunk.data(), chunk.size()) && (last || connection::send_gathered());
}

// The library keeps header names in case-insensitive order, which is the
// order of their lower-case forms: each goes in at the end of `into`. Of
// names that differ only in case (or repeat), the last line's value counts.
void copy_headers_lower_cased(const httplib::Headers& headers, std::map<std::string, std::string>& into) {
  for (const auto& [k, v] : headers) {
    std::string name = k;
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    into.insert_or_assign(into.end(), std::move(name), v);
  }
}

// Exactly these texts count: "TRUE", "yes" or " 1" leave authentication on.
bool switch_env_on(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return false;
  const std::string_view s(v);
  return s == "1" || s == "true" || s == "True";
}

}  // namespace

std::optional<std::string> Request::query_param(std::string_view name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return std::nullopt;
}

std::string Request::header(std::string_view lower_case_name) const {
  auto it = headers.find(std::string(lower_case_name));
  return it == headers.end() ? std::string() : it->second;
}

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
    cookies = end == std::string_view::npos ? std::string_view() : cookies.substr(end + 1);
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos || trimmed(pair.substr(0, eq)) != name) continue;
    std::string_view value = trimmed(pair.substr(eq + 1));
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

void Router::add(std::string method, std::string pattern, Handler handler, RouteOptions options) {
  elements_.push_back({routes_.size(), nullptr});
  routes_.push_back({std::move(method), std::move(pattern), std::move(handler), std::move(options)});
}

HttpError HttpError::with_json_detail(int status, const nlohmann::ordered_json& detail) {
  HttpError error(status, detail.is_string() ? detail.get<std::string>() : detail.dump());
  if (!detail.is_string()) error.detail_json_ = detail.dump();
  return error;
}

Response HttpError::response() const {
  if (detail_json_.empty()) return Response::error(status_, detail_);
  return Response::json_text("{\"detail\": " + detail_json_ + "}", status_);
}

Response Response::json(const nlohmann::ordered_json& value, int status) {
  return json_text(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), status);
}

namespace param {

Param path(std::string name, std::string type) {
  return {.name = std::move(name), .in = ParamIn::Path, .type = std::move(type), .required = true};
}

Param query(std::string name, std::string type, std::string default_json) {
  return {.name = std::move(name), .in = ParamIn::Query, .type = std::move(type), .default_json = std::move(default_json)};
}

Param required_query(std::string name, std::string type) {
  Param p = query(std::move(name), std::move(type));
  p.required = true;
  return p;
}

Param body(std::string name) { return {.name = std::move(name), .in = ParamIn::Body, .type = "dict", .required = true}; }

Param body_model(std::string model, std::vector<FieldDescriptor> fields, std::string name) {
  Param p = body(std::move(name));
  p.type = model;
  p.model = std::move(model);
  p.fields = std::move(fields);
  return p;
}

Param form(std::string name, std::string type) {
  return {.name = std::move(name), .in = ParamIn::Form, .type = std::move(type)};
}

Param file(std::string name) { return {.name = std::move(name), .in = ParamIn::File, .type = "Optional[UploadFile]"}; }

Param request() { return {.name = "request", .in = ParamIn::Request, .type = "Request"}; }

Param session() { return {.name = "session", .in = ParamIn::Session, .type = "Session"}; }

}  // namespace param

Args::Args() : values_(std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object())) {}
Args::~Args() = default;
Args::Args(const Args& other) : values_(std::make_unique<nlohmann::ordered_json>(*other.values_)) {}
Args& Args::operator=(const Args& other) {
  *values_ = *other.values_;
  return *this;
}
Args::Args(Args&& other) noexcept : values_(std::move(other.values_)) {}
Args& Args::operator=(Args&& other) noexcept {
  values_ = std::move(other.values_);
  return *this;
}

bool Args::has(std::string_view name) const { return values_ && values_->contains(std::string(name)); }

bool Args::is_null(std::string_view name) const { return (*this)[name].is_null(); }

const nlohmann::ordered_json& Args::operator[](std::string_view name) const {
  static const nlohmann::ordered_json null_value;
  if (!values_) return null_value;
  auto it = values_->find(std::string(name));
  return it == values_->end() ? null_value : *it;
}

std::optional<long long> Args::integer(std::string_view name) const {
  const auto& v = (*this)[name];
  if (v.is_number_integer()) return v.get<long long>();
  return std::nullopt;
}

std::optional<std::string> Args::text(std::string_view name) const {
  const auto& v = (*this)[name];
  if (v.is_string()) return v.get<std::string>();
  return std::nullopt;
}

std::optional<bool> Args::boolean(std::string_view name) const {
  const auto& v = (*this)[name];
  if (v.is_boolean()) return v.get<bool>();
  return std::nullopt;
}

const nlohmann::ordered_json& Args::all() const { return *values_; }
nlohmann::ordered_json& Args::all() { return *values_; }

namespace {

struct Failure {
  nlohmann::ordered_json loc;
  std::string msg;
  std::string type;
};

// The declared type without "Optional[...]".
std::string_view inner_type(std::string_view type) {
  constexpr std::string_view optional = "Optional[";
  if (type.substr(0, optional.size()) == optional && !type.empty() && type.back() == ']')
    return type.substr(optional.size(), type.size() - optional.size() - 1);
  return type;
}

std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string number_text(double v) {
  if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return nlohmann::json(v).dump();
}

// Converts one text value to its declared scalar type; a failure names why.
std::optional<nlohmann::ordered_json> convert(std::string_view type, const std::string& text, Failure& failure) {
  if (type == "int") {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    long long v = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || digits.front() == '+') {
      failure.msg = "must be a whole number";
      failure.type = "int_parsing";
      return std::nullopt;
    }
    return nlohmann::ordered_json(v);
  }
  if (type == "float") {
    double v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
      failure.msg = "must be a number";
      failure.type = "float_parsing";
      return std::nullopt;
    }
    return nlohmann::ordered_json(v);
  }
  if (type == "bool") {
    const std::string word = lower_ascii(text);
    for (const char* yes : {"true", "1", "yes", "y", "on", "t"})
      if (word == yes) return nlohmann::ordered_json(true);
    for (const char* no : {"false", "0", "no", "n", "off", "f"})
      if (word == no) return nlohmann::ordered_json(false);
    failure.msg = "must be true or false";
    failure.type = "bool_parsing";
    return std::nullopt;
  }
  return nlohmann::ordered_json(text);
}

// Bounds, length and pattern of a converted value.
bool constraints_hold(const Param& p, const nlohmann::ordered_json& value, Failure& failure) {
  if (value.is_number()) {
    const double v = value.get<double>();
    if (p.ge && v < *p.ge) {
      failure.msg = "must be at least " + number_text(*p.ge);
      failure.type = "greater_than_equal";
      return false;
    }
    if (p.le && v > *p.le) {
      failure.msg = "must be at most " + number_text(*p.le);
      failure.type = "less_than_equal";
      return false;
    }
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (p.min_length && utf8_length(text) < *p.min_length) {
      failure.msg = "must hold at least " + std::to_string(*p.min_length) + " character" + (*p.min_length == 1 ? "" : "s");
      failure.type = "string_too_short";
      return false;
    }
    if (!p.pattern.empty() && !std::regex_search(text, std::regex(p.pattern))) {
      failure.msg = "must match the pattern " + p.pattern;
      failure.type = "string_pattern_mismatch";
      return false;
    }
  }
  return true;
}

const char* location_of(ParamIn in) {
  switch (in) {
    case ParamIn::Path: return "path";
    case ParamIn::Query: return "query";
    case ParamIn::Body: return "body";
    case ParamIn::Form:
    case ParamIn::File: return "body";
    default: return "";
  }
}

std::optional<std::string> last_value(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& name) {
  std::optional<std::string> found;
  for (const auto& [k, v] : pairs)
    if (k == name) found = v;
  return found;
}

// The JSON object body of a "dict" parameter, or the failure.
std::optional<nlohmann::ordered_json> object_body(std::string_view body, Failure& failure) {
  bool blank = true;
  for (unsigned char c : body) blank = blank && std::isspace(c);
  if (blank) {
    failure.msg = "a JSON object is required";
    failure.type = "missing";
    return std::nullopt;
  }
  nlohmann::ordered_json value;
  try {
    value = nlohmann::ordered_json::parse(body);
  } catch (const nlohmann::json::parse_error& e) {
    // The offset of the offending character, counted from 0.
    failure.loc.push_back(static_cast<long long>(e.byte > 0 ? e.byte - 1 : 0));
    failure.msg = "is not valid JSON";
    failure.type = "json_invalid";
    return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    // A number no double holds ("1e999") is valid JSON text but no value.
    failure.msg = "holds a number out of range";
    failure.type = "json_invalid";
    return std::nullopt;
  }
  if (!value.is_object()) {
    failure.msg = "must be a JSON object";
    failure.type = "dict_type";
    return std::nullopt;
  }
  return value;
}

[[noreturn]] void refuse_parameters(std::vector<Failure>& failures) {
  nlohmann::ordered_json detail = nlohmann::ordered_json::array();
  for (auto& f : failures) detail.push_back({{"loc", std::move(f.loc)}, {"msg", std::move(f.msg)}, {"type", std::move(f.type)}});
  throw HttpError::with_json_detail(422, detail);
}

}  // namespace

Args bind_arguments(const Route& route, const Request& request, std::size_t max_body_bytes) {
  Args args;
  if (request.body.size() > max_body_bytes) throw HttpError(413, "Request body too large");
  std::vector<Failure> failures;
  for (const Param& p : route.params) {
    if (p.in == ParamIn::Request || p.in == ParamIn::Session) continue;
    Failure failure;
    failure.loc = nlohmann::ordered_json::array({location_of(p.in)});
    if (p.in != ParamIn::Body) failure.loc.push_back(p.wire_name());
    const std::string_view type = inner_type(p.type);
    std::optional<std::string> raw;
    switch (p.in) {
      case ParamIn::Path: {
        auto it = request.path_params.find(p.name);
        if (it != request.path_params.end()) raw = it->second;
        break;
      }
      case ParamIn::Query: raw = last_value(request.query, p.wire_name()); break;
      case ParamIn::Form: raw = last_value(request.form, p.wire_name()); break;
      case ParamIn::File:
        for (const auto& f : request.files)
          if (f.field == p.wire_name())
            args.all()[p.name] = {{"filename", f.filename}, {"content_type", f.content_type}, {"content", f.content}};
        if (!args.has(p.name)) args.all()[p.name] = nullptr;
        continue;
      case ParamIn::Body: {
        // An optional body may be left out: its default then stands.
        if (!p.required && std::all_of(request.body.begin(), request.body.end(),
                                       [](unsigned char c) { return std::isspace(c) != 0; })) {
          args.all()[p.name] = nlohmann::ordered_json::parse(p.default_json);
          continue;
        }
        auto body = object_body(request.body, failure);
        if (body)
          args.all()[p.name] = std::move(*body);
        else
          failures.push_back(std::move(failure));
        continue;
      }
      default: continue;
    }
    if (!raw) {
      if (p.required) {
        failures.push_back({failure.loc, "is required", "missing"});
      } else {
        args.all()[p.name] = nlohmann::ordered_json::parse(p.default_json);
      }
      continue;
    }
    auto value = convert(type, *raw, failure);
    if (value && constraints_hold(p, *value, failure)) {
      args.all()[p.name] = std::move(*value);
    } else {
      failures.push_back(std::move(failure));
    }
  }
  if (!failures.empty()) refuse_parameters(failures);
  return args;
}

void require_members(const nlohmann::ordered_json& body, const std::vector<std::string>& members, std::string_view hint) {
  std::vector<Failure> failures;
  for (const auto& member : members)
    if (!body.is_object() || !body.contains(member))
      failures.push_back({nlohmann::ordered_json::array({"body", member}),
                          "is required" + (hint.empty() ? std::string() : "; " + std::string(hint)), "missing"});
  if (!failures.empty()) refuse_parameters(failures);
}

nlohmann::ordered_json read_json_object(std::string_view body) {
  Failure failure;
  failure.loc = nlohmann::ordered_json::array({"body"});
  auto value = object_body(body, failure);
  if (value) return std::move(*value);
  std::vector<Failure> failures{std::move(failure)};
  refuse_parameters(failures);
}

namespace {

// The first of `candidates` (indices into `routes`, called in route order
// with a visitor that returns true to stop) whose pattern matches the path
// and whose method is the request's; 405 when only other methods match.
template <class Candidates>
Match first_match(const std::vector<Route>& routes, const Request& request, Candidates&& candidates) {
  Match result;
  // The path is decoded once for the request, not once per route tried.
  const std::vector<std::string> parts = decoded_segments(request.raw_path.empty() ? request.path : request.raw_path);
  bool path_known = false;
  candidates(parts, [&](std::size_t i) {
    const Route& route = routes[i];
    std::map<std::string, std::string> params;
    if (!match(route.pattern, parts, params)) return false;
    path_known = true;
    if (route.method != request.method) return false;
    result.route = &route;
    result.path_params = std::move(params);
    return true;
  });
  if (!result.route) result.status = path_known ? 405 : 404;
  return result;
}

constexpr std::size_t kIndexedSegments = 3;  // "", "api", "nlchat" of "/api/nlchat/..."

// The key of a path's first segments: the segments joined by "/". A
// pattern's literal segments hold no "/", so its key has exactly
// kIndexedSegments - 1 of them, and a path's key (whose decoded segments may
// hold one, from "%2F") equals it only when the segments are equal.
template <class Segment>
std::string head_key(const Segment* segments) {
  std::string key(segments[0]);
  for (std::size_t i = 1; i < kIndexedSegments; ++i) (key += '/') += segments[i];
  return key;
}

// The key of a pattern whose first segments are all literal; nullopt for a
// shorter one or one with a parameter among them, which may serve paths
// that begin with anything.
std::optional<std::string> pattern_head(std::string_view pattern) {
  const std::vector<std::string_view> segments = split_path(pattern);
  if (segments.size() < kIndexedSegments) return std::nullopt;
  for (std::size_t i = 0; i < kIndexedSegments; ++i)
    if (is_parameter(segments[i])) return std::nullopt;
  return head_key(segments.data());
}

}  // namespace

Match match_route(const std::vector<Route>& routes, const Request& request) {
  return first_match(routes, request, [&](const std::vector<std::string>&, const auto& visit) {
    for (std::size_t i = 0; i < routes.size(); ++i)
      if (visit(i)) return;
  });
}

void RouteIndex::build(const std::vector<Route>& routes) {
  by_head_.clear();
  any_head_.clear();
  for (std::size_t i = 0; i < routes.size(); ++i) {
    if (auto head = pattern_head(routes[i].pattern))
      by_head_[*head].push_back(i);
    else
      any_head_.push_back(i);
  }
}

Match RouteIndex::match(const std::vector<Route>& routes, const Request& request) const {
  return first_match(routes, request, [&](const std::vector<std::string>& parts, const auto& visit) {
    static const std::vector<std::size_t> none;
    const std::vector<std::size_t>* headed = &none;
    if (parts.size() >= kIndexedSegments) {
      const auto found = by_head_.find(head_key(parts.data()));
      if (found != by_head_.end()) headed = &found->second;
    }
    // Both lists in route order, merged: the first route that matches wins.
    auto a = headed->begin(), b = any_head_.begin();
    while (a != headed->end() || b != any_head_.end()) {
      const bool take_a = b == any_head_.end() || (a != headed->end() && *a < *b);
      if (visit(take_a ? *a++ : *b++)) return;
    }
  });
}

void Router::route(RouteDecl decl, TypedHandler handler) {
  Route r;
  r.method = std::move(decl.method);
  r.pattern = std::move(decl.path);
  r.options = std::move(decl.options);
  r.name = std::move(decl.name);
  r.params = std::move(decl.params);
  r.typed = std::move(handler);
  elements_.push_back({routes_.size(), nullptr});
  routes_.push_back(std::move(r));
}

void Router::include(const Router& other, std::string prefix) {
  for (const auto& r : other.routes_) {
    routes_.push_back(r);
    routes_.back().pattern = prefix + r.pattern;
  }
  elements_.push_back({0, std::make_shared<IncludedRouter>(IncludedRouter{std::move(prefix), std::make_shared<Router>(other)})});
}

std::vector<RouterElement> Router::elements() const {
  std::vector<RouterElement> out;
  out.reserve(elements_.size());
  for (const auto& e : elements_) {
    if (e.included)
      out.push_back({nullptr, e.included.get()});
    else
      out.push_back({&routes_[e.route_index], nullptr});
  }
  return out;
}

Router::Resolved Router::resolve(Request& request) const {
  Resolved resolved;
  Match found = match_route(routes_, request);
  if (!found.route) {
    resolved.status = found.status;
    return resolved;
  }
  resolved.route = found.route;
  request.path_params = std::move(found.path_params);
  try {
    resolved.args = bind_arguments(*found.route, request);
    resolved.status = 200;
  } catch (const HttpError& e) {
    resolved.status = e.status();
    resolved.detail_json = e.detail_json().empty() ? nlohmann::ordered_json(e.detail()).dump() : e.detail_json();
  }
  return resolved;
}

bool authentication_disabled() { return switch_env_on("HADRELLE_AUTH_DISABLED"); }

namespace {
ContextVar<bool>& request_flag() {
  static ContextVar<bool> flag("hostkit_in_request", false);
  return flag;
}
}  // namespace

bool in_request() { return request_flag().get(); }

namespace {
// Set by mark_last_stream_chunk() while a producer makes its chunk.
thread_local bool t_last_stream_chunk = false;
}  // namespace

void mark_last_stream_chunk() { t_last_stream_chunk = true; }

std::optional<User> default_authenticator(const Request&) {
  if (authentication_disabled()) return User{0, "dev", "Admin"};
  return std::nullopt;
}

bool is_loopback_host(std::string_view host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  // 127.0.0.0/8, written as four decimal parts.
  if (host.substr(0, 4) != "127.") return false;
  int parts = 2, digits = 0;  // "127" and the part being read
  for (char c : host.substr(4)) {
    if (c == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c)) && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 4 && digits > 0;
}

constexpr int kListenQueue = 1024;

namespace {

using Middlewares = std::vector<Middleware>;

// Runs `innermost` inside middlewares[i...], the first one outermost.
void run_middlewares(const Middlewares& middlewares, std::size_t i, const Request& request,
                     const std::function<void()>& innermost) {
  if (i == middlewares.size()) {
    innermost();
    return;
  }
  bool called = false;
  middlewares[i](request, [&] {
    if (called) throw std::logic_error("a middleware called next twice");
    called = true;
    run_middlewares(middlewares, i + 1, request, innermost);
  });
  if (!called) throw std::logic_error("a middleware did not call next");
}

}  // namespace

struct Server::Impl {
  ServerOptions options;
  std::vector<Route> routes;  // with prefixes applied
  RouteIndex index;           // of `routes`
  Authenticator authenticator = default_authenticator;
  RightsCheck rights_check;
  // Replaced whole when one is added (at start-up), so a streamed body keeps
  // the list its request began with.
  std::shared_ptr<const Middlewares> middlewares = std::make_shared<Middlewares>();
  connection::GatheringServer server;
  std::mutex mutex;
  bool bound = false;
  int port = 0;
  int listening_socket = -1;
  // stop() was called: run() returns, or never starts listening. The HTTP
  // library's own stop does nothing before its loop runs, so it is asked
  // again once that loop has begun (`serving`).
  bool stop_requested = false;
  bool serving = false;
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

Server::~Server() = default;

void Server::mount(std::string prefix, const Router& router) {
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  for (auto route : router.routes()) {
    route.pattern = prefix + route.pattern;
    impl_->routes.push_back(std::move(route));
  }
  impl_->index.build(impl_->routes);
}

void Server::set_authenticator(Authenticator authenticator) { impl_->authenticator = std::move(authenticator); }

void Server::set_rights_check(RightsCheck check) { impl_->rights_check = std::move(check); }

void Server::add_middleware(Middleware middleware) {
  auto list = std::make_shared<Middlewares>(*impl_->middlewares);
  list->push_back(std::move(middleware));
  impl_->middlewares = std::move(list);
}

const std::vector<Route>& Server::routes() const { return impl_->routes; }

// Every request starts from a fresh context: nothing a handler set, and
// never reset, on a pooled thread reaches the next request of that thread.
// A streamed body is pulled inside the context its handler left, on whichever
// thread pulls it.
Response Server::handle(Request& request) const {
  Context context = Context::fresh();
  std::shared_ptr<const Middlewares> middlewares = impl_->middlewares;
  Response response = context.call([&] {
    (void)request_flag().set(true);  // for the life of this context, never reset
    if (middlewares->empty()) return dispatch(request);
    std::optional<Response> handled;
    try {
      run_middlewares(*middlewares, 0, request, [&] { handled = dispatch(request); });
    } catch (const std::exception& e) {
      pn_log(1, {"HTTP", request.method, request.path, "failed in a middleware:", e.what()}, "RED");
      handled = Response::error(500, "Internal Server Error");
    }
    return std::move(*handled);
  });
  if (response.stream) {
    auto captured = std::make_shared<Context>(context);
    // The middlewares see the request again for every pull (without its body,
    // which the handler has read).
    std::shared_ptr<const Request> seen;
    if (!middlewares->empty()) {
      auto copy = std::make_shared<Request>(request);
      copy->body.clear();
      copy->files.clear();
      seen = std::move(copy);
    }
    response.stream = [captured, middlewares, seen, inner = std::move(response.stream)]() {
      return captured->call([&] {
        if (!seen) return inner();
        std::optional<std::string> chunk;
        run_middlewares(*middlewares, 0, *seen, [&] { chunk = inner(); });
        return chunk;
      });
    };
  }
  add_security_headers(response);
  return response;
}

Response Server::dispatch(Request& request) const {
  // HEAD is answered wherever GET is (the server sends no body for it).
  Request& req = request;
  const std::string asked = req.method;
  if (asked == "HEAD") req.method = "GET";
  Match found = impl_->index.match(impl_->routes, req);
  req.method = asked;
  if (!found.route)
    return found.status == 405 ? Response::error(405, "Method Not Allowed") : Response::error(404, "Not Found");
  const Route& route = *found.route;
  request.path_params = std::move(found.path_params);
  try {
    if (route.options.requires_user || route.options.requires_admin) {
      request.user = impl_->authenticator ? impl_->authenticator(request) : std::nullopt;
      if (!request.user) return Response::error(401, "Not authenticated");
      if (route.options.requires_admin && !request.user->is_admin()) return Response::error(403, "Not allowed");
      if (impl_->rights_check)
        if (auto refusal = impl_->rights_check(route, request)) return std::move(*refusal);
    }
    if (route.options.guard) route.options.guard(request);
    if (!route.typed) return route.handler(request);
    Args args = bind_arguments(route, request, impl_->options.max_body_bytes);
    Response response = route.typed(request, args);
    if (route.options.status_code && response.status == 200 && !response.stream) {
      response.status = route.options.status_code;
      if (response.status == 204) response.body.clear();
    }
    return response;
  } catch (const HttpError& e) {
    return e.response();
  } catch (const std::exception& e) {
    pn_log(1, {"HTTP", request.method, request.path, "failed:", e.what()}, "RED");
    return Response::error(500, "Internal Server Error");
  }
}

int Server::bind() {
  std::lock_guard lock(impl_->mutex);
  if (impl_->bound) return impl_->port;
  const ServerOptions& options = impl_->options;
  const bool disabled = authentication_disabled();
  if (disabled && !is_loopback_host(options.host))
    throw std::runtime_error("refusing to listen on " + options.host +
                             " with authentication disabled (HADRELLE_AUTH_DISABLED): every request would run as "
                             "the Admin user; listen on 127.0.0.1 or enable authentication");
  if (disabled)
    pn_log(1, "WARNING: authentication is disabled (HADRELLE_AUTH_DISABLED): every request without a signed-in "
              "user runs as the Admin user \"dev\"", "YELLOW");
  auto& svr = impl_->server;
  svr.set_payload_max_length(options.max_body_bytes);
  svr.set_read_timeout(options.read_timeout_seconds, 0);
  svr.set_write_timeout(options.write_timeout_seconds, 0);
  svr.set_keep_alive_timeout(options.keep_alive_timeout_seconds);
  // The library's own limit is 5 requests: a client that asks on (an ask
  // is three requests) would pay a new connection every other ask, and the
  // server an accept, a shutdown and a close.
  svr.set_keep_alive_max_count(options.keep_alive_max_requests == 0 ? 1 : options.keep_alive_max_requests);
  // A response goes out in several writes (headers, body, stream chunks):
  // with Nagle's rule on, a write after the first waits for the client's
  // acknowledgement, which a browser on a kept-alive connection delays by
  // up to 40 ms, so every such response stalled.
  svr.set_tcp_nodelay(true);
  // Request heads and bodies are read by the front's event loop; a worker
  // serves only a request read whole (http_front.h).
  svr.configure_front({.limits = {.max_header_bytes = options.max_header_bytes,
                                  .max_header_count = options.max_header_count,
                                  .max_body_bytes = options.max_body_bytes},
                       .workers = options.worker_threads == 0 ? 1 : options.worker_threads,
                       .max_connections = options.max_connections,
                       .max_connections_per_address = options.max_connections_per_address,
                       .head_deadline = std::chrono::seconds(options.head_deadline_seconds),
                       .request_deadline = std::chrono::seconds(options.request_deadline_seconds)});
  auto dispatch = [this](const httplib::Request& in, httplib::Response& out) {
    Request req;
    req.method = in.method;
    req.path = in.path;
    if (!in.local_addr.empty())
      req.local_address = (in.local_addr.find(':') != std::string::npos ? "[" + in.local_addr + "]" : in.local_addr) +
                          ":" + std::to_string(in.local_port);
    req.remote_address = in.remote_addr;
    const auto question = in.target.find('?');
    req.raw_path = in.target.substr(0, question);
    // The query string only: a url-encoded form body is no query parameter.
    if (question != std::string::npos) {
      httplib::Params query;
      httplib::detail::parse_query_text(in.target.substr(question + 1), query);
      for (const auto& [k, v] : query) req.query.emplace_back(k, v);
    }
    if (in.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
      httplib::Params form;
      httplib::detail::parse_query_text(in.body, form);
      for (const auto& [k, v] : form) req.form.emplace_back(k, v);
    }
    for (const auto& [name, part] : in.files) {
      if (part.filename.empty())
        req.form.emplace_back(name, part.content);
      else
        req.files.push_back({name, part.filename, part.content_type, part.content});
    }
    copy_headers_lower_cased(in.headers, req.headers);
    // Taken, not copied: the library reads no request body after its handler.
    req.body = std::move(const_cast<std::string&>(in.body));
    Response res = handle(req);
    choose_compression(const_cast<httplib::Request&>(in), res.stream != nullptr, res.body.size());
    out.status = res.status;
    for (const auto& [k, v] : res.headers) out.set_header(k, v);
    if (res.stream && in.method != "HEAD") {
      // The producer is dropped as soon as it is exhausted or the client is
      // gone: a disconnect lets the running step finish, then destroys the
      // producer (and whatever it holds open) without another step.
      auto producer = std::make_shared<std::function<std::optional<std::string>()>>(std::move(res.stream));
      const bool compressed = in.has_header("Accept-Encoding");
      out.set_chunked_content_provider(res.content_type, [this, producer, compressed](size_t, httplib::DataSink& sink) {
        // A stopping server makes no more chunks: the stream ends here.
        if (!*producer || impl_->server.stopping()) {
          *producer = nullptr;
          return false;
        }
        t_last_stream_chunk = false;
        auto chunk = (*producer)();
        const bool last = std::exchange(t_last_stream_chunk, false);
        if (!chunk) {
          *producer = nullptr;
          sink.done();
          return true;
        }
        // A write waits (up to the write timeout) until the client can take
        // the chunk and fails once it is gone. Each chunk leaves now, the
        // next one may take the producer a while; the last one leaves with
        // the stream's end, after the reply.
        if (!write_stream_chunk(std::move(*chunk), last, compressed, sink)) {
          *producer = nullptr;
          return false;
        }
        if (last) {
          *producer = nullptr;
          sink.done();
        }
        return true;
      });
    } else {
      // What set_content() does, with the body moved instead of copied.
      out.body = std::move(res.body);
      out.headers.erase("Content-Type");
      out.set_header("Content-Type", res.content_type);
    }
  };
  svr.Get(".*", dispatch);
  svr.Post(".*", dispatch);
  svr.Put(".*", dispatch);
  svr.Patch(".*", dispatch);
  svr.Delete(".*", dispatch);
  // The HTTP library listens with a queue of 5 waiting connections: when a
  // few more clients than that connect at once the kernel drops the rest,
  // and each is tried again only a second later (one ask in a hundred took a
  // second longer with 16 busy clients). The queue is widened after binding.
  svr.set_socket_options([impl = impl_.get()](socket_t sock) {
    httplib::default_socket_options(sock);
    impl->listening_socket = sock;
  });
  if (impl_->options.port == 0) {
    impl_->port = svr.bind_to_any_port(impl_->options.host);
  } else {
    impl_->port = svr.bind_to_port(impl_->options.host, impl_->options.port) ? impl_->options.port : -1;
  }
  if (impl_->port < 0)
    throw std::runtime_error("cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port));
  if (impl_->listening_socket >= 0) ::listen(impl_->listening_socket, kListenQueue);
  impl_->bound = true;
  return impl_->port;
}

namespace {

// A socket bound for a server stopped before it listened is let go unused:
// connections are refused at once instead of waiting in its queue.
void release_unused_socket(int& socket) {
  if (socket >= 0) ::close(socket);
  socket = -1;
}

}  // namespace

void Server::run() {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stop_requested) return release_unused_socket(impl_->listening_socket);
  }
  bind();
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stop_requested) return release_unused_socket(impl_->listening_socket);
    impl_->serving = true;
  }
  impl_->server.listen_after_bind();
  std::lock_guard lock(impl_->mutex);
  impl_->serving = false;
}

void Server::stop() {
  bool serving = false;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stop_requested = true;
    serving = impl_->serving;
  }
  // run() is entering the library's loop: wait until it runs (its stop is
  // heard from then on) or has ended.
  while (serving && !impl_->server.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(impl_->mutex);
    serving = impl_->serving;
  }
  impl_->server.end_idle_connections();
  impl_->server.stop();
}

}  // namespace hostkit::http
