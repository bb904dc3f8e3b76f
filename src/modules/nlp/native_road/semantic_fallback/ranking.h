// Ranking and selection shared by the two semantic finders. A candidate is an
// opaque key with label texts; it scores by the cosine of its best label with
// the sentence term. Selection keeps the leading candidates that reach the
// threshold, up to the candidate limit, each with a 0-100 match probability.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hostkit/value.h"

namespace zembrota::semantic_fallback {

using Value = hostkit::Value;

struct OwnerLabels {
  Value key;                        // returned to the finder, never compared here
  std::vector<std::string> labels;  // label texts
};

struct RankedCandidate {
  Value key;
  double similarity = 0.0;
  friend bool operator==(const RankedCandidate&, const RankedCandidate&) = default;
};

// The leading elements of a result tuple, followed by its match probability.
struct SelectedMatch {
  std::vector<Value> leading;
  std::int64_t match_probability = 0;
  friend bool operator==(const SelectedMatch&, const SelectedMatch&) = default;
};

// Every candidate with a best similarity, highest first (stable). Empty when
// the term has no label text, the model is unavailable or no candidate has a
// label. The term is embedded first, even when there are no candidates.
std::vector<RankedCandidate> _rank_candidates(const Value& term, const std::vector<OwnerLabels>& owner_labels);

// Logs the top of the ranking, then keeps the leading entries at or above the
// threshold, at most the limit, stopping at the first one below it.
// `build_result` gives the leading elements of each result tuple.
std::vector<SelectedMatch> _select_matches(const Value& term, const std::vector<RankedCandidate>& ranked_candidates,
                                           const std::function<std::vector<Value>(const Value& key)>& build_result);

// round(similarity * 100), exact halves to the even neighbour.
std::int64_t match_probability_of(double similarity);

}  // namespace zembrota::semantic_fallback
