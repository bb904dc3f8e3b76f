// One package's routes as tool entries, and the scan over every package.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "hostkit/auth.h"
#include "hostkit/generations.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::tool_scanner {
namespace {

using hostkit::http::Param;
using hostkit::http::ParamIn;
using hostkit::http::Route;

// The packages of the system itself; every other package is the host's.
constexpr std::string_view kOwnPackagesPrefix = "zembrota.modules.";

// Handler parameters that never become tool parameters.
bool excluded_name(std::string_view name) {
  static const std::vector<std::string_view> names = {"self",     "session",  "request",    "nl_chat_eid",   "nl_sentence_eid",
                                                      "plan_key", "tool_key", "journey_id", "page_config_id"};
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1));
}

bool has_endpoint(const Route& route) { return static_cast<bool>(route.typed) || static_cast<bool>(route.handler); }

struct RouteTexts {
  std::string summary;
  std::string description;
};

RouteTexts route_texts(const Route& route, const std::string& path) {
  RouteTexts texts{route.options.summary, route.options.description};
  const std::string doc = has_endpoint(route) ? trim(route.options.doc) : std::string();
  if (texts.summary.empty() && texts.description.empty() && !doc.empty()) texts.description = doc;
  const std::string fallback = route.method + " " + path;
  if ((texts.description.empty() || texts.description == fallback) && !doc.empty() && doc != texts.description) {
    texts.description = doc;
    const std::string first_line = trim(doc.substr(0, doc.find('\n')));
    if ((texts.summary.empty() || texts.summary == fallback) && !first_line.empty()) texts.summary = first_line;
  }
  return texts;
}

const Param* signature_param(const Route& route, std::string_view name) {
  for (const auto& p : route.params)
    if (p.name == name) return &p;
  return nullptr;
}

ordered_json path_records(const Route& route, const std::string& path) {
  static const Regex placeholder(R"(\{(\w+)\})");
  ordered_json records = ordered_json::array();
  for (const auto& m : placeholder.find_all(path)) {
    const std::string name(m.group(1));
    const Param* declared = signature_param(route, name);
    ordered_json record = ordered_json::object();
    record["name"] = name;
    record["type"] = declared ? _type_name(declared->type) : "str";
    record["required"] = true;
    records.push_back(std::move(record));
  }
  return records;
}

bool has_name(const ordered_json& records, const std::string& name) {
  return std::any_of(records.begin(), records.end(), [&](const ordered_json& r) { return r.value("name", "") == name; });
}

ordered_json default_value(const Param& p) {
  try {
    return compat::json_loads(p.default_json);
  } catch (const std::exception&) {
    return p.default_json;
  }
}

struct SignatureParts {
  ordered_json query = ordered_json::array();
  std::vector<const Param*> body_models;
  // A body taken whole, as a JSON object of any shape (no record model).
  std::vector<const Param*> whole_bodies;
  bool request_body = false;
};

// The parameter record of a body taken whole: its value is the request's
// JSON body itself, an object.
ordered_json whole_body_record(const Param& p) {
  ordered_json record = ordered_json::object();
  record["name"] = p.name;
  record["type"] = "object";
  record["required"] = p.required;
  record["default"] = nullptr;
  record["whole_body"] = true;
  return record;
}

// Fills `parts` parameter by parameter: a failure keeps what was read.
void read_signature(const Route& route, const ordered_json& path_params, SignatureParts& parts) {
  for (const Param& p : route.params) {
    if (excluded_name(p.name) || p.in == ParamIn::Request || p.in == ParamIn::Session) continue;
    if (has_name(path_params, p.name)) continue;
    if (p.in == ParamIn::Body) {
      parts.request_body = true;
      (p.model.empty() ? parts.whole_bodies : parts.body_models).push_back(&p);
      continue;
    }
    ordered_json record = ordered_json::object();
    record["name"] = p.name;
    record["type"] = _type_name(p.type);
    record["required"] = p.required;
    record["default"] = p.required ? ordered_json(nullptr) : _serialize_default(default_value(p));
    parts.query.push_back(std::move(record));
  }
}

ordered_json body_records(const SignatureParts& parts, const ordered_json& path_params, const std::string& path) {
  ordered_json body = ordered_json::array();
  if (parts.body_models.empty() && parts.whole_bodies.size() == 1) {
    body.push_back(whole_body_record(*parts.whole_bodies.front()));
    return body;
  }
  if (parts.body_models.size() != 1 || !parts.whole_bodies.empty()) return body;
  try {
    for (auto& record : _body_model_params(*parts.body_models.front())) {
      const std::string name = record.value("name", "");
      if (!has_name(path_params, name) && !has_name(parts.query, name)) body.push_back(std::move(record));
    }
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "tool_scanner: could not read the request body fields of " + path + ": " + e.what());
    body = ordered_json::array();
  }
  return body;
}

ordered_json query_with_search(const ordered_json& query, const std::string& method, const std::string& path) {
  std::optional<ordered_json> search;
  try {
    search = _crud_list_search_param(method, path);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "tool_scanner: could not add the search parameter for " + method + " " + path + ": " + e.what());
  }
  if (!search || search->empty() || has_name(query, search->value("name", ""))) return query;
  ordered_json with = query;
  with.push_back(std::move(*search));
  return with;
}

std::string tool_description(const std::string& route_description, const std::string& method, const std::string& path) {
  if (!route_description.empty() && route_description != method + " " + path) return route_description;
  try {
    if (auto generic = _crud_tool_description(method, path); generic && !generic->empty()) return *generic;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "tool_scanner: could not enrich description for " + method + " " + path + ": " + e.what());
  }
  return route_description;
}

ordered_json output_fields(const Route& route) {
  std::vector<std::string> names = route.options.response_fields;
  std::sort(names.begin(), names.end());
  return names;
}

ordered_json sorted(const ordered_json& names) {
  std::vector<std::string> v = names.get<std::vector<std::string>>();
  std::sort(v.begin(), v.end());
  return v;
}

void push_unique(ordered_json& list, const ordered_json& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

std::string path_without_trailing_slashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// A list route (GET, no path parameters) and the routes below its path that
// name a record share those records' identifiers as output fields.
void link_list_and_detail_routes(ordered_json& tools) {
  for (auto& [list_key, list] : tools.items()) {
    if (list["http_method"] != "GET" || !list["parameters"]["path"].empty()) continue;
    const std::string list_path = path_without_trailing_slashes(list["path"].get<std::string>());
    for (auto& [detail_key, detail] : tools.items()) {
      if (detail_key == list_key) continue;
      const std::string detail_path = path_without_trailing_slashes(detail["path"].get<std::string>());
      if (detail_path.rfind(list_path + "/", 0) != 0 || detail["parameters"]["path"].empty()) continue;
      for (const auto& record : detail["parameters"]["path"]) {
        push_unique(list["output_fields"], record["name"]);
        push_unique(detail["output_fields"], record["name"]);
      }
      list["output_fields"] = sorted(list["output_fields"]);
      detail["output_fields"] = sorted(detail["output_fields"]);
    }
  }
}

void add_route_entries(ordered_json& tools, const RoutePair& pair, const std::string& module_name,
                       const std::string& source_file) {
  const Route& route = *pair.route;
  // A route that refuses every call (a create of records that come from
  // elsewhere) would be a tool that can never succeed.
  if (route.options.refuses_every_call) return;
  const std::string path = pair.prefix + route.pattern;
  const RouteTexts texts = route_texts(route, path);
  const ordered_json path_params = path_records(route, path);
  SignatureParts parts;
  try {
    read_signature(route, path_params, parts);
  } catch (const std::exception&) {
    // Reading the signature ends here; what was read stays.
  }
  const ordered_json body = body_records(parts, path_params, path);
  for (const std::string& method : {route.method}) {
    if (method == "HEAD" || method == "OPTIONS") continue;
    const MethodDefaults defaults = discovered_defaults(route, path, module_name);
    ordered_json entry = ordered_json::object();
    entry["http_method"] = method;
    entry["path"] = path;
    entry["summary"] = texts.summary.empty() ? method + " " + path : texts.summary;
    const std::string description = tool_description(texts.description, method, path);
    entry["description"] = description.empty() ? method + " " + path : description;
    entry["parameters"] = {{"path", path_params}, {"query", query_with_search(parts.query, method, path)}, {"body", body}};
    entry["request_body"] = parts.request_body ? ordered_json{{"description", "Request payload"}} : ordered_json(nullptr);
    entry["response_type"] = "object";
    entry["output_fields"] = output_fields(route);
    entry["module"] = module_name;
    entry["source_file"] = source_file;
    entry["source"] = "auto-discovered";
    entry["enabled"] = defaults.enabled;
    entry["allowed_roles"] = defaults.allowed_roles;
    tools[_make_tool_key(method, path)] = std::move(entry);
  }
}

// Set when a module of the running discovery failed to import or scan: such
// a discovery is not kept, so the next one tries the module again.
thread_local bool scan_failed = false;

// The router a route module hands out, or none; loading failures other
// than a missing module are logged. A router that cannot be built is a
// failure of the scan and reaches the caller.
const hostkit::http::Router* route_module_router(const std::string& dotted) {
  const hostkit::ModuleInfo* info = nullptr;
  try {
    info = &hostkit::load_module(dotted);
  } catch (const hostkit::ModuleNotFound&) {
    return nullptr;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "tool_scanner: failed to import " + dotted + ": " + e.what());
    scan_failed = true;
    return nullptr;
  }
  return info->router ? &info->router() : nullptr;
}

void merge_into(ordered_json& discovered, const ordered_json& found) {
  for (const auto& [key, entry] : found.items()) discovered[key] = entry;
}

std::vector<std::string> environment_prefixes() {
  const char* value = std::getenv("ZEMBROTA_EXTRA_MODULE_PREFIXES");
  std::vector<std::string> prefixes;
  std::string_view rest = value ? value : "";
  while (true) {
    const auto comma = rest.find(',');
    std::string piece = trim(rest.substr(0, comma));
    if (!piece.empty()) prefixes.push_back(std::move(piece));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return prefixes;
}

// Scans the packages that are members of `package` (names not beginning
// "_"), in the loader's order, merging each one's tools.
void scan_member_packages(const std::string& package, ordered_json& discovered) {
  for (const auto& member : hostkit::package_members(package)) {
    if (!member.is_package || member.name.rfind('_', 0) == 0) continue;
    merge_into(discovered, _discover_tools_from_module(package + "." + member.name));
  }
}

}  // namespace

MethodDefaults discovered_defaults(const Route& route, const std::string& path, const std::string& module_name) {
  MethodDefaults defaults = _METHOD_DEFAULTS(route.method);
  // The host's rights check reads the route's whole path (a link table may
  // stand in the router's prefix).
  Route as_served;
  as_served.method = route.method;
  as_served.pattern = path;
  as_served.options = route.options;
  const bool admins_only = hostkit::auth::route_requires_admin(as_served);
  if (admins_only) defaults.allowed_roles = {"Admin"};
  // The system's own routes are the chat an agent answers in (its pages,
  // sentences, scope, suggestions, dashboards and reports) and the system's
  // administration: an agent answers from the host's business data, and
  // neither answers, rewrites nor reconfigures the chat it runs in.
  const bool own_package = module_name.rfind(kOwnPackagesPrefix, 0) == 0;
  if (own_package || route.options.answers_asks) defaults.enabled = false;
  return defaults;
}

bool is_own_route_entry(const ordered_json& entry) {
  if (!entry.is_object()) return false;
  const auto module = entry.find("module");
  return module != entry.end() && module->is_string() && module->get<std::string>().rfind(kOwnPackagesPrefix, 0) == 0;
}

std::vector<std::string> offering_order(const ordered_json& tools) {
  std::vector<std::string> host, own;
  if (!tools.is_object()) return host;
  for (const auto& [key, entry] : tools.items()) (is_own_route_entry(entry) ? own : host).push_back(key);
  host.insert(host.end(), own.begin(), own.end());
  return host;
}

std::vector<RoutePair> _collect_routes(const hostkit::http::Router& router, const std::string& prefix) {
  std::vector<RoutePair> pairs;
  for (const auto& element : router.elements()) {
    if (element.included) {
      if (element.included->router) {
        auto below = _collect_routes(*element.included->router, prefix + element.included->prefix);
        pairs.insert(pairs.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
      }
    } else if (element.route && !element.route->method.empty() && !element.route->pattern.empty()) {
      pairs.push_back({element.route, prefix});
    }
  }
  return pairs;
}

ordered_json _discover_tools_from_module(std::string module_prefix) {
  while (!module_prefix.empty() && module_prefix.back() == '.') module_prefix.pop_back();
  ordered_json tools = ordered_json::object();
  for (const std::string submodule : {"api", "nl_endpoints"}) {
    const hostkit::http::Router* router = route_module_router(module_prefix + "." + submodule);
    if (!router) continue;
    for (const auto& pair : _collect_routes(*router)) add_route_entries(tools, pair, module_prefix, submodule + ".cpp");
  }
  link_list_and_detail_routes(tools);
  return tools;
}

namespace {

ordered_json scan_everything(const std::optional<std::vector<std::string>>& extra_module_prefixes) {
  const std::string base = "zembrota.modules";
  (void)hostkit::package_members(base);  // the system's own package must exist
  ordered_json discovered = ordered_json::object();
  const std::vector<std::string> given = extra_module_prefixes.value_or(std::vector<std::string>{});
  std::vector<std::string> all_extra = given;
  for (const auto& prefix : environment_prefixes())
    if (std::find(given.begin(), given.end(), prefix) == given.end()) all_extra.push_back(prefix);
  if (all_extra.empty() && hostkit::is_package("app.modules")) all_extra.push_back("app.modules");

  scan_member_packages(base, discovered);
  for (const auto& prefix : all_extra) {
    try {
      if (!hostkit::is_package(prefix)) {
        if (hostkit::module_is_registered(prefix)) continue;  // a plain module has no members
        throw hostkit::ModuleNotFound("No module named '" + prefix + "'");
      }
      scan_member_packages(prefix, discovered);
    } catch (const std::exception& e) {
      hostkit::pn_log(1, "tool_scanner: failed to scan " + prefix + ": " + e.what());
      scan_failed = true;
    }
  }
  return discovered;
}

// What a discovery depends on: the registered modules (their routers are
// built once, when they load) and models (the generic routes' texts), the
// environment's extra prefixes and the caller's.
struct DiscoveryKey {
  std::uint64_t modules = 0;
  std::uint64_t models = 0;
  std::string environment;
  std::optional<std::vector<std::string>> extra;
  bool operator==(const DiscoveryKey&) const = default;
};

DiscoveryKey discovery_key(const std::optional<std::vector<std::string>>& extra_module_prefixes) {
  const char* environment = std::getenv("ZEMBROTA_EXTRA_MODULE_PREFIXES");
  return {hostkit::modules_generation(), hostkit::models_generation(), environment ? environment : "",
          extra_module_prefixes};
}

struct KeptDiscovery {
  std::mutex mutex;
  std::optional<std::pair<DiscoveryKey, ordered_json>> kept;
};

KeptDiscovery& kept_discovery() {
  static KeptDiscovery kept;
  return kept;
}

}  // namespace

ordered_json discover_api_tools_metadata(const std::optional<std::vector<std::string>>& extra_module_prefixes) {
  const DiscoveryKey key = discovery_key(extra_module_prefixes);
  scan_failed = false;
  ordered_json discovered = scan_everything(extra_module_prefixes);
  // Kept for discovered_api_tools_kept() when every module scanned cleanly and
  // loading them registered nothing new (the key still describes the scan).
  if (!scan_failed && discovery_key(extra_module_prefixes) == key) {
    KeptDiscovery& cache = kept_discovery();
    std::lock_guard lock(cache.mutex);
    cache.kept.emplace(key, discovered);
  }
  return discovered;
}

ordered_json discovered_api_tools_kept() {
  {
    KeptDiscovery& cache = kept_discovery();
    std::lock_guard lock(cache.mutex);
    if (cache.kept && cache.kept->first == discovery_key(std::nullopt)) return cache.kept->second;
  }
  return discover_api_tools_metadata();
}

}  // namespace zembrota::tool_scanner
