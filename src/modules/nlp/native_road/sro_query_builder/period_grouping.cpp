/*
 * Decides whether a modifier group asks for a breakdown by period: its last word must name a unit
 * and the words before it must be group words. The two functions over an attribute's modifiers
 * turn each item into words and apply this same test, so a group read as a grouping is also one
 * that is taken out of the conditions.
 */
#include "modules/nlp/native_road/sro_query_builder/period_grouping.h"

#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/ascii_case.h"

namespace zembrota::sro_query_builder {

namespace {

bool is_group_word(std::string_view locale, const SynonymsTable& synonyms_df, const std::string& word) {
  const std::string w = ascii_lower(word);
  // "by", "por" of either language: the word of a group.
  if (reading::either_language_value(reading::Construct::By, w)) return true;
  const auto keywords = identify_keywords(
      locale, w, {.match_probability_threshold = 100, .include_keyword_types = {"group_type"}, .synonyms_df = synonyms_df});
  // A lone blank counts as no keyword found, just like an empty string.
  return !keywords.keywords.empty() && keywords.keywords != " ";
}

// A word item that is not text gives one empty string, so the list still has an entry for it.
std::vector<std::string> words_of(const ModifierItem& item) {
  if (item.is_group()) return modifier_words(item.group());
  return {item.word().is_text() ? item.word().as_text() : std::string()};
}

}  // namespace

std::optional<data_substrate::PeriodUnit> period_grouping_of_group(std::string_view locale,
                                                                   const SynonymsTable& synonyms_df,
                                                                   const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  const auto unit = data_substrate::read_period_unit(words.back());
  if (!unit) return std::nullopt;
  // A unit alone counts only as an adjective: "monthly" gives its unit, "month" gives none.
  if (words.size() == 1) return unit->adjective ? std::optional(unit->unit) : std::nullopt;
  // The bound leaves out the last word, already read as the unit. In "per month" only "per" is
  // tested; "this month" fails on "this".
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (!is_group_word(locale, synonyms_df, words[i])) return std::nullopt;
  return unit->unit;
}

std::optional<data_substrate::PeriodUnit> grouping_period_of(const ConversionState& state,
                                                             const schema_attribute_class& attribute) {
  if (!attribute.schema_attribute_modifiers) return std::nullopt;
  for (const ModifierItem& item : *attribute.schema_attribute_modifiers)
    if (auto unit = period_grouping_of_group(state.locale, state.synonyms_df, words_of(item))) return unit;
  return std::nullopt;
}

// With nothing to remove the caller gets the same shared list back. Otherwise a new list is built
// and the attribute's own stays whole, since grouping_period_of still reads the grouping from it.
// If every item is a grouping the result is an empty list, not null.
ModifierListPtr without_period_groupings(const ConversionState& state, const ModifierListPtr& modifiers) {
  if (!modifiers) return modifiers;
  bool any = false;
  for (const ModifierItem& item : *modifiers)
    any = any || period_grouping_of_group(state.locale, state.synonyms_df, words_of(item)).has_value();
  if (!any) return modifiers;
  ModifierList kept;
  for (const ModifierItem& item : *modifiers)
    if (!period_grouping_of_group(state.locale, state.synonyms_df, words_of(item))) kept.push_back(item);
  return std::make_shared<ModifierList>(std::move(kept));
}

}  // namespace zembrota::sro_query_builder
