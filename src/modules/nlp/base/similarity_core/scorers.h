// The text scorers. Every scorer takes a term and a list of candidates and
// returns one score per candidate, in the candidates' order: 0 to 1 for the
// fuzzy and word scorers, -1 to 1 (a cosine) for the semantic one. A
// candidate is one text or a group of alternative texts (a name with its
// description or locale label, say) and scores by its best alternative. An
// empty candidate list gives an empty score list. No scorer keeps state
// between calls.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hostkit/value.h"

namespace zembrota::similarity_core {

using Value = hostkit::Value;

// One candidate: an absent value (read as the empty text), a single value, or
// a group of alternatives (a tuple or list elsewhere). A value that is not
// text counts by its printed form.
class Candidate {
 public:
  Candidate() = default;
  Candidate(const char* text) : single_(text) {}
  Candidate(std::string text) : single_(std::move(text)) {}
  Candidate(Value value) : single_(std::move(value)) {}
  static Candidate alternatives(std::vector<Value> texts) {
    Candidate c;
    c.group_ = std::move(texts);
    return c;
  }

  bool is_group() const { return group_.has_value(); }
  const Value& single() const { return single_; }
  const std::vector<Value>& group() const { return *group_; }

  friend bool operator==(const Candidate& a, const Candidate& b) {
    return a.group_ == b.group_ && (a.group_ || a.single_ == b.single_);
  }

 private:
  Value single_;
  std::optional<std::vector<Value>> group_;
};

using Scores = std::vector<double>;

// The sentence-embedding model cannot be used: it failed to load, or a failed
// load lies less than the back-off period back.
class EmbeddingModelUnavailable : public std::runtime_error {
 public:
  static constexpr const char* description =
      "The sentence-transformer model could not be loaded (or is backing off after a failed load).";
  using std::runtime_error::runtime_error;
};

// The alternative texts of one candidate, in its own order, untouched.
std::vector<std::string> _alternatives(const Candidate& candidate);
// For each candidate the highest score that `score_by_text` holds for one of
// its alternatives (a text missing from the map counts 0.0; no alternatives: 0.0).
Scores _best_per_candidate(const std::vector<Candidate>& candidates,
                           const std::unordered_map<std::string, double>& score_by_text);

// Character similarity: the 0-100 ratio of the default-processed term and
// text, divided by 100. The term is trimmed; a blank term scores all zeros.
Scores pn_fuzzy_text_scores(std::string_view term, const std::vector<Candidate>& candidates);

// The term matcher's word-by-word percentage of the term's words found in each
// text, divided by 100 (0, or at least the threshold / 100).
Scores pn_word_by_word_text_scores(std::string_view term, const std::vector<Candidate>& candidates,
                                   double match_probability_threshold);

// The 19 function words that word-overlap tokenising drops.
const std::vector<std::string>& _WORD_OVERLAP_STOPWORDS();
// Lower-cased words at white space, ASCII punctuation stripped from their
// ends, empty pieces and stop words dropped; repeats kept.
std::vector<std::string> tokenize_for_word_overlap(std::string_view text);
// Shared tokens (counted with repeats) of the term and each candidate's best
// text, divided by the best such count of the call (1 when it is 0).
Scores pn_word_overlap_text_scores(std::string_view term, const std::vector<Candidate>& candidates);

// Lower-cased words at white space and "_".
std::vector<std::string> _plain_words(std::string_view text);
// A text whose distinct words all occur among the term's words scores the
// share of the term's distinct words it covers; any other text 0.
Scores pn_word_subset_text_scores(std::string_view term, const std::vector<Candidate>& candidates);

struct SemanticScoreOptions {
  // Applied to the term and to every candidate text before embedding (and
  // again when looking a text's score up); none means identity.
  std::function<std::string(const std::string&)> prepare = {};
  // Cache of the term's embedding: "query" (free text) or "label".
  std::string term_cache = "query";
};

// Cosine of the term's embedding with each candidate text's (candidate texts
// go to the label cache). Throws EmbeddingModelUnavailable with "The
// sentence-transformer model is unavailable." when the model cannot be used
// and the term or a text is not cached.
Scores pn_semantic_text_scores(std::string_view term, const std::vector<Candidate>& candidates,
                               const SemanticScoreOptions& options = {});

}  // namespace zembrota::similarity_core
