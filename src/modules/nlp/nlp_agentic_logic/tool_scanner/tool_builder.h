// Inside tool_scanner: one agent tool from one registry entry.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_calls.h"

namespace zembrota::agent_tool {
struct AgentTool;
}

namespace zembrota::tool_scanner {

// The agent tool of a registry entry: named by the tool key, with the
// entry's description, a typed argument schema (none without parameters),
// its return-direct flag, output fields and routing attributes. It runs
// `executor_fn` when given, else the built-in function of an entry whose
// "executor" is "builtin", else one HTTP request per call. A call by a user
// whose role "allowed_roles" does not name (or "*") runs nothing and
// returns a "[TOOL_ERROR 403]" text. Throws std::invalid_argument for a
// malformed entry.
std::shared_ptr<const agent_tool::AgentTool> _build_langchain_tool(const std::string& tool_key, const ordered_json& meta,
                                                                   ToolFunction executor_fn = {});

// A parameter's name as offered to the agent: without leading "_" (kept when
// nothing would be left).
std::string _sanitize_param_name(const std::string& name);

}  // namespace zembrota::tool_scanner
