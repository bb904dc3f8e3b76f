// Deterministic tool chaining: when no registered plan matches a "perform"
// sentence, a chain of the host's API tools is built on the spot, with no
// model call. The goal tool (the one whose output answers the sentence) is
// chosen by the similarity scorers among the API tools the asker may use
// within the chat's scope; each of its required parameters is bound from the
// sentence's values or supplied by a provider tool whose declared output field
// matches it, recursively; the chain becomes a plan of the registry's shape,
// is recorded as a candidate plan for review, and runs once through the plan
// walker. Nothing is guessed: a parameter without a value or a provider, a
// cycle, a chain too deep, or a confidence that cannot reach the threshold
// answers nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/deterministic_answer.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_graph.h"

namespace hostkit {
class Record;
}

namespace zembrota::tool_chainer {

using agent_tool::AgentToolPtr;
using agent_tool::AgentTools;
using nlohmann::ordered_json;

// ---- goal selection -----------------------------------------------------------

// The tools discovery built (they carry a module marker), in order.
AgentTools _candidate_pool(const AgentTools& agent_tools);

// The pool narrowed to the tools the asking user's role may call and, under a
// chat scope with modules, to the tools of those modules.
AgentTools pool_for_asker(const AgentTools& pool, const hostkit::Record* entity);

struct GoalSelection {
  AgentToolPtr tool;  // null: none cleared the gates
  double score = 0.0;
};
GoalSelection _select_goal_tool(const std::string& query_text, const AgentTools& pool, double min_confidence,
                                double min_margin);

// Every pool index but the route siblings of the best-scoring tool.
std::vector<std::size_t> _indices_without_route_siblings(const AgentTools& pool, const std::vector<double>& combined_scores);

// A purpose-built tool tied with generic CRUD tools of the same concept wins
// when no other purpose-built resource is tied; none otherwise.
std::optional<std::size_t> _break_goal_tie_by_preferring_purpose_built(const AgentTools& pool,
                                                                       const std::vector<std::size_t>& kept,
                                                                       const std::vector<double>& combined_scores,
                                                                       double min_confidence, double min_margin);

// One YELLOW line: why the best candidate did not pass (nothing for no candidates).
void _diagnose_rejection(const std::string& log_prefix, const std::vector<std::string>& names,
                         const std::vector<double>& combined_scores, double min_confidence, double min_margin);

// ---- chain building ---------------------------------------------------------------

// A provider's output field: (tool, field name).
using FieldCandidate = std::pair<AgentToolPtr, std::string>;

// Among near-equal providers, the one the sentence binds most inputs of; none
// when the top two bind equally many.
std::optional<std::size_t> _break_provider_tie_by_bound_inputs(const std::vector<FieldCandidate>& field_candidates,
                                                               const std::vector<double>& combined_scores,
                                                               double min_confidence, double min_margin,
                                                               const ordered_json& attributes_values);

std::optional<FieldCandidate> _find_provider_for_param(const std::string& param_name, const agent_tool::AgentTool& consumer_tool,
                                                       const AgentTools& pool, const std::set<std::string>& exclude_names,
                                                       double min_confidence, double min_margin,
                                                       const ordered_json& attributes_values = nullptr);

// What one build fills, at every level of the recursion.
struct ChainBuild {
  AgentTools chain;                                    // dependencies first, the goal tool last
  ordered_json literal_inputs = ordered_json::object();  // bound sentence values (the run's starting variables)
  ordered_json renames = ordered_json::object();         // consumer -> {parameter -> provider field}
  ordered_json used_inputs = ordered_json::object();     // parameter -> sentence value(s) that fed it
};

struct ChainLimits {
  int max_depth = 3;
  double provider_confidence = 0.0;
  double provider_margin = 0.03;
};

// True when every required parameter of `tool` and of every provider it
// entered was bound or supplied.
bool _build_chain(const AgentToolPtr& tool, const AgentTools& pool, const std::set<std::string>& active_stack,
                  const ordered_json& attributes_values, int depth, const ChainLimits& limits, ChainBuild& out);

// A straight plan of the chain, renames as explicit mappings on the edge into
// their consumer.
ordered_json _assemble_plan_dict(const AgentTools& chain, const ordered_json& renames);

// ---- input parameter match score -----------------------------------------------

std::vector<std::string> _sentence_attribute_value_texts(const ordered_json& attributes_values);
int _count_sentence_attribute_values(const ordered_json& attributes_values);
int _count_used_values(const ordered_json& used_inputs);
double compute_input_parameters_match_score(int provided_count, int used_count);

// ---- entry -----------------------------------------------------------------------

// Whether the last executed tool's newest output is empty ("", "null", [],
// {}, a JSON empty string); false for an empty plan.
bool _last_step_output_is_empty(const plan_runner::PlanWalkResult& executor_response, const ordered_json& plan_to_execute);

// The chain's answer (method "tool_chainer"), or none: no goal tool, no
// complete chain, a confidence below the threshold, a run that ended on an
// error, or no embedding model to choose with (logged). Reads the
// tool_chainer_* settings and deterministic_plan_max_transitions.
std::optional<plan_runner::DeterministicAnswer> answer_ask_using_tool_chainer(const std::string& user_query,
                                                                              const ordered_json& asked_action,
                                                                              const ordered_json& attributes_values,
                                                                              const AgentTools& agent_tools,
                                                                              const hostkit::Record* entity = nullptr);

}  // namespace zembrota::tool_chainer
