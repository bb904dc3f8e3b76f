/*
 * Filters the agents' tools by a case-blind substring search for the topic and folds the matching
 * descriptions into one reply text.
 */
#include "modules/nlp/answering/ask_answerer/available_requests.h"

#include <set>

#include "modules/nlp/base/similarity_core/text.h"

namespace zembrota::ask_answerer {

std::string run_available_requests_tool_impl(const agent_tool::AgentTools& available_tools, const std::string& topic) {
  namespace text = similarity_core::text;
  // An empty topic is found in every string, so it matches every tool.
  const std::string wanted = text::lower(topic);
  std::string joined;
  bool any = false;
  std::set<const agent_tool::AgentTool*> listed;
  for (const auto& tool : available_tools) {
    // Identity is by pointer: two distinct tools with equal descriptions are both written.
    if (listed.contains(tool.get())) continue;
    if (text::lower(tool->name).find(wanted) == std::string::npos &&
        text::lower(tool->description).find(wanted) == std::string::npos)
      continue;
    listed.insert(tool.get());
    joined += (any ? " | " : "") + text::strip(tool->description);
    any = true;
  }
  if (!any) return "No specific requests found related to the topic: " + topic;
  return "Available requests related to '" + topic + "': " + joined;
}

}  // namespace zembrota::ask_answerer
