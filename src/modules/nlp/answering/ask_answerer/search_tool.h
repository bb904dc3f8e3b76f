// The sample search tool of the clarification protocol: an agent tool that
// needs a query. No company search stands behind it, so it says so instead of
// reporting records it never found; an agent then asks for clarification or
// uses the database tools.
#pragma once

#include <string>

#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::ask_answerer {

// "Tool Error: A specific search query is required." for an empty query or
// one that is, lower-cased, "missing" or "unknown"; otherwise the text saying
// that search is unavailable, naming the query and filters.
std::string search_database(const std::string& query, const std::string& filters = "None");

// The agent tool `search_database` (arguments "query" and "filters").
const agent_tool::AgentToolPtr& search_database_tool();

}  // namespace zembrota::ask_answerer
