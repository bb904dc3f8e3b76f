// Chain building: every required parameter of a tool is bound from the
// sentence's values (the literal binder, the only thing that marks a
// parameter as supplied by the sentence) or supplied by a provider, another
// pool tool whose declared output field scores best against the parameter's
// name; the provider is resolved the same way one level deeper. Depth first,
// no backtracking, cycles and depth guarded; the chain lists each provider
// before its consumer and the goal tool last.
#include <algorithm>
#include <map>
#include <numeric>

#include <fmt/format.h>

#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/candidate_scorers.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/parameter_binding.h"
#include "modules/nlp/nlp_agentic_logic/tool_chainer/tool_chainer.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::tool_chainer {
namespace {

namespace sqb = sro_query_builder;

// Lets a name such as "order_id" be scored as the words "order id"; parameter and field names both
// pass through here so that they compare alike.
std::string blanks_for_underscores(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

// The set is ordered, so the list is in name order. That fixes the order in which parameters are
// bound and providers looked up, and with it the order of the chain.
std::vector<std::string> required_list(const agent_tool::AgentTool& tool) {
  const std::set<std::string> names = agent_tool::_required_param_names(tool);
  return {names.begin(), names.end()};
}

// How many of `required` the sentence's values bind.
int bound_count(const ordered_json& attributes_values, const std::vector<std::string>& required) {
  const ordered_json bound = plan_runner::map_attributes_to_tool_parameters(attributes_values, required);
  int count = 0;
  // Keys the binder returns outside `required` do not count, so the result never exceeds the
  // number of required parameters.
  for (const auto& [key, _] : bound.items())
    if (std::find(required.begin(), required.end(), key) != required.end()) ++count;
  return count;
}

std::string value_text(const ordered_json& v) { return v.is_string() ? v.get<std::string>() : compat::py_str(v); }

}  // namespace

// Second chance when the scores alone pick no field: among providers with nearly equal scores, the
// one whose own required parameters the sentence fills best wins. `combined_scores` must run
// parallel to `field_candidates`, since one index serves both. Returns an index into them, or none
// when the tie stands.
std::optional<std::size_t> _break_provider_tie_by_bound_inputs(const std::vector<FieldCandidate>& field_candidates,
                                                               const std::vector<double>& combined_scores,
                                                               double min_confidence, double min_margin,
                                                               const ordered_json& attributes_values) {
  if (combined_scores.empty()) return std::nullopt;
  const double top = *std::max_element(combined_scores.begin(), combined_scores.end());
  if (top < min_confidence) return std::nullopt;
  std::vector<std::size_t> tied;
  // Tied means within the margin of the top score and not below the floor. With floor 0.5 and
  // margin 0.1, scores 0.80, 0.75 and 0.60 leave the first two: 0.60 clears the floor but lies
  // 0.20 below the top.
  for (std::size_t i = 0; i < combined_scores.size(); ++i)
    if (top - combined_scores[i] < min_margin && combined_scores[i] >= min_confidence) tied.push_back(i);
  // Best score first, so the first field met for a tool in the loop below is its best one. The
  // stable sort keeps equal scores in pool order, which makes the result repeatable.
  std::stable_sort(tied.begin(), tied.end(), [&](std::size_t a, std::size_t b) { return combined_scores[a] > combined_scores[b]; });
  // Each provider by its best tied field, in the order providers were met.
  std::vector<std::pair<std::string, std::size_t>> best_field_of_tool;
  for (std::size_t i : tied) {
    const std::string& name = field_candidates[i].first->name;
    const bool seen = std::any_of(best_field_of_tool.begin(), best_field_of_tool.end(), [&](const auto& e) { return e.first == name; });
    if (!seen) best_field_of_tool.push_back({name, i});
  }
  // Bound inputs are counted per tool, so they cannot decide between fields of one provider; such
  // a tie stays unresolved.
  if (best_field_of_tool.size() < 2) return std::nullopt;
  std::vector<std::pair<std::string, int>> ranked;
  std::map<std::string, std::size_t> index_of;
  for (const auto& [name, i] : best_field_of_tool) {
    ranked.push_back({name, bound_count(attributes_values, required_list(*field_candidates[i].first))});
    index_of[name] = i;
  }
  // After this descending sort, comparing the first two entries is enough to know whether the lead
  // is shared. Counts 2, 1, 1 give a winner; 2, 2, 0 give none.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (ranked[0].second == ranked[1].second) return std::nullopt;
  const std::size_t winner = index_of[ranked[0].first];
  // Limits only the log text, not the choice: with 7 providers and a limit of 5, five are listed,
  // followed by "and 2 more".
  const long long max_listed = data_substrate::pn_obtain_config()->getint("nlp", "tool_chainer_log_max_candidates", 5);
  std::string listing;
  for (std::size_t k = 0; k < ranked.size() && static_cast<long long>(k) < max_listed; ++k) {
    const std::size_t i = index_of[ranked[k].first];
    listing += fmt::format("{}{}: {} bound, field {} scored {:.2f}", k ? ", " : "", ranked[k].first, ranked[k].second,
                           field_candidates[i].second, combined_scores[i]);
  }
  if (static_cast<long long>(ranked.size()) > max_listed)
    listing += fmt::format(", and {} more", static_cast<long long>(ranked.size()) - max_listed);
  hostkit::pn_log(1,
                  fmt::format("🔗 Deterministic Tool-Chaining: {} providers tied on output-field score; '{}' wins by binding "
                              "the most inputs from the sentence ({}; provider confidence floor {:.2f}, margin floor {:.2f}).",
                              best_field_of_tool.size(), ranked[0].first, listing, min_confidence, min_margin),
                  "GREEN");
  return winner;
}

// Gathers every output field of the permitted tools, scores them against the parameter name, and
// falls back on the bound-input tie break when the score selection names no winner. None means
// that no field was available or that neither step could decide.
std::optional<FieldCandidate> _find_provider_for_param(const std::string& param_name, const agent_tool::AgentTool& consumer_tool,
                                                       const AgentTools& pool, const std::set<std::string>& exclude_names,
                                                       double min_confidence, double min_margin,
                                                       const ordered_json& attributes_values) {
  std::vector<FieldCandidate> field_candidates;
  std::vector<sqb::CandidateText> scoring_inputs;
  for (const auto& tool : pool) {
    // Leaves out the consumer and the tools in `exclude_names`. _build_chain passes the tools
    // still being resolved, so a provider cannot depend on one that is waiting for it.
    if (tool->name == consumer_tool.name || exclude_names.contains(tool->name)) continue;
    for (const auto& field : tool->output_fields) {
      // Both vectors grow together, one element per field, so a score's index leads back to its
      // tool and field.
      field_candidates.push_back({tool, field});
      scoring_inputs.push_back({blanks_for_underscores(field), ""});
    }
  }
  if (field_candidates.empty()) return std::nullopt;
  // A sole candidate is taken without scoring, so neither the confidence floor nor the margin
  // applies to it.
  if (field_candidates.size() == 1) return field_candidates.front();
  std::vector<double> scores;
  for (const auto& s : sqb::score_candidates_by_semantic_and_word_overlap(blanks_for_underscores(param_name), scoring_inputs))
    scores.push_back(s.combined_score);
  std::optional<std::size_t> best = sqb::select_best_candidate_by_combined_score(scores, min_confidence, min_margin).best_index;
  if (!best) best = _break_provider_tie_by_bound_inputs(field_candidates, scores, min_confidence, min_margin, attributes_values);
  if (!best) {
    std::vector<std::string> names;
    for (const auto& [tool, field] : field_candidates) names.push_back(tool->name + "." + field);
    _diagnose_rejection(fmt::format("Deterministic Tool-Chaining: {} candidate output field(s) for '{}' parameter '{}' but "
                                    "none cleared the gates",
                                    field_candidates.size(), consumer_tool.name, param_name),
                        names, scores, min_confidence, min_margin);
    return std::nullopt;
  }
  return field_candidates[*best];
}

// Resolves `tool` and, through recursion, its providers, adding to `out` as it goes. Nothing is
// undone on failure: after a false return `out` still holds the inputs, renames and tools added so
// far, so its contents are a complete chain only when the outermost call returns true.
bool _build_chain(const AgentToolPtr& tool, const AgentTools& pool, const std::set<std::string>& active_stack,
                  const ordered_json& attributes_values, int depth, const ChainLimits& limits, ChainBuild& out) {
  const auto in_chain = [&](const std::string& name) {
    return std::any_of(out.chain.begin(), out.chain.end(), [&](const AgentToolPtr& t) { return t->name == name; });
  };
  // A provider that two consumers share is placed once. This test comes before the depth check, so
  // a tool already in the chain can be reused at any depth.
  if (in_chain(tool->name)) return true;
  // `out.chain` holds finished tools only, so tools still being resolved have to be recognised
  // through the stack. A depth equal to the limit is still allowed: with a limit of 2, a tool at
  // depth 3 fails.
  if (active_stack.contains(tool->name) || depth > limits.max_depth) return false;
  // A copy for each call, so the stack holds only the path down to this tool; a provider resolved
  // for one parameter does not block its use for the next.
  std::set<std::string> stack = active_stack;
  stack.insert(tool->name);

  const std::vector<std::string> required = required_list(*tool);
  ordered_json literal = plan_runner::map_attributes_to_tool_parameters(attributes_values, required);
  // Keyed by parameter name alone, not by tool. Providers are resolved later, so a value one of
  // them binds under the same name replaces the consumer's.
  for (const auto& [key, value] : literal.items()) out.literal_inputs[key] = value;
  ordered_json bound_to_declared = ordered_json::object();
  for (const auto& [key, value] : literal.items())
    if (std::find(required.begin(), required.end(), key) != required.end()) bound_to_declared[key] = value;

  // A free-text search parameter takes the sentence's values that none of the
  // tool's own parameters took.
  const std::string& search_param = tool->pn_free_text_search_param;
  if (!search_param.empty() && !literal.contains(search_param)) {
    std::set<std::string> already_bound;
    // Compared as text because the sentence's values arrive as texts: a bound number 5 has to
    // match "5" to be kept out of the search.
    for (const auto& [key, value] : bound_to_declared.items()) already_bound.insert(value_text(value));
    ordered_json leftover = ordered_json::array();
    std::string joined;
    for (const auto& text : _sentence_attribute_value_texts(attributes_values)) {
      if (already_bound.contains(text)) continue;
      // The blank depends on `leftover` still being empty, so this line must come before the push.
      // If the values are "Berlin", "cheap" and "hotel" and "Berlin" is bound to a city parameter,
      // the search text becomes "cheap hotel".
      joined += (leftover.empty() ? "" : " ") + text;
      leftover.push_back(text);
    }
    if (!leftover.empty()) {
      // Also marks the parameter as supplied, so the provider loop below passes over it if it is
      // required. The tool's input gets the joined text, while the used inputs keep the list of
      // separate values.
      literal[search_param] = joined;
      out.literal_inputs[search_param] = joined;
      bound_to_declared[search_param] = leftover;
    }
  }
  for (const auto& [key, value] : bound_to_declared.items()) out.used_inputs[key] = value;

  for (const auto& param : required) {
    if (literal.contains(param)) continue;
    const auto found = _find_provider_for_param(param, *tool, pool, stack, limits.provider_confidence,
                                                limits.provider_margin, attributes_values);
    if (!found) {
      hostkit::pn_log(1,
                      "⚠️ Deterministic Tool-Chaining: no provider found for '" + tool->name + "' parameter '" + param +
                          "' -- aborting chain build.",
                      "YELLOW");
      return false;
    }
    const auto& [provider, field_name] = *found;
    // Recorded only when the names differ. If parameter "customer_id" is fed by output field "id",
    // the consumer's renames map "customer_id" to "id"; without an entry the field has the
    // parameter's own name.
    if (field_name != param) out.renames[tool->name][param] = field_name;
    // A provider that cannot be resolved fails the whole build; the next best field is not tried.
    if (!_build_chain(provider, pool, stack, attributes_values, depth + 1, limits, out)) return false;
  }
  // Reached only once every required parameter has a source. If A needs B and B needs C, the calls
  // finish in the order C, B, A, and so does the chain.
  out.chain.push_back(tool);
  return true;
}

}  // namespace zembrota::tool_chainer
