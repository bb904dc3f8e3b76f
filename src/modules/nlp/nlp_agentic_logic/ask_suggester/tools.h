// The tools worth proposing in a suggestion prompt: the enabled tools of the
// API tools registry that a typed sentence can supply (no file upload), the
// host's business tools before the system's own, then the administrator's own
// tools of config/nl_tools/nl_tools.csv. Only this suggestion list is
// filtered: an agent still reaches every registered tool when a user asks for
// it.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// The registry's offered tools (the host's, then the system's own, each in
// stored order) then the file's tools (in file order), cut to the first
// `limit` (none: all). A source that cannot be read is logged and gives what
// was read before the failure.
std::vector<ActionableToolItem> _load_actionable_tools(std::optional<std::size_t> limit = 40);

// The registry pass over a registry already read: appends the offered tools to
// `out`; throws when the registry or an entry is malformed (the items appended
// before stay).
void append_registry_tools(const nlohmann::ordered_json& registry, std::vector<ActionableToolItem>& out);

// The prompt lines of the tools, "- <name>: <description>" each, or the single
// line "(no actionable tools registered)".
std::string tool_lines(const std::vector<ActionableToolItem>& tools);

}  // namespace zembrota::ask_suggester
