/*
 * Scores a term against candidates with scorers picked by name from a fixed table, then applies
 * one acceptance test to the scores. In cascade mode each scorer's result is tested at once and
 * the first one with matches ends the run. In product mode the scores are multiplied per candidate
 * and only the products are tested. Scores are tied to candidates by index throughout, so a scorer
 * must return them in candidate order.
 */
#include "modules/nlp/base/similarity_core/combiner.h"

#include <algorithm>
#include <numeric>

#include "modules/nlp/platform/compat.h"

namespace zembrota::similarity_core {
namespace {

// The threshold has no default here, so choosing this scorer without its option throws even if an
// earlier scorer worked.
Scores word_by_word(std::string_view term, const std::vector<Candidate>& candidates, const ScorerOptions& options) {
  if (!options.match_probability_threshold)
    throw compat::TypeError(
        "pn_word_by_word_text_scores() missing 1 required keyword-only argument: 'match_probability_threshold'");
  return pn_word_by_word_text_scores(term, candidates, *options.match_probability_threshold);
}

Scores semantic(std::string_view term, const std::vector<Candidate>& candidates, const ScorerOptions& options) {
  SemanticScoreOptions o{.prepare = options.prepare};
  // Without a given cache name, the default of the semantic scorer's own options stays in force.
  if (options.term_cache) o.term_cache = *options.term_cache;
  return pn_semantic_text_scores(term, candidates, o);
}

const ScorerFunction& scorer_named(const std::string& name) {
  for (const auto& [n, f] : SCORERS())
    if (n == name) return f;
  throw UnknownScorer(compat::py_repr_text(name));
}

// A name without an entry counts as 0.0, which means no floor or no margin.
double lookup(const std::map<std::string, double>& m, const std::string& name) {
  auto it = m.find(name);
  return it == m.end() ? 0.0 : it->second;
}

// The matches that the acceptance test of `name` lets through.
std::vector<Match> accepted(const std::vector<Candidate>& candidates, const Scores& scores, const std::string& name,
                            const SimilarityMatchOptions& options) {
  // Sorting indexes instead of scores keeps the link to the candidates. With scores 0.6, 0.9, 0.4,
  // floor 0.5 and margin 0.2, the order is 1, 0, 2; the lead of 0.3 suffices, and the candidates
  // scoring 0.9 and 0.6 are returned.
  std::vector<std::size_t> order(scores.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
  if (order.empty()) return {};
  const double best = scores[order[0]];
  const double floor = lookup(options.floors, name);
  if (best < floor || best <= 0) return {};
  const double margin = lookup(options.margins, name);
  // The margin can reject everything: 0.9 against 0.85 with a margin of 0.1 yields no match at
  // all, not just the best one.
  if (margin != 0 && order.size() >= 2 && best - scores[order[1]] < margin) return {};
  std::vector<Match> out;
  for (std::size_t i : order)
    if (scores[i] >= floor && scores[i] > 0) out.push_back({candidates[i], scores[i], name});
  return out;
}

}  // namespace

const std::vector<std::pair<std::string, ScorerFunction>>& SCORERS() {
  static const std::vector<std::pair<std::string, ScorerFunction>> table = {
      {"fuzzy", [](std::string_view t, const std::vector<Candidate>& c,
                   const ScorerOptions&) { return pn_fuzzy_text_scores(t, c); }},
      {"word_by_word", &word_by_word},
      {"word_overlap", [](std::string_view t, const std::vector<Candidate>& c,
                          const ScorerOptions&) { return pn_word_overlap_text_scores(t, c); }},
      {"word_subset", [](std::string_view t, const std::vector<Candidate>& c,
                         const ScorerOptions&) { return pn_word_subset_text_scores(t, c); }},
      {"semantic", &semantic},
  };
  return table;
}

std::vector<Match> pn_similarity_matches(std::string_view term, const std::vector<Candidate>& candidates,
                                         const SimilarityMatchOptions& options) {
  if (candidates.empty()) return {};
  const bool cascade = options.mode == "cascade";
  if (!cascade && options.mode != "product")
    throw compat::ValueError("Unknown matching mode: " + options.mode);
  static const ScorerOptions no_options;
  // An empty result means the embedding model was unavailable, which differs from a list of low
  // scores. The cascade goes on to the next scorer, while product mode gives up.
  auto run = [&](const std::string& name) -> std::optional<Scores> {
    const ScorerFunction& scorer = scorer_named(name);
    auto it = options.scorer_options.find(name);
    try {
      return scorer(term, candidates, it == options.scorer_options.end() ? no_options : it->second);
    } catch (const EmbeddingModelUnavailable&) {
      return std::nullopt;
    }
  };
  if (cascade) {
    for (const std::string& name : options.scorers) {
      std::optional<Scores> scores = run(name);
      if (!scores) continue;
      std::vector<Match> matches = accepted(candidates, *scores, name, options);
      if (!matches.empty()) return matches;
    }
    return {};
  }
  // Starting from 1.0 leaves the first scorer's values unchanged. Scores of 0.8 and 0.5 give 0.4,
  // so the floor for "product" has to be chosen for multiplied values.
  Scores combined(candidates.size(), 1.0);
  for (const std::string& name : options.scorers) {
    std::optional<Scores> scores = run(name);
    if (!scores) return {};
    for (std::size_t i = 0; i < combined.size() && i < scores->size(); ++i) combined[i] *= (*scores)[i];
  }
  return accepted(candidates, combined, "product", options);
}

}  // namespace zembrota::similarity_core
