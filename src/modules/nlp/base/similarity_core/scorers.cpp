/*
 * Rates candidates against one term by five separate measures: character ratio, word-by-word
 * matching, word overlap, word subset and embedding cosine. Each reduces a candidate's
 * alternatives to their highest score. The word-by-word and semantic scorers first score each
 * distinct text once into a map and then look the alternatives up in it, while the other three
 * score texts where they stand. Word overlap and word subset read ASCII texts through a reused
 * per-thread buffer and other texts through the text:: functions; both routes must cut the same
 * words, or a score would depend on a single accented letter.
 */
#include "modules/nlp/base/similarity_core/scorers.h"

#include <algorithm>
#include <unordered_set>

#include "modules/nlp/base/similarity_core/embedding_service.h"
#include "modules/nlp/base/similarity_core/fuzzy.h"
#include "modules/nlp/base/similarity_core/term_matcher_binding.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::similarity_core {
namespace {

std::string text_of(const Value& v) {
  // An absent value still yields one (empty) text to score, unlike an empty group, which yields
  // none.
  if (v.is_null()) return {};
  if (v.is_text()) return v.as_text();
  return compat::py_str(v);
}

// Calls `f` with each alternative text of a candidate, without copying texts.
template <class F>
void for_each_alternative(const Candidate& c, F&& f) {
  // For a value that is not text the view points into a temporary string that dies when `f`
  // returns, so `f` must not keep it.
  auto visit = [&](const Value& v) {
    if (v.is_text())
      f(std::string_view(v.as_text()));
    else
      f(std::string_view(text_of(v)));
  };
  if (!c.is_group()) {
    visit(c.single());
    return;
  }
  for (const Value& v : c.group()) visit(v);
}

// Distinct alternative texts of all candidates, in first-seen order.
std::vector<std::string> distinct_alternatives(const std::vector<Candidate>& candidates,
                                               const std::function<std::string(const std::string&)>& prepare = {}) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const Candidate& c : candidates)
    for (std::string& t : _alternatives(c)) {
      // Repeats are judged after `prepare`: if it lower-cases, "Order" and "order" become one
      // entry. Moving `t` is allowed because _alternatives() returned fresh strings.
      std::string p = prepare ? prepare(t) : std::move(t);
      if (seen.insert(p).second) out.push_back(std::move(p));
    }
  return out;
}

// Takes an unsigned char so that bytes from 0x80 up fall outside the four ASCII ranges and a
// multi-byte UTF-8 character is never cut. "_" (95) is included.
bool is_edge_punctuation(unsigned char c) {
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// Returns a view into `s`, which must outlive it. Only the ends are trimmed: "(order-no.)" gives
// "order-no", and a piece of nothing but punctuation gives an empty view.
std::string_view strip_punctuation(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && is_edge_punctuation(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && is_edge_punctuation(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool is_stopword(std::string_view token) {
  // The views point into the function-local static vector of _WORD_OVERLAP_STOPWORDS(), which is
  // never changed. Tokens must arrive lower-cased and stripped, as the comparison is exact.
  static const std::unordered_set<std::string_view> set = [] {
    std::unordered_set<std::string_view> s;
    for (const std::string& w : _WORD_OVERLAP_STOPWORDS()) s.insert(w);
    return s;
  }();
  return set.count(token) != 0;
}

}  // namespace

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
      // The first score replaces the initial 0.0 instead of competing with it, so negative scores
      // survive: -0.4 and -0.1 give -0.1, not 0.
      best = any ? std::max(best, s) : s;
      any = true;
    }
    scores.push_back(any ? best : 0.0);
  }
  return scores;
}

// The ratio of the default-processed term and text, as the classic extract
// with the ratio scorer gives it. Texts are scored where they stand: for names
// of a few characters a ratio costs less than a lookup of an earlier score.
Scores pn_fuzzy_text_scores(std::string_view term, const std::vector<Candidate>& candidates) {
  const std::string trimmed = text::strip(term);
  // Without a single text, or with a blank term, the zeros are returned before any text is
  // processed.
  const bool any_text = std::any_of(candidates.begin(), candidates.end(),
                                    [](const Candidate& c) { return !c.is_group() || !c.group().empty(); });
  if (!any_text || trimmed.empty()) return Scores(candidates.size(), 0.0);
  const std::string query = fuzzy::default_processor(trimmed);
  Scores scores;
  scores.reserve(candidates.size());
  for (const Candidate& c : candidates) {
    double best = 0.0;
    for_each_alternative(c, [&](std::string_view t) {
      best = std::max(best, fuzzy::ratio(query, fuzzy::default_processor(t)) / 100.0);
    });
    scores.push_back(best);
  }
  return scores;
}

// Hands each distinct text to the bound term matcher once, however many candidates share it. With
// at least one text to score, this throws TermMatcherNotBound if the matcher has not been bound;
// with none, the matcher is not called.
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
  static const std::vector<std::string> words = {"the", "a", "an", "for", "with", "on", "of", "to", "and", "or",
                                                 "by", "find", "get", "show", "perform", "following", "please",
                                                 "using", "agent"};
  return words;
}

std::vector<std::string> tokenize_for_word_overlap(std::string_view value) {
  std::vector<std::string> tokens;
  for (const std::string& piece : text::split(text::lower(value))) {
    // Stripping comes before the stop-word test, so "The," is reduced to "the" and dropped. The
    // token is a view into `piece` and is therefore copied into the result.
    std::string_view token = strip_punctuation(piece);
    if (!token.empty() && !is_stopword(token)) tokens.emplace_back(token);
  }
  return tokens;
}

namespace {

// The term's distinct tokens with their counts, in first-seen order.
std::vector<std::pair<std::string, int>> token_counts(std::string_view value) {
  // "open orders, open invoices" gives open 2, orders 1, invoices 1. The linear search keeps
  // first-seen order.
  std::vector<std::pair<std::string, int>> counts;
  for (std::string& t : tokenize_for_word_overlap(value)) {
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == t; });
    if (it == counts.end())
      counts.emplace_back(std::move(t), 1);
    else
      ++it->second;
  }
  return counts;
}

bool is_ascii(std::string_view v) {
  return std::all_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The ASCII white space of Python's str.split, including 0x1C to 0x1F, which C's isspace leaves
// out. It has to agree with text::split, which cuts the non-ASCII texts.
bool is_ascii_space(char c) { return c == ' ' || (c >= 9 && c <= 13) || (c >= 0x1C && c <= 0x1F); }

// Splits an ASCII text, lower-cased into `buffer`, at white space (and at
// "_" when asked); calls `f` with each piece.
template <class F>
void ascii_pieces(std::string_view value, bool underscore_splits, std::string& buffer, F&& f) {
  // Reuses the buffer's capacity. The pieces are views into it, so `f` must neither keep them nor
  // change the buffer.
  buffer.assign(value);
  for (char& c : buffer)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  std::size_t i = 0;
  while (i < buffer.size()) {
    auto sep = [&](char c) { return is_ascii_space(c) || (underscore_splits && c == '_'); };
    while (i < buffer.size() && sep(buffer[i])) ++i;
    const std::size_t start = i;
    while (i < buffer.size() && !sep(buffer[i])) ++i;
    // Trailing separators leave `i` equal to `start`, so no empty piece is passed on.
    if (i > start) f(std::string_view(buffer).substr(start, i - start));
  }
}

// Sums, over the term's tokens, the smaller of the two counts: a term with open 2 and orders 1
// against "open open open orders" gives min(2, 3) + min(1, 1) = 3. Repeating a word in the text
// therefore gains nothing beyond the term's own count.
int multiset_overlap(const std::vector<std::pair<std::string, int>>& term_counts, std::string_view text_value) {
  if (term_counts.empty()) return 0;
  // One counter per distinct term token, held on the stack. A term with more than 64 takes the
  // tokenising branch below, which returns on its own and leaves these counters unused.
  int seen[64] = {};
  const std::size_t n_terms = std::min<std::size_t>(term_counts.size(), 64);
  auto count_token = [&](std::string_view token) {
    for (std::size_t k = 0; k < n_terms; ++k)
      if (term_counts[k].first == token) {
        ++seen[k];
        return;
      }
  };
  if (is_ascii(text_value) && term_counts.size() <= 64) {
    thread_local std::string buffer;
    ascii_pieces(text_value, false, buffer, [&](std::string_view piece) {
      std::string_view token = strip_punctuation(piece);
      if (!token.empty() && !is_stopword(token)) count_token(token);
    });
  } else {
    const std::vector<std::string> tokens = tokenize_for_word_overlap(text_value);
    int overlap = 0;
    for (const auto& [token, n] : term_counts)
      overlap += std::min(n, static_cast<int>(std::count(tokens.begin(), tokens.end(), token)));
    return overlap;
  }
  int overlap = 0;
  for (std::size_t k = 0; k < n_terms; ++k) overlap += std::min(term_counts[k].second, seen[k]);
  return overlap;
}

// Distinct words of _plain_words, sorted.
std::vector<std::string> sorted_plain_words(std::string_view value) {
  // Sorted and without repeats, because subset_share() relies on both: for its binary search, for
  // std::includes, and for dividing by the number of distinct words.
  std::vector<std::string> words = _plain_words(value);
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

// The share of the term's distinct words that the text's distinct words
// cover when they are all among them, else 0.
double subset_share(const std::vector<std::string>& term_words, std::string_view text_value) {
  // For the term "open sales orders", "Sales_Orders" scores 2/3 and "sales invoices" 0, since one
  // foreign word rules a text out. Unlike word overlap, neither punctuation nor stop words are
  // removed here, so "orders," does not match "orders".
  if (term_words.empty()) return 0.0;
  if (is_ascii(text_value)) {
    thread_local std::string buffer;
    std::vector<bool> used(term_words.size(), false);
    std::size_t distinct = 0;
    bool subset = true;
    ascii_pieces(text_value, true, buffer, [&](std::string_view word) {
      // The callback cannot stop ascii_pieces(), so after a foreign word the remaining pieces are
      // merely skipped.
      if (!subset) return;
      auto it = std::lower_bound(term_words.begin(), term_words.end(), word,
                                 [](const std::string& a, std::string_view b) { return a < b; });
      if (it == term_words.end() || *it != word) {
        subset = false;
        return;
      }
      const auto k = static_cast<std::size_t>(it - term_words.begin());
      // Repeats count once: "sales sales" covers one word of the term, not two.
      if (!used[k]) {
        used[k] = true;
        ++distinct;
      }
    });
    if (!subset || distinct == 0) return 0.0;
    return static_cast<double>(distinct) / static_cast<double>(term_words.size());
  }
  const auto words = sorted_plain_words(text_value);
  if (words.empty() || !std::includes(term_words.begin(), term_words.end(), words.begin(), words.end())) return 0.0;
  return static_cast<double>(words.size()) / static_cast<double>(term_words.size());
}

}  // namespace

Scores pn_word_overlap_text_scores(std::string_view term, const std::vector<Candidate>& candidates) {
  const auto term_counts = token_counts(term);
  std::vector<int> raw;
  raw.reserve(candidates.size());
  for (const Candidate& c : candidates) {
    int best = 0;
    for_each_alternative(c, [&](std::string_view t) { best = std::max(best, multiset_overlap(term_counts, t)); });
    raw.push_back(best);
  }
  // Scores are relative to the best candidate of this call: counts 3, 1, 0 become 1, 0.33, 0, and
  // a lone candidate sharing one token gets 1. Scores from different calls are thus not
  // comparable. The divisor 1 avoids 0 / 0 when nothing is shared.
  const int top = raw.empty() ? 0 : *std::max_element(raw.begin(), raw.end());
  const double divisor = top == 0 ? 1.0 : static_cast<double>(top);
  Scores scores;
  scores.reserve(raw.size());
  for (int r : raw) scores.push_back(static_cast<double>(r) / divisor);
  return scores;
}

std::vector<std::string> _plain_words(std::string_view value) {
  std::string lowered = text::lower(value);
  // "_" is ASCII, so replacing it bytewise cannot damage a UTF-8 character.
  std::replace(lowered.begin(), lowered.end(), '_', ' ');
  return text::split(lowered);
}

Scores pn_word_subset_text_scores(std::string_view term, const std::vector<Candidate>& candidates) {
  const auto term_words = sorted_plain_words(term);
  Scores scores;
  scores.reserve(candidates.size());
  for (const Candidate& c : candidates) {
    double best = 0.0;
    for_each_alternative(c, [&](std::string_view t) { best = std::max(best, subset_share(term_words, t)); });
    scores.push_back(best);
  }
  return scores;
}

Scores pn_semantic_text_scores(std::string_view term, const std::vector<Candidate>& candidates,
                               const SemanticScoreOptions& options) {
  const auto& prepare = options.prepare;
  auto prepared = [&](const std::string& t) { return prepare ? prepare(t) : t; };
  const std::vector<std::string> texts = distinct_alternatives(candidates, prepare);
  // With no text to compare, returns before embedding, so this case does not need the model.
  if (texts.empty()) return Scores(candidates.size(), 0.0);
  const auto term_matrix = pn_embed_texts({prepared(std::string(term))}, options.term_cache);
  const auto text_matrix = pn_embed_texts(texts, "label");
  if (!term_matrix || !text_matrix) throw EmbeddingModelUnavailable("The sentence-transformer model is unavailable.");
  std::unordered_map<std::string, double> score_by_text;
  const auto term_row = term_matrix->row(0);
  // Row i belongs to texts[i], and the map is keyed by the prepared text. The dot product is a
  // cosine only for rows of unit length, so this relies on pn_embed_texts() giving such rows.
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
    // Starts from the first alternative rather than 0, because a cosine may be negative. `prepare`
    // runs again here and must give the same result as before; otherwise at() throws
    // std::out_of_range.
    double best = score_by_text.at(prepared(alternatives.front()));
    for (std::size_t i = 1; i < alternatives.size(); ++i) best = std::max(best, score_by_text.at(prepared(alternatives[i])));
    scores.push_back(best);
  }
  return scores;
}

}  // namespace zembrota::similarity_core
