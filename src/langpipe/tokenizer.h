// Rule-based tokenizer for English and Spanish. It splits on white space,
// peels punctuation off word edges, keeps URLs, e-mail addresses, numbers,
// dates, times and known abbreviations whole, splits English contractions the
// way the English treebank does ("don't" -> "do" "n't") and Spanish verbs
// with attached clitic pronouns ("dámelo" -> "dá" "me" "lo"). Token texts are
// always exact substrings of the input; `norm` carries the treebank's form
// where it differs ("dá" -> "da", "’s" -> "'s").
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "langpipe/doc.h"

namespace langpipe {

class Tokenizer {
 public:
  // `lang` is "en", "es" or anything else (generic rules only).
  explicit Tokenizer(std::string lang);
  // Words that must never be split as verb + clitics (learnt from a treebank).
  void set_known_words(std::unordered_set<std::string> words) { known_words_ = std::move(words); }
  const std::unordered_set<std::string>& known_words() const { return known_words_; }
  const std::string& lang() const { return lang_; }

  // Appends the tokens of `text` (which must be `doc.text`) to `doc.tokens`.
  void tokenize(DocData& doc) const;
  Doc operator()(std::string_view text) const;

 private:
  struct Piece {
    size_t start, len;
    std::string norm;
  };
  void split_chunk(std::string_view text, size_t start, size_t end, std::vector<Piece>& out) const;
  bool split_core(std::string_view text, size_t start, size_t end, std::vector<Piece>& out) const;
  bool split_english_contraction(std::string_view word, size_t start, std::vector<Piece>& out) const;
  bool split_spanish_clitics(std::string_view word, size_t start, std::vector<Piece>& out) const;
  bool is_abbreviation(std::string_view word) const;
  bool is_clitic_token(std::string_view word) const;

  std::string lang_;
  std::unordered_set<std::string> known_words_;
};

}  // namespace langpipe
