// Which origins the API tools machinery may reach: the application's own
// base URL and the addresses of [nlp] api_tool_allowed_base_urls. One rule
// for every outbound request of the tool manager: live tool tests, endpoint
// discovery, OpenAPI document look-ups and fetches. Addresses are compared
// parsed: scheme, lower-cased host and port (the scheme's own when none is
// written).
//
// The own base URL is where this process serves its API: [nlp]
// api_tool_local_base_url when that names one, else the address `serve`
// bound (set_served_base_url), else none. The service token that names the
// acting user goes to that origin only: a port nobody configured or bound
// (the usual 8000 while `serve --port` chose another) never receives it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zembrota::api_origins {

// The header an agent's tool call to the application's own API carries
// (value "1"): a route that answers asks, reached so, starts no agent of its
// own, which bounds agents calling agents to one level.
inline constexpr const char* kAgentToolCallHeader = "x-zembrota-agent-tool-call";

// Records the address the server of this process listens on
// ("http://127.0.0.1:9123"); an empty text forgets it. Called by `serve`
// once it is bound.
void set_served_base_url(std::string base_url);
// [nlp] api_tool_local_base_url when set, else the served address, else
// the empty text; without its trailing "/".
std::string own_base_url();
// True when `url` is on the origin of own_base_url() (false without one):
// the only origin a service token is sent to.
bool on_own_origin(std::string_view url);
// The addresses of [nlp] api_tool_allowed_base_urls, each without its
// trailing "/".
std::vector<std::string> allowed_base_urls();
// The own base URL first (when there is one), then the allowed ones.
std::vector<std::string> reachable_base_urls();
// True when `url` is on the origin of one of reachable_base_urls(). An
// address that cannot be read (no scheme, user information, bad port) is on
// no origin.
bool origin_reachable(std::string_view url);

}  // namespace zembrota::api_origins
