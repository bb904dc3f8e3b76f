/*
 * Scores a search term against a list of candidates in five ways: fuzzy ratio, word by word, word
 * overlap, word subset and embedding similarity. Each scorer returns one score per candidate, in
 * candidate order, so callers can match the two by index. A candidate is a single value or a group
 * of alternatives, and a group takes the score of its best alternative. The fuzzy and word-by-word
 * scorers first score distinct texts into a map, which _best_per_candidate then spreads back over
 * the candidates.
 */
#include "modules/nlp/nlp_chat_logic/similarity_core/scorers.h"

#include <algorithm>
#include <unordered_set>

#include "modules/nlp/nlp_chat_logic/similarity_core/embedding_service.h"
#include "modules/nlp/nlp_chat_logic/similarity_core/fuzzy.h"
#include "modules/nlp/nlp_chat_logic/similarity_core/term_matcher_binding.h"
#include "modules/nlp/nlp_chat_logic/similarity_core/text.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::similarity_core {
namespace {

std::string text_of(const Value& v) {
  if (v.is_null()) return {};
  if (v.is_text()) return v.as_text();
  return compat::py_str(v);
}

// Distinct alternative texts of all candidates, in first-seen order.
std::vector<std::string> distinct_alternatives(const std::vector<Candidate>& candidates,
                                               const std::function<std::string(const std::string&)>& prepare = {}) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const Candidate& c : candidates)
    for (std::string& t : _alternatives(c)) {
      std::string p = prepare ? prepare(t) : std::move(t);
      // The set takes a copy of p, so moving p into out afterwards is fine; a repeated text is
      // dropped here and gets scored just once.
      if (seen.insert(p).second) out.push_back(std::move(p));
    }
  return out;
}

// Covers the four ASCII punctuation ranges only. Bytes of 128 and above fail the test, so UTF-8
// accented letters at the edge of a word survive.
bool is_edge_punctuation(unsigned char c) {
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// Trims both ends but not the middle: "(e-mail)," becomes "e-mail", and a token of punctuation
// alone becomes empty. The result is a view into s, so s must outlive it.
std::string_view strip_punctuation(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && is_edge_punctuation(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && is_edge_punctuation(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool is_stopword(std::string_view token) {
  // Built on first use. The views point into the static vector of _WORD_OVERLAP_STOPWORDS, which
  // is never changed or destroyed before exit; a list returned by value would leave them dangling.
  static const std::unordered_set<std::string_view> set = [] {
    std::unordered_set<std::string_view> s;
    for (const std::string& w : _WORD_OVERLAP_STOPWORDS()) s.insert(w);
    return s;
  }();
  return set.count(token) != 0;
}

std::unordered_map<std::string, int> counts_of(const std::vector<std::string>& tokens) {
  std::unordered_map<std::string, int> counts;
  for (const std::string& t : tokens) ++counts[t];
  return counts;
}

std::unordered_set<std::string> distinct_words(std::string_view text) {
  std::vector<std::string> words = _plain_words(text);
  return {words.begin(), words.end()};
}

}  // namespace

// A single value yields exactly one text, empty for null, while an empty group yields no texts at
// all; the scorers must cope with both.
std::vector<std::string> _alternatives(const Candidate& candidate) {
  if (!candidate.is_group()) return {text_of(candidate.single())};
  std::vector<std::string> out;
  out.reserve(candidate.group().size());
  for (const Value& v : candidate.group()) out.push_back(text_of(v));
  return out;
}

Scores _best_per_candidate(const std::vector<Candidate>& candidates,
                           const std::unordered_map<std::string, double>& score_by_text) {
  Scores scores;
  scores.reserve(candidates.size());
  for (const Candidate& c : candidates) {
    std::vector<std::string> alternatives = _alternatives(c);
    double best = 0.0;
    bool any = false;
    for (const std::string& t : alternatives) {
      auto it = score_by_text.find(t);
      double s = it == score_by_text.end() ? 0.0 : it->second;
      // The first score replaces the initial 0.0 instead of being compared with it, so a candidate
      // whose scores are all negative keeps its highest negative one.
      best = any ? std::max(best, s) : s;
      any = true;
    }
    scores.push_back(any ? best : 0.0);
  }
  return scores;
}

Scores pn_fuzzy_text_scores(std::string_view term, const std::vector<Candidate>& candidates) {
  const std::string trimmed = text::strip(term);
  const std::vector<std::string> texts = distinct_alternatives(candidates);
  // Nothing to compare still yields a zero per candidate, keeping the result aligned with the
  // input.
  if (texts.empty() || trimmed.empty()) return Scores(candidates.size(), 0.0);
  std::unordered_map<std::string, double> score_by_text;
  for (const auto& m : fuzzy::extract(trimmed, texts, {.scorer = fuzzy::Scorer::Ratio, .limit = std::nullopt})) {
    // Brings the 0 to 100 ratio down to 0 to 1. A text that extract does not return is absent from
    // the map and later counts as 0.0.
    double s = m.score / 100.0;
    auto [it, inserted] = score_by_text.emplace(m.choice, s);
    if (!inserted) it->second = std::max(it->second, s);
  }
  return _best_per_candidate(candidates, score_by_text);
}

Scores pn_word_by_word_text_scores(std::string_view term, const std::vector<Candidate>& candidates,
                                   double match_probability_threshold) {
  const std::string words_to_find(term);
  std::unordered_map<std::string, double> score_by_text;
  for (const Candidate& c : candidates)
    for (const std::string& t : _alternatives(c))
      if (!score_by_text.count(t))
        score_by_text.emplace(t, pn_words_within_other_words_percentage(words_to_find, t, match_probability_threshold) /
                                     100.0);
  return _best_per_candidate(candidates, score_by_text);
}

const std::vector<std::string>& _WORD_OVERLAP_STOPWORDS() {
  // Entries must be lower case, because tokens are lowercased before they are looked up.
  static const std::vector<std::string> words = {"the", "a", "an", "for", "with", "on", "of", "to", "and", "or",
                                                 "by", "find", "get", "show", "perform", "following", "please",
                                                 "using", "agent"};
  return words;
}

std::vector<std::string> tokenize_for_word_overlap(std::string_view value) {
  std::vector<std::string> tokens;
  for (const std::string& piece : text::split(text::lower(value))) {
    // The token is a view into piece, so it is copied into the result before the loop moves on.
    // Stripping comes before the stopword test, so "the," is dropped as well.
    std::string_view token = strip_punctuation(piece);
    if (!token.empty() && !is_stopword(token)) tokens.emplace_back(token);
  }
  return tokens;
}

Scores pn_word_overlap_text_scores(std::string_view term, const std::vector<Candidate>& candidates) {
  const auto term_counts = counts_of(tokenize_for_word_overlap(term));
  std::vector<int> raw;
  raw.reserve(candidates.size());
  for (const Candidate& c : candidates) {
    int best = 0;
    for (const std::string& t : _alternatives(c)) {
      const auto text_counts = counts_of(tokenize_for_word_overlap(t));
      int overlap = 0;
      // Repeated words count as often as both sides have them: "blue blue car" against "blue car
      // car" gives min(2,1) + min(1,2) = 2.
      for (const auto& [token, n] : term_counts)
        if (auto it = text_counts.find(token); it != text_counts.end()) overlap += std::min(n, it->second);
      best = std::max(best, overlap);
    }
    raw.push_back(best);
  }
  int top = raw.empty() ? 0 : *std::max_element(raw.begin(), raw.end());
  // Scores are relative to the best candidate of this call: overlaps 4, 2, 0 become 1.0, 0.5, 0.0,
  // so they can't be compared between calls. When nothing overlaps, the divisor 1 avoids 0/0.
  const double divisor = top == 0 ? 1.0 : static_cast<double>(top);
  Scores scores;
  scores.reserve(raw.size());
  for (int r : raw) scores.push_back(static_cast<double>(r) / divisor);
  return scores;
}

// Splits names such as "Order_Date" into "order" and "date". Unlike tokenize_for_word_overlap, it
// keeps stopwords and edge punctuation.
std::vector<std::string> _plain_words(std::string_view value) {
  std::string lowered = text::lower(value);
  std::replace(lowered.begin(), lowered.end(), '_', ' ');
  return text::split(lowered);
}

// A text scores only if all its distinct words occur in the term, and then by the share of the
// term it covers: "order_amount" against "total order amount" gives 2/3, while "order_id" gives 0.
Scores pn_word_subset_text_scores(std::string_view term, const std::vector<Candidate>& candidates) {
  const auto term_words = distinct_words(term);
  Scores scores;
  scores.reserve(candidates.size());
  for (const Candidate& c : candidates) {
    double best = 0.0;
    for (const std::string& t : _alternatives(c)) {
      const auto words = distinct_words(t);
      // all_of is true for an empty set, so without this check two empty sides would divide 0 by
      // 0.
      if (term_words.empty() || words.empty()) continue;
      bool subset = std::all_of(words.begin(), words.end(), [&](const std::string& w) { return term_words.count(w); });
      if (subset)
        best = std::max(best, static_cast<double>(words.size()) / static_cast<double>(term_words.size()));
    }
    scores.push_back(best);
  }
  return scores;
}

Scores pn_semantic_text_scores(std::string_view term, const std::vector<Candidate>& candidates,
                               const SemanticScoreOptions& options) {
  const auto& prepare = options.prepare;
  auto prepared = [&](const std::string& t) { return prepare ? prepare(t) : t; };
  const std::vector<std::string> texts = distinct_alternatives(candidates, prepare);
  // Returns before any embedding is requested, so a call without texts can't throw
  // EmbeddingModelUnavailable.
  if (texts.empty()) return Scores(candidates.size(), 0.0);
  const auto term_matrix = pn_embed_texts({prepared(std::string(term))}, options.term_cache);
  const auto text_matrix = pn_embed_texts(texts, "label");
  if (!term_matrix || !text_matrix) throw EmbeddingModelUnavailable("The sentence-transformer model is unavailable.");
  std::unordered_map<std::string, double> score_by_text;
  const auto term_row = term_matrix->row(0);
  for (std::size_t i = 0; i < texts.size(); ++i)
    score_by_text.emplace(texts[i], encoder::dot(text_matrix->row(i), term_row));
  Scores scores;
  scores.reserve(candidates.size());
  for (const Candidate& c : candidates) {
    std::vector<std::string> alternatives = _alternatives(c);
    if (alternatives.empty()) {
      scores.push_back(0.0);
      continue;
    }
    // Lookups use the prepared text, the key under which scores were stored, so prepare must
    // return the same output for the same input or at() throws. Starting from the first
    // alternative rather than 0.0 preserves negative similarities.
    double best = score_by_text.at(prepared(alternatives.front()));
    for (std::size_t i = 1; i < alternatives.size(); ++i) best = std::max(best, score_by_text.at(prepared(alternatives[i])));
    scores.push_back(best);
  }
  return scores;
}

}  // namespace zembrota::similarity_core
