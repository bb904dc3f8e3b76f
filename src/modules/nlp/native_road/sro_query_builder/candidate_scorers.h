// Candidate scorers shared by the tool and plan selectors: every candidate
// (a name and a description) scored by meaning and by shared words, the two
// multiplied; and the acceptance of the best candidate by a confidence floor
// and a margin over the runner-up, both calibrated by the caller.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zembrota::sro_query_builder {

struct CandidateText {
  std::string name;         // separators already replaced by blanks
  std::string description;  // the empty text when there is none
};

struct CandidateScore {
  double semantic_score = 0;      // best cosine of the query with the name or the description
  double word_overlap_score = 0;  // shared words, relative to the best candidate of the call
  double combined_score = 0;      // their product
  friend bool operator==(const CandidateScore&, const CandidateScore&) = default;
};

// One triple per candidate, in order; the empty list (and no model load) for
// no candidates. Throws similarity_core::EmbeddingModelUnavailable when no
// embedding model can be used; the word-overlap scorer is then not asked.
std::vector<CandidateScore> score_candidates_by_semantic_and_word_overlap(std::string_view query_text,
                                                                          const std::vector<CandidateText>& candidates);

struct CandidateSelection {
  std::optional<std::size_t> best_index;  // none when a gate refused the best
  double best_score = 0.0;
  friend bool operator==(const CandidateSelection&, const CandidateSelection&) = default;
};

// The lowest index of the highest score, when that score reaches the floor and
// leads every other score by at least the margin (no margin test for a single
// score). The best score is returned in every case; (none, 0.0) for no scores.
CandidateSelection select_best_candidate_by_combined_score(const std::vector<double>& combined_scores,
                                                           double minimum_confidence, double minimum_margin);

}  // namespace zembrota::sro_query_builder
