// The body of the agents' available-requests tool: which kinds of request
// the tools it was made over can serve for a topic, by their descriptions.
#pragma once

#include <string>

#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::ask_answerer {

// "Available requests related to '<topic>': " and the trimmed descriptions
// of the tools whose name, or else description, holds the topic (case
// ignored), joined by " | " in tool order; "No specific requests found
// related to the topic: <topic>" when none does. The topic is written as
// given.
std::string run_available_requests_tool_impl(const agent_tool::AgentTools& available_tools, const std::string& topic);

}  // namespace zembrota::ask_answerer
