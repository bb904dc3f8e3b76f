// The tools worth proposing in a suggestion prompt: the tools of the API
// tools registry that the asking user's agent would be offered (the agents'
// own rule, tool_scanner::offered_to: enabled, not orphaned, allowed to the
// user's role) and that a typed sentence can supply (no file upload), the
// host's business tools before the system's own, then the administrator's own
// tools of config/nl_tools/nl_tools.csv.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/http.h"

namespace zembrota::ask_suggester {

struct ActionableToolItem {
  std::string name;
  std::string description;
  friend bool operator==(const ActionableToolItem&, const ActionableToolItem&) = default;
};

// Parameter types no chat sentence can supply: {"uploadfile"}.
const std::set<std::string>& _UNSUPPLIABLE_PARAM_TYPES();

// True when a "path" or "query" parameter of the registry entry has such a
// type (in any letter case). Throws std::invalid_argument for an entry whose
// parameters are not mappings.
bool _tool_requires_unsuppliable_input(const nlohmann::ordered_json& tool);

// The registry's tools offered to a user of `role` (none: nobody, who is
// offered the tools of every role alone; the host's, then the system's own,
// each in stored order) then the file's tools (in file order), cut to the
// first `limit` (none: all). A source that cannot be read is logged and
// gives what was read before the failure.
std::vector<ActionableToolItem> _load_actionable_tools(const std::optional<std::string>& role,
                                                       std::optional<std::size_t> limit = 40);

// The registry pass over a registry already read: appends the tools offered
// to `role` to `out`; throws when the registry or an entry is malformed (the
// items appended before stay).
void append_registry_tools(const nlohmann::ordered_json& registry, const std::optional<std::string>& role,
                           std::vector<ActionableToolItem>& out);

// The role whose tools a prompt lists for `user` (none for nobody).
std::optional<std::string> role_of(const hostkit::http::User* user);

// The prompt lines of the tools, "- <name>: <description>" each, or the single
// line "(no actionable tools registered)".
std::string tool_lines(const std::vector<ActionableToolItem>& tools);

}  // namespace zembrota::ask_suggester
