// What the API tools manager routes share inside nl_endpoints: the record a
// registry entry is answered as (authentication values hidden), the
// configuration gate, the entry builder of the creation routes, the plan
// lookup of deletion, the live tool test, single-endpoint discovery and the
// check that keeps every outbound request on the addresses an administrator
// allowed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/http_client.h"

namespace zembrota::nl_endpoints {

using nlohmann::ordered_json;

// ---- registry records -------------------------------------------------------------

// What an authentication value is answered as: "type" shown, every other
// non-empty value as "********".
inline constexpr const char* kHiddenSecret = "********";
ordered_json hidden_auth(const ordered_json& auth);
// The "auth" to store for a write that sent `sent`: every "********" (the
// whole value or a member) stands for what `stored` holds there.
ordered_json auth_to_store(const ordered_json& sent, const ordered_json& stored);

// The twenty-key record of one registry entry, defaults filled, "auth" hidden.
ordered_json api_tool_record(const std::string& tool_key, const ordered_json& entry);

// The refusal text when enabling `existing` with `effective_base_url` would
// leave its placeholder base URL in place; none when enabling may go ahead.
std::optional<std::string> _configuration_gate_error(const ordered_json& existing, const std::string& effective_base_url);

// A list of role names as stored: texts as they are, other values as their
// text form. Throws HttpError 422 naming `field` for a value that is no list.
ordered_json role_list(const ordered_json& roles);

// Adds the entry `payload` describes to `tools_meta` under a new key:
// (key, entry). Throws HttpError 409 for an explicit key already taken.
std::pair<std::string, ordered_json> _create_tool_entry(const ordered_json& payload, ordered_json& tools_meta);

// The plans of the deterministic plan registry (the host's file, else the
// packaged sample) with a node calling `tool_key`, in file order.
std::vector<std::string> _plans_using_tool(const std::string& tool_key);

// ---- text limits --------------------------------------------------------------------

// The longest texts the routes take, in characters: names, keys, methods,
// paths, base URLs, summaries, modules and role names; descriptions, which
// may run over several lines; the addresses given to discovery and import.
inline constexpr std::size_t kMaxToolTextCharacters = 1000;
inline constexpr std::size_t kMaxToolDescriptionCharacters = 10000;
inline constexpr std::size_t kMaxAddressCharacters = 8192;
// Throws HttpError 422 "'<field>' must be at most <limit> characters".
void check_text_length(const std::string& text, const std::string& field, std::size_t limit);
// The same for every text member of a tool payload that the routes store or
// send ("tool_key", "http_method", "path", "base_url", "summary",
// "description", "module" and the entries of "allowed_roles"); members of
// other types are left to the route's own rules.
void check_tool_texts(const ordered_json& payload);

// ---- outbound requests ------------------------------------------------------------

// The application's own base URL (api_origins::own_base_url), without
// trailing "/"; empty when neither the setting nor `serve` gives one.
std::string own_base_url();
// The refusal of an address that carries user information; the address
// itself is never repeated (it holds a credential).
inline constexpr const char* kCredentialsInAddress =
    "The address must not hold credentials (user:password@host): give them in the tool's \"auth\" settings instead";
// Throws HttpError 400 kCredentialsInAddress for an address with user
// information, and 400 "Not an allowed base URL: <origin>" unless `url` is
// on an origin api_origins::origin_reachable accepts (the own base URL or one
// of [nlp] api_tool_allowed_base_urls; scheme, host and port compared). Any
// other address that cannot be read is left to the caller's client, which
// refuses it without connecting.
void require_allowed_origin(const std::string& url);

// Sets up one outbound request: each phase bounded by `timeout_seconds`, no
// redirect followed, certificates checked, no connection kept, the target
// sent as given.
void configure_outbound_client(hostkit::http_client::Request& request, double timeout_seconds);

// ---- tool test --------------------------------------------------------------------

std::optional<std::string> _mutation_note(const std::string& http_method);
// The test's result for one tool definition (HttpError for refused input).
ordered_json test_api_tool(const ordered_json& body);
// The time-out of each phase of a tool test (30 s); tests shorten it.
void set_tool_test_timeout_seconds(double seconds);

// ---- single-endpoint discovery ----------------------------------------------------

struct SplitUrl {
  std::string scheme, netloc, path, query, fragment;
};
// The generic URL syntax split, scheme lower-cased; for http(s) the path ends
// before a ";" after its last "/".
SplitUrl split_url(const std::string& url);
// The scheme an address names ("javascript" of "javascript:alert(1)",
// lower-cased), or none for one written without a scheme ("host/path",
// "localhost:8000/path": a host and port are no scheme).
std::optional<std::string> explicit_scheme(const std::string& url);
// Percent-decoding as UTF-8 (invalid sequences as U+FFFD, a stray "%" kept).
std::string percent_decode(const std::string& text);

// ("id"|"uuid"|"date", "integer"|"string"), or ("", "") for a literal segment.
std::pair<std::string, std::string> _classify_segment(const std::string& segment);
struct UrlAnalysis {
  ordered_json path_params = ordered_json::array();
  std::string cleaned_path;
  ordered_json query_params = ordered_json::array();
};
UrlAnalysis _analyze_url_for_params(const SplitUrl& parsed);
// Completes `discovered` from the service's OpenAPI document, when it has one.
void _try_openapi_spec(const std::string& base_url, const std::string& endpoint_path, const std::string& http_method,
                       ordered_json& discovered);
// The discovered endpoint record for {"url", "http_method"}.
ordered_json discover_api_endpoint(const ordered_json& body);

}  // namespace zembrota::nl_endpoints
