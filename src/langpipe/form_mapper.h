// Maps (word form, tag class) to an output text learnt from a treebank: an
// exact table for seen words, and for unseen words the most frequent output
// of the longest known suffix within the class. The lemmatizer stores edit
// rules as outputs, the morphology its feature strings.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "langpipe/hash_index.h"
#include "langpipe/model_io.h"

namespace langpipe {

class FormMapper {
 public:
  static constexpr size_t kMaxSuffix = 5;

  // Training: count one observation. Endings shorter than `min_suffix` code
  // points do not count it (an edit rule is only evidence for endings that
  // reach past what it cuts).
  void add(const std::string& lower_form, const std::string& cls, const std::string& output, size_t min_suffix = 1);
  // Freezes the counts into tables (drops suffix entries that add nothing).
  void finish();

  // The output for a form of a class; "" when nothing at all is known.
  // Allocation-free: the tables are consulted by hash.
  std::string_view lookup(std::string_view lower_form, std::string_view cls) const;
  bool knows(std::string_view lower_form, std::string_view cls) const;
  // Every output the tables can give, each once (views into the tables).
  std::vector<std::string_view> outputs() const;

  // File form: the three hashed tables and the output texts.
  void save(ByteWriter& w) const;
  static FormMapper load(ByteReader& r);

 private:
  using TextTable = std::unordered_map<std::string, std::string>;
  // Builds the hashed tables from the text tables (keys "class\x1ftext").
  void index(const TextTable& exact, const TextTable& suffix, const TextTable& defaults);
  std::string_view output(const uint32_t* id) const;

  std::map<std::string, std::map<std::string, int>> exact_counts_, suffix_counts_, class_counts_;
  // hash of (class, text) -> output id
  HashIndex exact_index_, suffix_index_, default_index_;
  // Output k is output_text_[output_ends_[k - 1], output_ends_[k]).
  Table<uint32_t> output_ends_;
  Table<char> output_text_;
};

// Lemma edit rules: "L" or "K" (start from the lower-cased or the original
// form), the number of code points to cut at the end, "|", text to append.
std::string lemma_rule(const std::string& form, const std::string& lemma);
std::string apply_lemma_rule(const std::string& form, std::string_view rule);
// The number of code points a rule cuts.
size_t lemma_rule_cut(std::string_view rule);
// Counts the edit rule from `form` to `lemma` in a lemma table, for the
// endings that keep at least one letter before the cut: "stopped" -> "stop"
// counts for "pped" but not for "ped", so "grouped" is not cut to "grou".
void learn_lemma(FormMapper& lemmas, const std::string& form, const std::string& cls, const std::string& lemma);

}  // namespace langpipe
