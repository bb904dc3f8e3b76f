/*
 * Picks one registered plan for a text in two stages. If the setting allows it, all plans are
 * scored together by meaning and word overlap, and an accepted winner is returned at once. A
 * rejection or an exception there is logged and control passes to a fuzzy comparison with the plan
 * names, whose own floor decides between a match and an empty result.
 */
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_matching.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/candidate_scorers.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_record.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::plan_runner {
namespace {

namespace sqb = sro_query_builder;
using nlohmann::ordered_json;

// Gives the scorer separate words to compare: "send_mail" becomes "send mail". The stored name is
// left as it is, since the argument is a copy.
std::string blanks_for_underscores(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

// Throws for a plan that is not a mapping; in the semantic stage that one plan sends the whole
// match to the lexical stage.
std::string description_of(const ordered_json& plan) { return PlanView(plan).description(); }

// The semantic path: the accepted plan, or none (its verdict logged).
std::optional<PlanMatch> semantic_match(const std::string& query_text, const ordered_json& plan_registry,
                                        const PlanMatchThresholds& t) {
  // Filled in step with the candidates, so one index serves both lists and leads from a score back
  // to the registry key.
  std::vector<std::string> names;
  std::vector<sqb::CandidateText> candidates;
  for (const auto& [name, plan] : plan_registry.items()) {
    names.push_back(name);
    candidates.push_back({blanks_for_underscores(name), description_of(plan)});
  }
  std::vector<double> combined;
  for (const auto& score : sqb::score_candidates_by_semantic_and_word_overlap(query_text, candidates))
    combined.push_back(score.combined_score);
  const auto selection = sqb::select_best_candidate_by_combined_score(combined, t.minimum_semantic_score, t.minimum_margin);
  if (selection.best_index) {
    const std::string& name = names.at(*selection.best_index);
    hostkit::pn_log(1, fmt::format("🎯 Deterministic Plan: Matched '{}' (Combined score: {:.2f})", name, selection.best_score),
                    "GREEN");
    return PlanMatch{name, selection.best_score};
  }
  // A rejection carries no index, so the highest score is looked up again just to name the plan in
  // the log; the first one wins a tie, and without scores the name stays empty.
  const auto best = std::max_element(combined.begin(), combined.end());
  const std::string judged = best == combined.end() ? "" : names.at(static_cast<std::size_t>(best - combined.begin()));
  hostkit::pn_log(1,
                  fmt::format("⚠️ Deterministic Plan: Rejected (confidence or margin too low). Best: '{}' ({:.2f})", judged,
                              selection.best_score),
                  "YELLOW");
  return std::nullopt;
}

}  // namespace

PlanMatch match_query_against_plan_names_and_descriptions(const std::string& query_text, const ordered_json& plan_registry,
                                                          const PlanMatchThresholds& thresholds) {
  if (!plan_registry.is_object() || plan_registry.empty() || similarity_core::text::strip(query_text).empty()) return {};
  // Read outside the try block, so that a missing setting reaches the caller and is not taken for
  // a failure of the semantic stage.
  const bool semantic = data_substrate::pn_obtain_config()->getboolean("nlp", "enable_nlp_using_external_libraries");
  if (semantic) {
    try {
      if (auto match = semantic_match(query_text, plan_registry, thresholds)) return *match;
    } catch (const std::exception& e) {
      hostkit::pn_log(1, std::string("⚠️ Deterministic Plan Error: ") + e.what(), "ORANGE");
    }
  }
  // The names go in unaltered, underscores included, because the matched text is itself returned
  // as the registry key.
  std::vector<std::string> names;
  for (const auto& [name, plan] : plan_registry.items()) names.push_back(name);
  const auto lexical = sqb::best_text_match(query_text, names, thresholds.minimum_lexical_score);
  // A claimed match without a usable name counts as none, so callers never receive an empty plan
  // name.
  if (!lexical.match_found || !lexical.best_match_text || lexical.best_match_text->empty()) return {};
  hostkit::pn_log(1, fmt::format("🔎 Lexical Router: Fallback matched '{}' (Score: {})", *lexical.best_match_text,
                                 lexical.match_probability),
                  "BLUE");
  return {*lexical.best_match_text, static_cast<double>(lexical.match_probability)};
}

}  // namespace zembrota::plan_runner
