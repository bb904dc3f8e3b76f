// The goal tool of a sentence: the pool's tools scored against its intent in
// one call, the best tool's route siblings left out of the margin test, a near
// tie with generic CRUD tools settled for the purpose-built tool, and every
// failed gate explained in one warning line.
#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "hostkit/log.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/native_road/sro_query_builder/candidate_scorers.h"
#include "modules/nlp/nlp_agentic_logic/tool_chainer/tool_chainer.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"

namespace zembrota::tool_chainer {
namespace {

namespace sqb = sro_query_builder;

// Turns "get-user_orders" into "get user orders", so the scorer sees separate words it can match
// with those of the sentence.
std::string name_as_text(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  std::replace(name.begin(), name.end(), '-', ' ');
  return name;
}

}  // namespace

// Null entries are dropped here along with unmarked tools, which is why the functions below
// dereference pool members without checking them.
AgentTools _candidate_pool(const AgentTools& agent_tools) {
  AgentTools pool;
  for (const auto& tool : agent_tools)
    if (tool && tool->pn_tool_module) pool.push_back(tool);
  return pool;
}

AgentTools pool_for_asker(const AgentTools& pool, const hostkit::Record* entity) {
  AgentTools allowed;
  try {
    allowed = tool_scanner::tools_the_acting_user_may_use(pool);
  } catch (const std::exception& e) {
    // Rights that cannot be read allow nothing.
    hostkit::pn_log(1, std::string("⚠️ Deterministic Tool-Chaining: the tools' rights could not be read: ") + e.what(),
                    "YELLOW");
    // An empty pool makes _select_goal_tool return no tool, so the entry ends without an answer.
    return {};
  }
  // Without an entity there is no chat scope to resolve, and the role check alone decides.
  if (!entity) return allowed;
  const scope_resolver::ChatScope scope = scope_resolver::resolve_chat_scope(*entity);
  // An unset module list means no narrowing; a list that is set but empty lets no tool through.
  if (!scope.modules) return allowed;
  AgentTools inside;
  for (const auto& tool : allowed)
    if (scope.modules->contains(scope_resolver::canonical_module_id(tool->pn_tool_module.value_or(""))))
      inside.push_back(tool);
  return inside;
}

// Siblings are variants of one route and would make the margin look too small. With A 0.80 and B
// 0.78 in one group and C 0.60 outside it, A and C are kept, so the margin becomes 0.20 instead of
// 0.02. The scores must run parallel to the pool; the returned numbers are pool indices.
std::vector<std::size_t> _indices_without_route_siblings(const AgentTools& pool, const std::vector<double>& combined_scores) {
  std::vector<std::size_t> kept;
  if (pool.empty()) return kept;
  // max_element returns the first of equal maxima, so among equal scores the tool earlier in the
  // pool counts as best.
  const std::size_t best =
      static_cast<std::size_t>(std::max_element(combined_scores.begin(), combined_scores.end()) - combined_scores.begin());
  const std::string& group = pool[best]->pn_tool_route_group;
  // An empty group means the best tool has no siblings, so nothing is dropped; without that test
  // all ungrouped tools would be taken for siblings of each other.
  for (std::size_t i = 0; i < pool.size(); ++i)
    if (group.empty() || i == best || pool[i]->pn_tool_route_group != group) kept.push_back(i);
  return kept;
}

// The winner may score below the top: with a margin of 0.10, a generic tool at 0.62 loses to a
// purpose-built one at 0.60. The result indexes the pool, not kept.
std::optional<std::size_t> _break_goal_tie_by_preferring_purpose_built(const AgentTools& pool,
                                                                       const std::vector<std::size_t>& kept,
                                                                       const std::vector<double>& combined_scores,
                                                                       double min_confidence, double min_margin) {
  if (kept.empty()) return std::nullopt;
  double top = combined_scores[kept.front()];
  for (std::size_t k : kept) top = std::max(top, combined_scores[k]);
  if (top < min_confidence) return std::nullopt;
  std::vector<std::size_t> tied, purpose_built;
  // Strictly less than the margin: a tool trailing by the full margin is clearly beaten and not
  // part of the tie.
  for (std::size_t k : kept)
    if (top - combined_scores[k] < min_margin) tied.push_back(k);
  for (std::size_t k : tied)
    if (!pool[k]->pn_tool_is_generic_crud) purpose_built.push_back(k);
  // The rule needs both kinds in the tie. With only generic or only purpose-built tools it has
  // nothing to prefer.
  if (purpose_built.empty() || purpose_built.size() == tied.size()) return std::nullopt;
  std::size_t winner = purpose_built.front();
  for (std::size_t k : purpose_built)
    if (combined_scores[k] > combined_scores[winner]) winner = k;
  const std::string& group = pool[winner]->pn_tool_route_group;
  // Another tied purpose-built tool is tolerated only as a route sibling of the winner. Any other
  // makes the choice ambiguous, and a winner without a group has no siblings to excuse.
  for (std::size_t k : purpose_built)
    if (k != winner && (group.empty() || pool[k]->pn_tool_route_group != group)) return std::nullopt;
  hostkit::pn_log(1,
                  fmt::format("🎯 Deterministic Tool-Chaining: '{}' ({:.2f}) tied with {} generic CRUD tool(s) within the "
                              "{:.2f} margin floor; the purpose-built tool wins.",
                              pool[winner]->name, combined_scores[winner], tied.size() - purpose_built.size(), min_margin),
                  "GREEN");
  return winner;
}

// Names and scores must be parallel. Pass the same lists and gates the selection used, or the
// reason given will not match the decision.
void _diagnose_rejection(const std::string& log_prefix, const std::vector<std::string>& names,
                         const std::vector<double>& combined_scores, double min_confidence, double min_margin) {
  if (combined_scores.empty()) return;
  std::vector<std::size_t> ranked(combined_scores.size());
  std::iota(ranked.begin(), ranked.end(), 0);
  // The stable sort keeps equal scores in their given order, so the named best and runner-up do
  // not vary between runs.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [&](std::size_t a, std::size_t b) { return combined_scores[a] > combined_scores[b]; });
  const std::size_t best = ranked[0];
  std::string reason;
  if (combined_scores[best] < min_confidence) {
    reason = fmt::format("confidence {:.2f} < floor {:.2f}", combined_scores[best], min_confidence);
  } else if (ranked.size() < 2) {
    // A single candidate above the floor has no runner-up, so there is no margin to quote.
    reason = "rejected";
  } else {
    const std::size_t runner_up = ranked[1];
    reason = fmt::format("margin {:.2f} < floor {:.2f} against runner-up '{}' ({:.2f})",
                         combined_scores[best] - combined_scores[runner_up], min_margin, names[runner_up],
                         combined_scores[runner_up]);
  }
  hostkit::pn_log(1, fmt::format("⚠️ {}. Best: '{}' ({:.2f}) -- {}.", log_prefix, names[best], combined_scores[best], reason),
                  "YELLOW");
}

// Scores every pool tool, drops the best one's route siblings, then applies the confidence and
// margin gates. The tie-break gets its turn only after those gates refuse, and the warning is
// written only when it settles nothing either.
GoalSelection _select_goal_tool(const std::string& query_text, const AgentTools& pool, double min_confidence,
                                double min_margin) {
  if (pool.empty()) return {};
  std::vector<sqb::CandidateText> candidates;
  for (const auto& tool : pool) candidates.push_back({name_as_text(tool->name), tool->description});
  std::vector<double> scores;
  // One score per candidate in pool order is relied on here, since the indices below address both
  // lists.
  for (const auto& s : sqb::score_candidates_by_semantic_and_word_overlap(query_text, candidates))
    scores.push_back(s.combined_score);
  const std::vector<std::size_t> kept = _indices_without_route_siblings(pool, scores);
  std::vector<double> kept_scores;
  std::vector<std::string> kept_names;
  for (std::size_t k : kept) {
    kept_scores.push_back(scores[k]);
    kept_names.push_back(pool[k]->name);
  }
  const auto selection = sqb::select_best_candidate_by_combined_score(kept_scores, min_confidence, min_margin);
  if (selection.best_index) {
    // best_index counts within kept_scores, so it must go through kept to reach the pool. With
    // kept {0, 2}, index 1 means pool[2], not pool[1].
    const std::size_t goal = kept[*selection.best_index];
    hostkit::pn_log(1,
                    fmt::format("🎯 Deterministic Tool-Chaining: goal tool '{}' (combined score {:.2f}).", pool[goal]->name,
                                selection.best_score),
                    "GREEN");
    return {pool[goal], selection.best_score};
  }
  if (const auto winner = _break_goal_tie_by_preferring_purpose_built(pool, kept, scores, min_confidence, min_margin))
    return {pool[*winner], scores[*winner]};
  _diagnose_rejection("Deterministic Tool-Chaining: no goal tool cleared the gates for '" + query_text + "'", kept_names,
                      kept_scores, min_confidence, min_margin);
  // The tool is null but the score is passed along, so callers must test the tool, not the score.
  return {nullptr, selection.best_score};
}

}  // namespace zembrota::tool_chainer
