/*
 * Ranks owners by how close the embeddings of their labels come to that of a term, then turns the
 * best ones into matches with a percentage. _rank_candidates yields at most one entry per owner in
 * descending order, and _select_matches relies on that order to stop at the first candidate under
 * the threshold. When the term or the labels have no embedding, the ranking is empty and so is the
 * selection.
 */
#include "modules/nlp/native_road/semantic_fallback/ranking.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "hostkit/log.h"
#include "modules/nlp/native_road/semantic_fallback/settings.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::semantic_fallback {
namespace {

std::string term_text(const Value& term) { return term.is_text() ? term.as_text() : compat::py_str(term); }

// [(key, similarity to 3 decimals), ...] as a Python list of tuples prints.
std::string ranking_text(const std::vector<RankedCandidate>& ranked, std::size_t limit) {
  std::string out = "[";
  for (std::size_t i = 0; i < ranked.size() && i < limit; ++i) {
    if (i) out += ", ";
    out += "(" + compat::py_repr(ranked[i].key) + ", " +
           compat::float_repr(compat::round_half_even(ranked[i].similarity, 3)) + ")";
  }
  return out + "]";
}

}  // namespace

std::int64_t match_probability_of(double similarity) {
  // nearbyint follows the current rounding mode, by default ties to even: 0.125 gives 12 and 0.375
  // gives 38.
  return static_cast<std::int64_t>(std::nearbyint(similarity * 100));
}

std::vector<RankedCandidate> _rank_candidates(const Value& term, const std::vector<OwnerLabels>& owner_labels) {
  const std::optional<std::vector<float>> term_vector = _embed_query_term(term);
  if (!term_vector || owner_labels.empty()) return {};
  std::vector<std::string> flat_texts;
  // Runs parallel to flat_texts: entry i is the position of the owner of label i, and thus of row
  // i in the matrix.
  std::vector<std::size_t> flat_owner_positions;
  for (std::size_t p = 0; p < owner_labels.size(); ++p)
    for (const std::string& label : owner_labels[p].labels) {
      flat_texts.push_back(label);
      flat_owner_positions.push_back(p);
    }
  const std::optional<EmbeddingMatrix> label_matrix = _embed_labels(flat_texts);
  if (!label_matrix || flat_texts.empty()) return {};
  // Best similarity per owner position; the map's order is the owners' order.
  std::map<std::size_t, double> best_by_owner;
  for (std::size_t i = 0; i < flat_texts.size(); ++i) {
    const double s = encoder::dot(label_matrix->row(i), *term_vector);
    auto it = best_by_owner.find(flat_owner_positions[i]);
    const double current = it == best_by_owner.end() ? -1.0 : it->second;
    // An owner counts by its best label alone: scores of 0.4 and 0.7 leave 0.7. An owner without
    // labels gets no entry.
    if (s > current) best_by_owner[flat_owner_positions[i]] = s;
  }
  std::vector<RankedCandidate> ranked;
  ranked.reserve(best_by_owner.size());
  for (const auto& [p, s] : best_by_owner) ranked.push_back({owner_labels[p].key, s});
  // The sort is stable, so owners with equal similarity stay in the order of owner_labels.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const RankedCandidate& a, const RankedCandidate& b) { return a.similarity > b.similarity; });
  return ranked;
}

std::vector<SelectedMatch> _select_matches(const Value& term, const std::vector<RankedCandidate>& ranked_candidates,
                                           const std::function<std::vector<Value>(const Value& key)>& build_result) {
  const double threshold = get_semantic_match_threshold();
  const auto limit = static_cast<std::size_t>(get_semantic_match_max_candidates());
  hostkit::pn_log(2, {"Semantic match top candidates for:", term_text(term), ranking_text(ranked_candidates, limit),
                      "threshold:", compat::float_repr(threshold)});
  std::vector<SelectedMatch> out;
  for (std::size_t i = 0; i < ranked_candidates.size() && i < limit; ++i) {
    const RankedCandidate& c = ranked_candidates[i];
    // The unrounded similarity decides: at a threshold of 0.8, 0.796 is refused although it would
    // round to 80, while 0.8 itself passes. build_result runs only for accepted candidates.
    if (c.similarity < threshold) break;
    out.push_back({build_result(c.key), match_probability_of(c.similarity)});
  }
  return out;
}

}  // namespace zembrota::semantic_fallback
