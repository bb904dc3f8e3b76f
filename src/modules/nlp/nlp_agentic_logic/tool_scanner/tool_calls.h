// Inside tool_scanner: how one call of an API tool goes out. A tool's base
// URL is fixed when the tool is built; each call builds one request, checks
// that its address lies under that base (or, for an outside service, under
// an allowed address) and that the acting user's role may use the tool, and
// sends it with a client of its own; a call to the application's own API
// carries the token that names the acting user and the agent-call header
// (api_origins::kAgentToolCallHeader). Nothing is retried; every failure is
// a "[TOOL_ERROR" text.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zembrota::tool_scanner {

using nlohmann::ordered_json;

inline constexpr const char* TOOL_ERROR_MARKER = "[TOOL_ERROR";

// A tool's body: the call's arguments by name -> the result text.
using ToolFunction = std::function<std::string(const ordered_json& kwargs)>;

struct ExecutorSettings {
  std::string method = "GET";
  std::string url_template = "/";
  std::string base;
  ordered_json path_params = ordered_json::array();   // records; "name" is read
  ordered_json query_params = ordered_json::array();  // records; "name" is read
  std::map<std::string, std::string> param_name_map;  // offered name -> declared name
  double timeout_seconds = 60.0;
  bool own_api = true;  // the host's own API: the token goes along
  // The declared name of a body taken whole: that argument's value is the
  // request's JSON body (a text holding JSON is read first); none: the body
  // is the object of the arguments that are neither path nor query ones.
  std::optional<std::string> whole_body_param = std::nullopt;
};
// The executor of one HTTP tool; it keeps no state between calls.
ToolFunction _make_executor(ExecutorSettings settings);

// The base a tool of `meta` calls: the entry's own "base_url"; else the
// request's base URL when it lies under the application's own address, else
// that address (api_origins::own_base_url: the setting, else where `serve`
// listens); the API prefix (ZEMBROTA_API_PREFIX, "/api") appended when the
// entry has no "base_url" key. A call carries the token only to the own
// origin as it stands at the call.
struct ToolBase {
  std::string base;
  bool own_api = true;
};
ToolBase tool_base_url(const ordered_json& meta);

// [nlp] api_tool_allowed_base_urls.
std::vector<std::string> allowed_tool_bases();

// The user the agent acts for (the request user of the answering code).
struct ActingUser {
  long long eid = 0;
  std::string login;
  std::string role;
};
std::optional<ActingUser> acting_user();
// Whether "allowed_roles" (a missing list counts as ["*"]) lets `user` use a
// tool: "*", or the user's role; without a user "*" only.
bool roles_allow(const ordered_json& allowed_roles, const std::optional<ActingUser>& user);

}  // namespace zembrota::tool_scanner
