#include "modules/nlp/nlp_agentic_logic/plan_ledger/candidates.h"

#include <map>

#include "hostkit/log.h"

namespace zembrota::plan_ledger {
namespace {

using json = nlohmann::ordered_json;

// Paging, sorting and search controls: never an output a step hands on.
const std::set<std::string>& control_params() {
  static const std::set<std::string> names = {"start", "_start", "end",  "_end",     "limit",    "offset", "page",
                                              "page_size", "per_page", "sort", "order", "order_by", "search", "q"};
  return names;
}

std::string strip_blanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string normalized(std::string name) {
  for (char& c : name)
    if (c == '_') c = ' ';
  return strip_blanks(lower(std::move(name)));
}

bool all_digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The literal segments and placeholder names of a route tool's name
// ("GET__customers__customer_id" -> customers, customer_id).
std::set<std::string> path_params_from_tool_name(const std::string& name) {
  std::set<std::string> out;
  std::size_t at = name.find("__");
  while (at != std::string::npos) {
    const std::size_t start = at + 2;
    const std::size_t next = name.find("__", start);
    const std::string piece = lower(strip_blanks(name.substr(start, next == std::string::npos ? std::string::npos : next - start)));
    if (piece.size() >= 2 && !all_digits(piece)) out.insert(piece);
    at = next;
  }
  return out;
}

const agent_tool::AgentTool* tool_named(const agent_tool::AgentTools& tools, const std::string& name) {
  for (const auto& tool : tools)
    if (tool && tool->name == name) return tool.get();
  return nullptr;
}

}  // namespace

std::set<std::string> tool_param_names(const agent_tool::AgentTool& tool) {
  std::set<std::string> names;
  const nlohmann::ordered_json declared = agent_tool::declared_args(tool);
  // Only what the tool declares as its arguments: a run operation's own
  // parameters are no promise of what the tool takes as input.
  for (auto it = declared.begin(); it != declared.end(); ++it) names.insert(it.key());
  return names;
}

std::vector<json> compute_param_mappings(const std::string& from_tool_name, const std::string& to_tool_name,
                                         const std::string& from_step_id, const agent_tool::AgentTools& agent_tools) {
  const agent_tool::AgentTool* producer = tool_named(agent_tools, from_tool_name);
  const agent_tool::AgentTool* consumer = tool_named(agent_tools, to_tool_name);
  if (!producer || !consumer) return {};
  std::set<std::string> offered = tool_param_names(*producer);
  for (const auto& name : path_params_from_tool_name(from_tool_name)) offered.insert(name);
  for (const auto& name : path_params_from_tool_name(to_tool_name)) offered.insert(name);
  for (const auto& name : producer->output_fields) offered.insert(name);
  // Paging, sorting and search controls are never handed on from one step to
  // the next: the producer does not offer them (by their exact name, so a
  // "Limit" output stays), whatever the consumer takes. One name per
  // normalised form on each side (the first in name order).
  std::map<std::string, std::string> producer_index, consumer_index;
  for (const auto& name : offered)
    if (!control_params().contains(name)) producer_index.emplace(normalized(name), name);
  for (const auto& name : tool_param_names(*consumer)) consumer_index.emplace(normalized(name), name);
  std::vector<json> mappings;
  for (const auto& [form, from_param] : producer_index)
    if (const auto to = consumer_index.find(form); to != consumer_index.end())
      mappings.push_back({{"from_param", from_param}, {"to_param", to->second}, {"from_step", from_step_id}});
  return mappings;
}

std::optional<std::pair<std::string, json>> build_candidate_from_tool_calls(
    const std::vector<provider_catalog::ChatMessage>& messages, const agent_tool::AgentTools& agent_tools) {
  // The submit call is the run's answer, not a step: keyed by it, every run's
  // candidate would land on one plan and replace the one before.
  std::vector<std::string> sequence;
  for (const auto& message : messages)
    for (const auto& call : message.tool_calls)
      if (!call.name.empty() && call.name != agent_tool::kSubmitFinalAnswer) sequence.push_back(call.name);
  if (sequence.empty()) return std::nullopt;
  const std::string& last = sequence.back();
  std::string description = "Generated from a fully\u2011agentic run ending in " + last;
  if (const agent_tool::AgentTool* goal = tool_named(agent_tools, last); goal && !goal->description.empty())
    description = goal->description;
  json nodes = json::object();
  std::string previous;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const std::string& tool = sequence[i];
    const std::string id = "step_" + std::to_string(i + 1) + "_" + tool;
    nodes[id] = {{"id", id}, {"tool", tool}, {"purpose", "Execute " + tool},
                 {"transitions", {{"default", "__end__"}, {"paths", json::array()}}}};
    if (!previous.empty()) {
      json& transitions = nodes[previous]["transitions"];
      transitions["default"] = id;
      try {
        const std::vector<json> mappings =
            compute_param_mappings(nodes[previous]["tool"].get<std::string>(), tool, previous, agent_tools);
        if (!mappings.empty()) transitions["default_param_mappings"] = mappings;
      } catch (const std::exception&) {
        // The edge simply carries no mappings.
      }
    }
    previous = id;
  }
  return std::pair<std::string, json>{last, {{"description", description}, {"start_node", "step_1_" + sequence.front()},
                                             {"nodes", std::move(nodes)}}};
}

}  // namespace zembrota::plan_ledger
