// Path patterns matched against a request's decoded segments, the route
// index by the first segments, and the routers that hold routes.
#include "hostkit/http_routing.h"

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "hostkit/url_text.h"

namespace hostkit::http {
namespace {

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
  for (std::string_view part : split_path(raw_path)) parts.push_back(percent_decode(part));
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

}  // namespace

void Router::add(std::string method, std::string pattern, Handler handler, RouteOptions options) {
  elements_.push_back({routes_.size(), nullptr});
  routes_.push_back({std::move(method), std::move(pattern), std::move(handler), std::move(options)});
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

}  // namespace hostkit::http
