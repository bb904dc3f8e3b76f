#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/distinct_values.h"

#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/detail.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/function_words.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/keywords.h"

namespace zembrota::sro_query_builder {
namespace {

bool is_distinct_word(const ConversionState& state, const std::string& word) {
  const auto found = identify_keywords(state.locale, detail::lower(word),
                                       {.match_probability_threshold = 100,
                                        .include_keyword_types = {"distinct_modifier"},
                                        .synonyms_df = state.synonyms_df});
  return !found.keywords.empty() && found.keywords != " " && found.non_keywords.empty();
}

bool names_a_summary(const ConversionState& state, const Element& element) {
  const ModifierListPtr* lists = element_modifier_lists(element);
  if (!lists || !*lists) return false;
  for (const ModifierItem& list : **lists)
    if (!element_summary_function(state, element, list, "SQL").empty()) return true;
  return false;
}

}  // namespace

bool asks_for_distinct_values(const ConversionState& state, const Element& element) {
  const schema_attribute_class* attribute = element.attribute();
  if (!attribute || !attribute->schema_attribute_modifiers) return false;
  for (const ModifierItem& list : *attribute->schema_attribute_modifiers) {
    const std::vector<std::string> words =
        list.is_group() ? modifier_words(list.group()) : std::vector<std::string>{detail::cell_text(list.word())};
    for (const std::string& text : words)
      for (const std::string& word : detail::split_words(text))
        if (is_distinct_word(state, word)) return true;
  }
  return false;
}

bool shows_distinct_values(const ConversionState& state, const std::vector<const ElementList*>& entries,
                           const ElementList& groups) {
  if (has_populated_group(groups)) return false;
  bool asked = false;
  for (const ElementList* list : entries) {
    if (!list) continue;
    for (const Element& entry : *list)
      for (const Element& element : entry_items(entry)) {
        if (names_a_summary(state, element)) return false;
        asked = asked || asks_for_distinct_values(state, element);
      }
  }
  return asked;
}

bool only_compared_beside_distinct_values(const ConversionState& state, const Element& element) {
  const schema_attribute_class* attribute = element.attribute();
  if (!attribute || !attribute->schema_attribute_modifiers || asks_for_distinct_values(state, element)) return false;
  for (const ModifierItem& list : *attribute->schema_attribute_modifiers) {
    const std::vector<std::string> words =
        list.is_group() ? modifier_words(list.group()) : std::vector<std::string>{detail::cell_text(list.word())};
    for (const std::string& text : words)
      for (const std::string& word : detail::split_words(text))
        if (detail::has_letter(word) || detail::is_numeric_word(word)) {
          if (is_own_label_text(*attribute, word)) continue;
          if (!is_function_word(state.locale, detail::lower(word))) return true;
        }
  }
  return false;
}

void count_distinct_values(SummaryDecision& summary) {
  if (is_plain_count(summary.aggregate)) summary.aggregate.distinct = true;
}

}  // namespace zembrota::sro_query_builder
