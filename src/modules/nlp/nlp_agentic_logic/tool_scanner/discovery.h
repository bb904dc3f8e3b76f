// Route discovery: the HTTP routes of the system's own module packages and of
// the host's become API tool entries, one per route and method, under their
// tool keys ("<METHOD>__<slug>").
//
// What is scanned: every package directly below "zembrota.modules", then the
// extra packages the caller names, those of the environment variable
// ZEMBROTA_EXTRA_MODULE_PREFIXES (comma-separated) and, when neither names
// one, "app.modules" when the host registered modules there. Nothing is
// loaded from the working directory or from paths: a package is a dotted
// name the module loader knows. In each package the members that are
// packages themselves (names not beginning "_") are scanned: their route
// modules "api" and "nl_endpoints" hand out their routers. A route that
// refuses every call (RouteOptions::refuses_every_call) becomes no tool.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/http.h"
#include "hostkit/models.h"

namespace zembrota::tool_scanner {

using nlohmann::ordered_json;

// ---- tool keys and parameter typing ------------------------------------------

// The method in upper case, "__", then the path without leading and trailing
// "/", a leading "http://" or "https://" (any case) removed, "/" as "__" and
// braces deleted; the method alone for an empty slug.
std::string _make_tool_key(std::string_view method, std::string_view path);

// The type name of a declared type text: "str" for none; "array" and
// "object" for a parameterised list or mapping ("List[int]", "dict[str,
// int]"); otherwise the type's own name in lower case ("list", "dict", "int",
// "optional" for "Optional[X]", "union", "dbconnector"); a printed form
// without a name ("int | str") as it is.
std::string _type_name(std::string_view declared_type);

// A default as the registry stores it: null, booleans, numbers and texts as
// they are; any other value as its Python text form.
ordered_json _serialize_default(const ordered_json& value);

// One parameter record per field of a body record model, in declaration
// order; throws std::invalid_argument for a parameter that is no record model.
ordered_json _body_model_params(const hostkit::http::Param& body_model);

// The enabled flag and roles a newly found route gets, by method: GET on for
// "*"; POST, PUT, PATCH on for "Admin"; DELETE off for "Admin"; any other
// method on for "*".
struct MethodDefaults {
  bool enabled = true;
  std::vector<std::string> allowed_roles;
};
MethodDefaults _METHOD_DEFAULTS(std::string_view method);

// What a newly found route is given beyond its method's defaults:
// - a route the host keeps for Admins (its rights check refuses every other
//   role) is allowed for "Admin" alone, whatever its method: an agent never
//   offers a user a tool the host would refuse;
// - every route of the system's own packages is found switched off: its
//   chat routes (pages, sentences, scope, suggestions, dashboards, reports)
//   would let an agent answer, rewrite or reconfigure the chat it runs in,
//   and its administration routes (settings, registries, connectors, plans,
//   tools) are no agent's business. An Admin may switch one on in the API
//   tools manager;
// - a route that answers asks, whoever declares it, is found switched off
//   (see RouteOptions::answers_asks).
MethodDefaults discovered_defaults(const hostkit::http::Route& route, const std::string& path,
                                   const std::string& module_name);

// True for the entry of a route of the system's own packages
// ("zembrota.modules.<package>"); false for the host's routes (its business
// models) and for entries of no module.
bool is_own_route_entry(const ordered_json& entry);

// The keys of a registry's "tools" mapping in the order tools are offered to
// agents and to suggestion prompts: the host's tools first, then the system's
// own, each group in stored order. A capped list then keeps the business
// tools, not the system's plumbing.
std::vector<std::string> offering_order(const ordered_json& tools);

// ---- the host's generic record routes -----------------------------------------

// The table model whose table name is `tablename` (exact), through a map of
// the registered models rebuilt whole on every miss and swapped atomically.
const hostkit::Model* _model_for_tablename(std::string_view tablename);

struct CrudRouteMatch {
  const hostkit::Model* model = nullptr;
  bool by_id = false;  // "/<table>/{id}" rather than "/<table>"
};
// The generic route a path has the shape of ("/<table>" or "/<table>/{id}")
// for a known table; none for any other path.
std::optional<CrudRouteMatch> _crud_route_model(std::string_view path);

// The declared free-text search parameter "q" of a generic list route ("GET"
// on "/<table>") whose table has a text column; a new record on every call.
std::optional<ordered_json> _crud_list_search_param(std::string_view method, std::string_view path);

// The description of a generic route, made from its model's readable name,
// the first sentence of its documentation and its field names.
std::optional<std::string> _crud_tool_description(std::string_view method, std::string_view path);

// ---- route discovery ------------------------------------------------------------
//
// A route's request body becomes its entry's "body" parameters: one record
// per field of a record model, or, for a body taken whole (a JSON object of
// any shape), one record {"name", "type": "object", "required", "default":
// null, "whole_body": true} whose value the tool sends as the body itself.
// Neither is ever a query parameter.

struct RoutePair {
  const hostkit::http::Route* route = nullptr;
  std::string prefix;  // the inclusion prefixes on the way down
};
// Every route with a method and a path, depth first in declaration order,
// descending into included routers.
std::vector<RoutePair> _collect_routes(const hostkit::http::Router& router, const std::string& prefix = {});

// Tool key -> discovered entry for the route modules ("api", then
// "nl_endpoints") of one package.
ordered_json _discover_tools_from_module(std::string module_prefix);

// Tool key -> discovered entry for the whole system, own packages first.
ordered_json discover_api_tools_metadata(const std::optional<std::vector<std::string>>& extra_module_prefixes = std::nullopt);
// discover_api_tools_metadata() without extra prefixes, from the last such
// discovery while no module or model has been registered since and the
// environment's prefixes are the same (routers are built once, when their
// module loads). A discovery in which a module failed to import or scan is
// not kept: the next call scans again. For readers that discover on every
// request (the administrators' tool list).
ordered_json discovered_api_tools_kept();

}  // namespace zembrota::tool_scanner
