// The small questions the attribute-condition builder asks of a modifier
// list's words.
#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/where/where.h"

namespace zembrota::sro_query_builder {

// Answers yes/no questions about a modifier list's words, and puts recognised values back into the
// order in which the words were received.
bool _is_whole_word_part_of_longer_value(const std::vector<std::string>& words,
                                         const std::vector<std::string>& other_words) {
  // Requiring a strictly longer list keeps a value from counting as part of itself. Empty lists
  // are ruled out first because std::search finds an empty sequence anywhere.
  if (words.empty() || words.size() >= other_words.size()) return false;
  // The words must stand together and in order: "new york" is part of "new york city", but "new
  // city" is not.
  return std::search(other_words.begin(), other_words.end(), words.begin(), words.end()) != other_words.end();
}

bool has_negation_operand_keyword(const std::vector<std::string>& keywords) {
  return std::any_of(keywords.begin(), keywords.end(), [](const std::string& k) { return is_negation_term(k); });
}

bool has_equals_operand_keyword(const std::vector<std::string>& keywords) {
  // A direction of 0 is neither greater nor less, which is what marks an equality word here.
  return std::any_of(keywords.begin(), keywords.end(),
                     [](const std::string& k) { return comparison_term_direction(k) == 0; });
}

// The candidate list may include v_words itself, since an equally long list never matches.
bool is_part_of_a_longer_candidate_value(const std::vector<std::string>& v_words,
                                         const std::vector<std::vector<std::string>>& candidate_values_words) {
  return std::any_of(candidate_values_words.begin(), candidate_values_words.end(),
                     [&](const std::vector<std::string>& other) { return _is_whole_word_part_of_longer_value(v_words, other); });
}

std::vector<std::string> values_in_raw_modifier_order(const std::vector<std::string>& raw_schema_attribute_modifiers_list,
                                                      const std::vector<std::string>& values) {
  std::vector<std::string> out;
  for (const auto& word : raw_schema_attribute_modifiers_list) {
    // Raw words decide order and repetition: raw b, x, a, b with values a, b gives b, a, b. Values
    // absent from the raw list are dropped.
    if (std::find(values.begin(), values.end(), word) != values.end()) out.push_back(word);
  }
  return out;
}

}  // namespace zembrota::sro_query_builder
