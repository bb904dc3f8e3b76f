// The host's HTTP layer, routing: routes of handlers with path patterns
// ("/nlchat/{nl_chat_eid}", "{rest:path}" for the rest of the path), routers
// that include each other under a prefix, and the matching of a request to
// the first route whose path and verb both match (405 when only paths match,
// 404 when none does), through an index by the paths' first segments.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hostkit/http_params.h"
#include "hostkit/http_types.h"

namespace hostkit::http {

using Handler = std::function<Response(Request&)>;
using TypedHandler = std::function<Response(Request&, const Args&)>;
// Runs after the signed-in user is known and before the declared parameters
// are checked; refuses by throwing HttpError (403 for another user's record).
using Guard = std::function<void(Request&)>;

struct RouteOptions {
  std::vector<std::string> tags;
  bool requires_user = true;
  bool requires_admin = false;
  std::string summary;
  // The status of a successful answer when it is not 200 (204: no body).
  int status_code = 0;
  std::string description;
  Guard guard = {};
  // The handler's documentation text (what the route does, for people and
  // for the agents that call it as a tool).
  std::string doc = {};
  // The field names of the record the route answers with; empty when the
  // answer is no record (a list, an envelope, a page).
  std::vector<std::string> response_fields = {};
  // The route answers asks itself (runs the answering and its language
  // models): offered to agents as a tool only when an Admin turns it on, since
  // an agent calling it would start answering again, at a model's cost.
  bool answers_asks = false;
  // Every call is refused with the same answer (a create of records that
  // come from elsewhere, which says where they do): kept for that answer,
  // never offered to agents as a tool.
  bool refuses_every_call = false;
};

struct Route {
  std::string method;
  std::string pattern;  // "/nlchat/{nl_chat_eid}/content"
  Handler handler;      // routes registered without declarations
  RouteOptions options;
  std::string name;     // the handler's name, when declared
  std::vector<Param> params;
  TypedHandler typed;   // routes with declared parameters
};

// A route declaration: verb, path, handler name and parameters.
struct RouteDecl {
  std::string method;
  std::string path;
  std::string name;
  std::vector<Param> params = {};
  RouteOptions options = {};
};

// What matching a request against a list of routes gives: the route that
// serves it with its decoded path parameters, or the status of no match.
struct Match {
  const Route* route = nullptr;
  std::map<std::string, std::string> path_params;
  int status = 0;  // 404 or 405 when no route serves the request
};
Match match_route(const std::vector<Route>& routes, const Request& request);

// The routes of a list by the first segments of their patterns, so that a
// request is matched only against the routes that can serve its path (a
// server has hundreds): match() gives what match_route() gives over the
// same list. Built again whenever the list changes.
class RouteIndex {
 public:
  void build(const std::vector<Route>& routes);
  Match match(const std::vector<Route>& routes, const Request& request) const;

 private:
  std::unordered_map<std::string, std::vector<std::size_t>> by_head_;
  std::vector<std::size_t> any_head_;  // routes that may serve paths beginning with anything
};

class Router;

// A router included into another with a path prefix; the including router
// serves its routes under the prefix and remembers where they came from.
struct IncludedRouter {
  std::string prefix;
  std::shared_ptr<const Router> router;
};

// One element of a router in declaration order: a route declared on it, or
// a router included into it.
struct RouterElement {
  const Route* route = nullptr;
  const IncludedRouter* included = nullptr;
};

class Router {
 public:
  void add(std::string method, std::string pattern, Handler handler, RouteOptions options = {});
  void get(std::string pattern, Handler handler, RouteOptions options = {}) { add("GET", std::move(pattern), std::move(handler), std::move(options)); }
  void post(std::string pattern, Handler handler, RouteOptions options = {}) { add("POST", std::move(pattern), std::move(handler), std::move(options)); }
  void put(std::string pattern, Handler handler, RouteOptions options = {}) { add("PUT", std::move(pattern), std::move(handler), std::move(options)); }
  void del(std::string pattern, Handler handler, RouteOptions options = {}) { add("DELETE", std::move(pattern), std::move(handler), std::move(options)); }
  // A declared route, appended after every route registered so far.
  void route(RouteDecl decl, TypedHandler handler);
  // Appends every route of `other`, in its order, `prefix` put before its
  // paths, and keeps `other` as an included router.
  void include(const Router& other, std::string prefix = {});
  // Every route it serves (included ones with their prefixes), in order.
  const std::vector<Route>& routes() const { return routes_; }
  // Its own routes and included routers, in declaration order.
  std::vector<RouterElement> elements() const;

  // The route that would serve `request` and its checked arguments, without
  // signing anybody in or running the handler (route tables, tests).
  struct Resolved {
    const Route* route = nullptr;
    int status = 0;  // 404/405 without a route, 422/413 when the checks refuse
    std::string detail_json;  // the refusal's detail
    Args args;
  };
  Resolved resolve(Request& request) const;

 private:
  struct Element {
    std::size_t route_index = 0;                // a route of routes_, when `included` is empty
    std::shared_ptr<IncludedRouter> included;
  };
  std::vector<Route> routes_;
  std::vector<Element> elements_;
};

}  // namespace hostkit::http
