// Recognising apply options: the constants and the keyword tests.
#include "modules/nlp/native_road/query_refiner/apply_options.h"

#include "modules/nlp/base/similarity_core/text.h"

namespace zembrota::query_refiner {
namespace {

namespace text = similarity_core::text;

std::string keywords_of(std::string_view word, const std::vector<std::string>& keyword_types, std::string_view locale,
                        const SynonymsTable& synonyms_df, std::optional<double> threshold = std::nullopt) {
  sro_query_builder::IdentifyKeywordsOptions options{.include_keyword_types = keyword_types, .synonyms_df = synonyms_df};
  // Without a threshold the options keep their own default; the exact test in _is_keyword passes
  // one.
  if (threshold) options.match_probability_threshold = *threshold;
  return sro_query_builder::identify_keywords(locale, text::lower(word), options).keywords;
}

}  // namespace

// Objects are searched in order and then word by word, so {"city", "total apply_order
// apply_group"} yields "apply_order".
std::optional<std::string> apply_action_named_by(const std::vector<std::string>& objects_keywords) {
  for (const std::string& entry : objects_keywords)
    for (const std::string& word : text::split(entry))
      if (is_apply_option_action(word)) return word;
  return std::nullopt;
}

bool _is_keyword(std::string_view word, const std::vector<std::string>& keyword_types, std::string_view locale,
                 const SynonymsTable& synonyms_df) {
  const std::string found = keywords_of(word, keyword_types, locale, synonyms_df, 100.0);
  // A lone blank also counts as no keyword found.
  return !found.empty() && found != " ";
}

bool is_apply_verb(const std::optional<std::string>& verb, std::string_view locale, const SynonymsTable& synonyms_df) {
  // The whole keyword string is compared, so a verb that yields further keywords beside the apply
  // action does not count. An absent verb is looked up as an empty text.
  return keywords_of(verb.value_or(""), {"action_to_execute"}, locale, synonyms_df) == APPLY_ACTION;
}

}  // namespace zembrota::query_refiner
