// Text match primitives of the schema term matcher, on the 0-100 match
// probability scale: the fuzzy best match of a text among candidates, the word
// percentages (how well the words of one text occur among those of another)
// and the word-by-word choice among rows of names and locale labels.
//
// Each function applies the caller's threshold itself: a score below it counts
// as 0, a score equal to it is a match. The functions log their findings
// through pn_log and raise nothing for empty input. Only the combined word
// percentage of two texts is kept between calls, while nothing of it would be
// logged: it depends on its arguments alone.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zembrota::sro_query_builder {

// The separator that splits a short text (a schema name, a label, a term) into
// words: the most frequent of blank, "_", tab, ",", ";", ":", "|", "-", "/" and
// "." in the text (ties go to the earlier one in that list), or none.
namespace detect_delimiter {
std::optional<std::string> detect(std::string_view text);
}  // namespace detect_delimiter

// The word list of a text as the word percentages split it: at the guessed
// separator (consecutive separators give empty words), or the whole text as
// its only word. Never empty.
std::vector<std::string> separator_words(std::string_view text);

struct BestTextMatch {
  bool match_found = false;
  // The best candidate as written in the list; none below the threshold; the
  // empty text when no extraction ran (no candidates, or a blank text).
  std::optional<std::string> best_match_text = std::string();
  int match_probability = 0;  // 0-100
};

// The candidate with the highest fuzzy ratio to the stripped text (the first
// of equal ones), when that ratio reaches the threshold.
BestTextMatch best_text_match(std::string_view text_to_evaluate, std::span<const std::string> list_of_texts_to_choose_from,
                              double match_probability_threshold);

// Candidate texts prepared once (in the form the fuzzy ratio compares) for
// many best_text_match calls against the same list.
class PreparedTexts {
 public:
  PreparedTexts() = default;
  explicit PreparedTexts(std::vector<std::string> texts);
  const std::vector<std::string>& texts() const { return texts_; }
  const std::vector<std::string>& processed() const { return processed_; }
  // The length the fuzzy ratio measures each processed text by.
  const std::vector<std::size_t>& lengths() const { return lengths_; }
  bool empty() const { return texts_.empty(); }

 private:
  std::vector<std::string> texts_;
  std::vector<std::string> processed_;
  std::vector<std::size_t> lengths_;
};
// Same result and log lines as best_text_match over `candidates.texts()`.
BestTextMatch best_text_match(std::string_view text_to_evaluate, const PreparedTexts& candidates,
                              double match_probability_threshold);

struct WordsPercentageOptions {
  bool use_words_matching_similarity_percentage_using_best_text_match = true;
  bool use_words_matching_similarity_percentage_using_plain_in_strings = true;
};

// The larger of the two variants below (0 when both are off).
double pn_words_within_other_words_percentage(std::string_view words_to_find, std::string_view in_these_words,
                                              double match_probability_threshold,
                                              const WordsPercentageOptions& options = {});
// Each word sought scored by best_text_match against the words of the text;
// the product of the scores, lessened by the difference in word counts.
double pn_words_within_other_words_percentage_using_best_text_match(std::string_view words_to_find,
                                                                    std::string_view in_these_words,
                                                                    double match_probability_threshold);
// Each word sought scores 80 when it begins a word of the text, 40 when it
// occurs inside one; the mean, lessened by the difference in lengths. At most 80.
double pn_words_within_other_words_percentage_using_plain_in_strings(std::string_view words_to_find,
                                                                     std::string_view in_these_words,
                                                                     double match_probability_threshold);

struct WordByWordMatch {
  int match_probability = 0;      // rounded, 0 when nothing matched
  std::string matched_text = " ";  // the name or label matched; " " when nothing matched
  bool matched_label = false;
};

// The row whose name (or, when labels are given, whose label) holds the
// term's words best; names win ties with their own labels, earlier rows win
// ties with later ones. `labels`, when given, is aligned with `names`.
WordByWordMatch best_word_by_word_name_or_label_match(std::string_view term, std::span<const std::string> names,
                                                      const std::vector<std::string>* labels,
                                                      double match_probability_threshold);

}  // namespace zembrota::sro_query_builder
