// Candidate plans from what fully agentic runs did: the ordered tool calls of
// a run become a linear plan in the registry's format, its edges carrying the
// parameter mappings inferred from the names of the two tools' parameters and
// outputs (no model involved).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::plan_ledger {

// The declared parameter names of a tool: the properties of its declared
// arguments (none for a tool that declares none, whatever its run operation
// takes).
std::set<std::string> tool_param_names(const agent_tool::AgentTool& tool);

// {"from_param", "to_param", "from_step"} for each name the producer offers
// (its parameters, its output fields, the path names of both tool names; not
// the paging, sorting or search controls "limit", "offset", "page", ... by
// their exact name) that the consumer declares, compared
// without regard to case, underscores or surrounding blanks. Empty when
// either tool is not in the list.
std::vector<nlohmann::ordered_json> compute_param_mappings(const std::string& from_tool_name,
                                                           const std::string& to_tool_name,
                                                           const std::string& from_step_id,
                                                           const agent_tool::AgentTools& agent_tools);

// (plan key, {"description", "start_node", "nodes"}) of the run's tool calls
// (submit_final_answer, the answer itself, left out), one node per call
// ("step_<n>_<tool>"), keyed by the last tool called; none when the run
// called no other tool.
std::optional<std::pair<std::string, nlohmann::ordered_json>> build_candidate_from_tool_calls(
    const std::vector<provider_catalog::ChatMessage>& messages, const agent_tool::AgentTools& agent_tools);

}  // namespace zembrota::plan_ledger
