/*
 * Scores candidates against a query text and decides whether the best one is clear enough to
 * accept. The first function multiplies two scores per candidate, so a zero in either gives a zero
 * product; the second takes a plain list of scores and applies the floor and then the margin. They
 * share no state, and the caller passes the combined scores from one to the other.
 */
#include "modules/nlp/native_road/sro_query_builder/candidate_scorers.h"

#include <algorithm>

#include "modules/nlp/base/similarity_core/scorers.h"

namespace zembrota::sro_query_builder {

std::vector<CandidateScore> score_candidates_by_semantic_and_word_overlap(std::string_view query_text,
                                                                          const std::vector<CandidateText>& candidates) {
  std::vector<CandidateScore> out;
  if (candidates.empty()) return out;
  std::vector<similarity_core::Candidate> scorer_candidates;
  scorer_candidates.reserve(candidates.size());
  for (const auto& c : candidates)
    scorer_candidates.push_back(similarity_core::Candidate::alternatives({hostkit::Value(c.name), hostkit::Value(c.description)}));
  const auto semantic = similarity_core::pn_semantic_text_scores(query_text, scorer_candidates);
  const auto overlap = similarity_core::pn_word_overlap_text_scores(query_text, scorer_candidates);
  out.reserve(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) out.push_back({semantic[i], overlap[i], semantic[i] * overlap[i]});
  return out;
}

CandidateSelection select_best_candidate_by_combined_score(const std::vector<double>& combined_scores,
                                                           double minimum_confidence, double minimum_margin) {
  if (combined_scores.empty()) return {std::nullopt, 0.0};
  // max_element gives the first of equal maxima. A tie leads by 0, so any positive margin refuses
  // it.
  const auto best_it = std::max_element(combined_scores.begin(), combined_scores.end());
  const std::size_t best_index = static_cast<std::size_t>(best_it - combined_scores.begin());
  const double best = *best_it;
  // A score equal to the floor passes.
  if (best < minimum_confidence) return {std::nullopt, best};
  if (combined_scores.size() >= 2) {
    double runner_up = 0;
    // Lets the first other score replace the initial 0 even when negative: for 0.1 and -0.2 the
    // lead is 0.3, not 0.1.
    bool first = true;
    for (std::size_t i = 0; i < combined_scores.size(); ++i) {
      if (i == best_index) continue;
      if (first || combined_scores[i] > runner_up) runner_up = combined_scores[i];
      first = false;
    }
    if (best - runner_up < minimum_margin) return {std::nullopt, best};
  }
  return {best_index, best};
}

}  // namespace zembrota::sro_query_builder
