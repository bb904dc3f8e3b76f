// The plan builder's tools: the palette of tools a step may name (the
// user-defined tools of nl_tools.csv, then the enabled API tools), the tools
// a step's name denotes, the parameter mappings proposed between two steps
// and a tool's input and output names.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::nl_endpoints {

// ../config/nl_tools/nl_tools.csv and config/nl_tools/nl_tools.csv of the
// working directory, then the packaged one; the first that exists is read.
std::vector<std::string> _nl_tools_paths();

// {"data": [{"name", "description", "source"}], "total"}; refreshes the API
// tools registry.
nlohmann::ordered_json list_agent_toolset();

// The enabled API tools of these names, then a user-defined tool (one text
// argument, "tool_input") for each name not found among them.
agent_tool::AgentTools _find_plan_tools(const std::vector<std::string>& tool_names);

// {"data": [{"from_param", "to_param", "from_step"}] sorted by "to_param",
// "total"}; 400 without both tool names, 422 for members that are not text.
nlohmann::ordered_json auto_detect_param_mappings(const nlohmann::ordered_json& body);

// {"inputs", "outputs"}, both sorted; 400 without "tool_name".
nlohmann::ordered_json get_tool_params(const nlohmann::ordered_json& body);

}  // namespace zembrota::nl_endpoints
