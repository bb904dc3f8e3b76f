// API tools as agent tools: the tool-list builder with its process-wide
// cache, the listing and refresh services around the registry, and what a
// tool's call needs (the service token, the request base URL).
//
// create_api_tools scans the routes, merges them into the registry file and
// builds one agent tool for every enabled entry that is not orphaned, once
// per process; every caller gets its own list of the same shared tools until
// invalidate_api_tools_cache drops them or the settings (pn_config.ini) or
// the application's own address change. A list built across a drop is handed
// to its caller but not kept.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/context.h"
#include "hostkit/http.h"

namespace zembrota::agent_tool {
struct AgentTool;
}

namespace zembrota::tool_scanner {

using nlohmann::ordered_json;
using ToolList = std::vector<std::shared_ptr<const agent_tool::AgentTool>>;

struct CreateApiToolsOptions {
  std::optional<std::vector<std::string>> extra_module_prefixes = std::nullopt;
  bool force_refresh = false;
};
// The agent tools of the enabled, non-orphaned registry entries, the host's
// before the system's own (offering_order), from the cache unless
// `force_refresh`. Throws what discovery, the registry merge (RegistryUnreadable
// for an unusable file) or a tool's construction throws; the cache then keeps
// what it held.
ToolList create_api_tools(const CreateApiToolsOptions& options = {});

// The tools of `tools` the request's user may use: those whose registry
// entry's "allowed_roles" hold "*" or the user's role ("*" alone without a
// user; an entry without the list counts as "*"). Throws RegistryUnreadable
// for a registry file that is not UTF-8.
ToolList tools_the_acting_user_may_use(const ToolList& tools);

// The one rule of which registry entries an agent is offered, shared by the
// agents' tool list and the suggestion prompts' list of tools:
// - an entry is offered at all when it is enabled (true) and not orphaned
//   (create_api_tools builds only those);
// - a user of `role` (none: nobody) may use it when its "allowed_roles" hold
//   "*" or that role (an entry without the list counts as "*").
bool is_offered_entry(const ordered_json& entry);
bool role_may_use(const ordered_json& entry, const std::optional<std::string>& role);
// Both: what an agent acting for a user of `role` is offered.
bool offered_to(const ordered_json& entry, const std::optional<std::string>& role);

// Drops the cached tools; the next create_api_tools builds them anew.
void invalidate_api_tools_cache();

// {"name", "description", "source": "api-tool"} of every enabled, non-orphaned
// registry tool, after a discovery and a merge (which rewrites the file).
ordered_json get_enabled_tools_metadata(const std::optional<std::vector<std::string>>& extra_module_prefixes = std::nullopt);

// Discovery, merge (saving the file), cache drop; the merged registry.
ordered_json refresh_registry(const std::optional<std::vector<std::string>>& extra_module_prefixes = std::nullopt);

// ---- what a tool's call needs ------------------------------------------------------

// The base URL of the request being handled, without trailing "/"; none
// outside a request.
hostkit::ContextVar<std::optional<std::string>>& _current_request_base_url();

// A new middleware on every call: it records each request's base URL (the
// scheme, the Host header's host and port) for the request's handling and
// the pulls of its streamed body, and puts the earlier value back after.
hostkit::http::Middleware create_base_url_middleware();

// A token for one call to the host's own API, signed with the host's bearer
// signing key (AUTH_SECRET, else a key of this process's own; HS256, five
// minutes): naming the user the agent acts for (the request user of the
// answering code), else the service identity; none when signing fails.
std::optional<std::string> _get_service_token();

// The time-out of one call of the entry's tool: its positive "timeout", else
// [nlp] api_tool_timeout_seconds (60.0).
double _tool_timeout_seconds(const ordered_json& meta);

// The field names of a description's "Output:" section.
std::vector<std::string> _parse_output_fields_from_description(const std::string& description);

}  // namespace zembrota::tool_scanner
