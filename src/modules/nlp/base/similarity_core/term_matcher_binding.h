// The schema term matcher's operations that the scorers and the semantic tier
// use. The term matcher (sro_query_builder) loads this module, so it cannot be
// linked in from here: it hands its operations over when it loads, and each
// call looks them up at that moment. A call made before they were handed over
// fails with TermMatcherNotBound.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zembrota::similarity_core {

struct BestTextMatch {
  bool found = false;
  std::string text;     // the best candidate (meaningful when found)
  int probability = 0;  // its 0-100 ratio
};

struct TermMatcherFunctions {
  // best_text_match(text_to_evaluate, list_of_texts_to_choose_from, match_probability_threshold)
  std::function<BestTextMatch(const std::string&, const std::vector<std::string>&, double)> best_text_match;
  // pn_words_within_other_words_percentage(words_to_find, in_these_words, match_probability_threshold),
  // both switches at their defaults; 0 to 100.
  std::function<double(const std::string&, const std::string&, double)> pn_words_within_other_words_percentage;
  // _normalize_entity_type_name_for_matching(name)
  std::function<std::string(const std::string&)> normalize_entity_type_name_for_matching;
};

class TermMatcherNotBound : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Called by the term matcher when it loads (and by tests); replaces what was bound.
void bind_term_matcher(TermMatcherFunctions functions);

// The operations at the moment of the call; each throws TermMatcherNotBound
// when it was not handed over.
BestTextMatch best_text_match(const std::string& text_to_evaluate, const std::vector<std::string>& texts,
                              double match_probability_threshold);
double pn_words_within_other_words_percentage(const std::string& words_to_find, const std::string& in_these_words,
                                              double match_probability_threshold);
std::string _normalize_entity_type_name_for_matching(const std::string& name);

}  // namespace zembrota::similarity_core
