// The tool-list builder and the listing and refresh services around the
// registry.
#include <filesystem>

#include <fmt/format.h>

#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_builder.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_cache.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_calls.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::tool_scanner {
namespace {

bool enabled(const ordered_json& entry) { return entry.is_object() && entry.value("enabled", false) == true; }
bool orphaned(const ordered_json& entry) { return entry.is_object() && entry.value("status", "") == "orphaned"; }

std::optional<std::string> acting_role() {
  const auto user = acting_user();
  return user ? std::optional<std::string>(user->role) : std::nullopt;
}

std::optional<std::vector<std::string>> or_none(const std::vector<std::string>& prefixes) {
  if (prefixes.empty()) return std::nullopt;
  return prefixes;
}

// `save_unchanged` false: a merge that changes nothing but the time stamp
// leaves the file as it is.
ordered_json discovered_and_merged(const std::optional<std::vector<std::string>>& extra_module_prefixes,
                                   bool save_unchanged) {
  return load_and_merge_registry(discover_api_tools_metadata(extra_module_prefixes), {.save_unchanged = save_unchanged});
}

const ordered_json& tools_of(const ordered_json& registry) {
  static const ordered_json empty = ordered_json::object();
  auto it = registry.find("tools");
  return it != registry.end() && it->is_object() ? *it : empty;
}

}  // namespace

ToolList create_api_tools(const CreateApiToolsOptions& options) {
  // A change of the settings or of the own address rebuilds the tools: their
  // addresses and time-outs are fixed when they are built.
  const BuiltUnder inputs = current_build_inputs();
  if (!options.force_refresh)
    if (auto cached = cached_tools(inputs)) return *cached;  // the caller's own copy
  const std::uint64_t generation = cache_generation();
  std::vector<std::string> prefixes = options.extra_module_prefixes.value_or(std::vector<std::string>{});
  // The host's application modules, when it registered any.
  if (hostkit::is_package("app.modules") && std::find(prefixes.begin(), prefixes.end(), "app.modules") == prefixes.end())
    prefixes.push_back("app.modules");
  std::error_code error;
  hostkit::pn_log(0, "tool_scanner: create_api_tools() called, extra_prefixes=" + compat::py_repr(ordered_json(prefixes)) +
                         ", cwd=" + std::filesystem::current_path(error).string());
  // Built once per process: the file is written only when the discovery
  // brought something new into it.
  const ordered_json registry = discovered_and_merged(or_none(prefixes), false);
  const ordered_json& entries = tools_of(registry);
  ToolList built;
  std::size_t orphans = 0, disabled = 0;
  // The host's tools first: a capped list keeps the business tools.
  for (const std::string& key : offering_order(entries)) {
    const ordered_json& entry = entries.at(key);
    if (orphaned(entry)) ++orphans;
    if (!enabled(entry)) ++disabled;
    if (!is_offered_entry(entry)) continue;
    if (auto tool = _build_langchain_tool(key, entry)) built.push_back(std::move(tool));
  }
  hostkit::pn_log(0, fmt::format("tool_scanner: total={} enabled={} orphaned={} disabled={}", entries.size(), built.size(),
                                 orphans, disabled));
  hostkit::pn_log(0, fmt::format("tool_scanner: {} API tools enabled out of {} discovered", built.size(), entries.size()));
  store_tools(built, inputs, generation);
  return built;
}

ToolList tools_the_acting_user_may_use(const ToolList& tools) {
  std::shared_ptr<const ordered_json> registry;
  {
    std::lock_guard lock(_REGISTRY_LOCK());
    registry = load_registry_shared();
  }
  const ordered_json& entries = tools_of(*registry);
  const auto role = acting_role();
  ToolList allowed;
  for (const auto& tool : tools) {
    const auto entry = entries.find(tool->name);
    if (role_may_use(entry != entries.end() ? *entry : ordered_json(), role)) allowed.push_back(tool);
  }
  return allowed;
}

bool is_offered_entry(const ordered_json& entry) { return enabled(entry) && !orphaned(entry); }

bool role_may_use(const ordered_json& entry, const std::optional<std::string>& role) {
  const ordered_json roles = entry.is_object() ? entry.value("allowed_roles", ordered_json()) : ordered_json();
  return roles_allow(roles, role ? std::optional<ActingUser>(ActingUser{.role = *role}) : std::nullopt);
}

bool offered_to(const ordered_json& entry, const std::optional<std::string>& role) {
  return is_offered_entry(entry) && role_may_use(entry, role);
}

ordered_json get_enabled_tools_metadata(const std::optional<std::vector<std::string>>& extra_module_prefixes) {
  const ordered_json registry = discovered_and_merged(extra_module_prefixes, false);
  ordered_json listing = ordered_json::array();
  for (const auto& [key, entry] : tools_of(registry).items()) {
    if (!enabled(entry) || orphaned(entry)) continue;
    listing.push_back({{"name", key}, {"description", entry.value("description", "")}, {"source", "api-tool"}});
  }
  return listing;
}

ordered_json refresh_registry(const std::optional<std::vector<std::string>>& extra_module_prefixes) {
  // A refresh always saves, so that its "updated_at" says when it ran.
  ordered_json registry = discovered_and_merged(extra_module_prefixes, true);
  invalidate_api_tools_cache();
  return registry;
}

}  // namespace zembrota::tool_scanner
