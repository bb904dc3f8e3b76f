// The similarity combiner: runs named scorers over the candidates of a term
// and keeps the acceptable matches, best first.
//  - cascade: scorers in the order given; the first whose scores pass the
//    acceptance test decides, later ones never run;
//  - product: every scorer runs and the scores multiply per candidate; the
//    acceptance test runs once, under the name "product".
// Acceptance: the best score must reach the floor of the name and be above 0,
// and lead the runner-up by at least the margin of the name (no margin test
// for a zero margin or a single candidate); then every candidate at or above
// the floor and above 0 is a match. Ties keep the candidates' order.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "modules/nlp/base/similarity_core/scorers.h"

namespace zembrota::similarity_core {

// Keyword arguments a scorer may take; each scorer reads its own.
struct ScorerOptions {
  std::optional<double> match_probability_threshold = std::nullopt;  // "word_by_word" (required there)
  std::function<std::string(const std::string&)> prepare = {};       // "semantic"
  std::optional<std::string> term_cache = std::nullopt;              // "semantic"
};

using ScorerFunction = std::function<Scores(std::string_view term, const std::vector<Candidate>& candidates,
                                            const ScorerOptions& options)>;

// "fuzzy", "word_by_word", "word_overlap", "word_subset", "semantic", in this order.
const std::vector<std::pair<std::string, ScorerFunction>>& SCORERS();

// A scorer name that SCORERS lacks (the message is the quoted name).
class UnknownScorer : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

struct Match {
  Candidate candidate;
  double score = 0.0;
  std::string scorer;  // the deciding scorer, or "product"
  friend bool operator==(const Match&, const Match&) = default;
};

struct SimilarityMatchOptions {
  std::vector<std::string> scorers = {"fuzzy"};
  std::string mode = "cascade";
  std::map<std::string, double> floors = {};
  std::map<std::string, double> margins = {};
  std::map<std::string, ScorerOptions> scorer_options = {};
};

// Matches of `term` among `candidates`, best first; empty when nothing clears
// the floor, the margin rejects the best, there are no candidates, or a
// scorer finds the embedding model unavailable (no match for that scorer).
// Throws compat::ValueError "Unknown matching mode: <mode>" for a mode other
// than "cascade" and "product" (when there are candidates), UnknownScorer for
// a name it reaches that SCORERS lacks; other scorer errors pass through.
std::vector<Match> pn_similarity_matches(std::string_view term, const std::vector<Candidate>& candidates,
                                         const SimilarityMatchOptions& options = {});

}  // namespace zembrota::similarity_core
