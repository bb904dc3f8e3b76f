// Which origins the API tools machinery may reach: the host's own base URL
// ([nlp] api_tool_local_base_url) and the addresses of [nlp]
// api_tool_allowed_base_urls. One rule for every outbound request of the
// tool manager: live tool tests, endpoint discovery, OpenAPI document look-ups
// and fetches. Addresses are compared parsed: scheme, lower-cased host and
// port (the scheme's own when none is written).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zembrota::api_origins {

// [nlp] api_tool_local_base_url (default "http://127.0.0.1:8000") without
// its trailing "/".
std::string own_base_url();
// The addresses of [nlp] api_tool_allowed_base_urls, each without its
// trailing "/".
std::vector<std::string> allowed_base_urls();
// The own base URL first, then the allowed ones.
std::vector<std::string> reachable_base_urls();
// True when `url` is on the origin of one of reachable_base_urls(). An
// address that cannot be read (no scheme, user information, bad port) is on
// no origin.
bool origin_reachable(std::string_view url);

}  // namespace zembrota::api_origins
