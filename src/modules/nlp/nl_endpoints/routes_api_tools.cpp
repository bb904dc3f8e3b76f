// API tools routes ("api-tools", "api-tools-candidates") and the constants
// that tool creation and URL analysis read.
#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::nl_endpoints {

const std::vector<std::string>& _API_TOOL_CREATE_FIELDS() {
  static const std::vector<std::string> fields = {"http_method", "path",         "base_url",   "summary", "description",
                                                  "module",      "enabled",      "allowed_roles", "parameters",
                                                  "request_body", "response_type", "output_fields", "auth"};
  return fields;
}

const std::set<std::string>& _KNOWN_RESOURCES() {
  static const std::set<std::string> words = {
      "posts",    "post",     "users",  "user",     "comments", "comment", "todos",  "todo",    "albums",
      "album",    "photos",   "photo",  "articles", "products", "orders",  "items",  "categories", "tags",
      "profiles", "settings", "auth",   "login",    "logout",   "api",     "v1",     "v2",      "v3",
      "latest",   "search",   "upload", "status",   "health",   "metrics", "docs",   "admin"};
  return words;
}

// Anchored at both ends with Python's meaning: "\d" any Unicode decimal
// digit, "$" also just before one line break at the very end.
bool _RE_UUID_matches(std::string_view text) {
  static const Regex pattern("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$", {.ignore_case = true});
  return pattern.match(text).has_value();
}

bool _RE_NUMERIC_matches(std::string_view text) {
  static const Regex pattern(R"(^-?\d+(\.\d+)?$)");
  return pattern.match(text).has_value();
}

bool _RE_DATE_matches(std::string_view text) {
  static const Regex pattern(R"(^\d{4}-\d{2}-\d{2}$)");
  return pattern.match(text).has_value();
}

namespace detail {

namespace p = hostkit::http::param;

void add_api_tool_routes(Router& router) {
  const std::string tools = "api-tools", candidates = "api-tools-candidates";
  const auto key = [] { return p::path("tool_key"); };
  declare_pending(router, "GET", "/api-tools", "list_api_tools", tools,
                  {p::query("search", "Optional[str]"), std::move(p::query("_start", "int", "0")).with_alias("_start"),
                   std::move(p::query("_end", "int", "500")).with_alias("_end")},
                  kApiTools);
  declare_pending(router, "GET", "/api-tools/check-usage/{tool_key:path}", "check_api_tool_usage", tools, {key()},
                  kApiTools);
  declare_pending(router, "GET", "/api-tools/{tool_key:path}", "get_api_tool", tools, {key()}, kApiTools);
  declare_pending(router, "PATCH", "/api-tools/{tool_key:path}", "update_api_tool", tools, {key(), p::body()}, kApiTools);
  declare_pending(router, "PUT", "/api-tools/{tool_key:path}", "update_api_tool_full", tools, {key(), p::body()},
                  kApiTools);
  declare_pending(router, "POST", "/api-tools", "create_api_tool", tools, {p::body()}, kApiTools);
  declare_pending(router, "POST", "/api-tools/bulk-create", "bulk_create_api_tools", tools, {p::body()}, kApiTools);
  declare_pending(router, "DELETE", "/api-tools/{tool_key:path}", "delete_api_tool", tools, {key()}, kApiTools);
  declare_pending(router, "POST", "/api-tools/bulk", "bulk_update_api_tools", tools, {p::body()}, kApiTools);
  declare_pending(router, "POST", "/api-tools/refresh", "refresh_api_tools", tools, {}, kApiTools);

  declare_pending(router, "GET", "/api-tools-candidates", "list_candidate_api_tools", candidates,
                  {p::query("search", "Optional[str]"), p::query("category", "Optional[str]"),
                   p::query("source_type", "Optional[str]")},
                  kApiTools);
  declare_pending(router, "GET", "/api-tools-candidates/categories", "get_candidate_categories", candidates, {},
                  kApiTools);
  declare_pending(router, "GET", "/api-tools-candidates/{tool_key:path}", "get_candidate_api_tool", candidates, {key()},
                  kApiTools);
  declare_pending(router, "POST", "/api-tools-candidates/promote", "promote_candidate_api_tools", candidates,
                  {p::body()}, kApiTools);

  declare_pending(router, "POST", "/api-tools/test", "test_api_tool", tools, {p::body()}, kApiTools);
  declare_pending(router, "POST", "/api-tools/discover", "discover_api_endpoint", tools, {p::body()}, kApiTools);
  declare_pending(router, "POST", "/api-tools/discover-spec", "discover_api_spec", tools,
                  {p::form("spec_url"), p::form("http_method"), p::file("file")}, kApiTools);
}

}  // namespace detail
}  // namespace zembrota::nl_endpoints
