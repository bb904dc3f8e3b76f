#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/actions.h"

#include "modules/nlp/nlp_chat_logic/query_refiner/apply_options.h"
#include "modules/nlp/nlp_chat_logic/similarity_core/text.h"

namespace zembrota::sro_query_builder {
namespace {

std::vector<std::string> verb_keywords(const std::string& verb, const std::string& locale, const SynonymsTable& synonyms_df) {
  namespace text = similarity_core::text;
  return text::split(identify_keywords(locale, text::lower(verb),
                                       {.include_keyword_types = {"action_to_execute"}, .synonyms_df = synonyms_df})
                         .keywords);
}

}  // namespace

SentenceAction determine_action_to_execute(const std::string& verb, const std::vector<std::string>& objects,
                                           const std::string& locale, const SynonymsTable& synonyms_df) {
  namespace text = similarity_core::text;
  SentenceAction action;
  const std::vector<std::string> words = verb_keywords(verb, locale, synonyms_df);
  if (words.empty()) return action;
  action.action_to_execute = words.front();
  if (action.action_to_execute != query_refiner::APPLY_ACTION) return action;
  std::vector<std::string> objects_keywords;
  for (const std::string& object : objects)
    objects_keywords.push_back(identify_keywords(locale, text::lower(object),
                                                 {.include_keyword_types = {"object_modifier"}, .synonyms_df = synonyms_df})
                                   .keywords);
  action.action_to_execute =
      query_refiner::apply_action_named_by(objects_keywords).value_or(query_refiner::APPLY_FALLBACK_ACTION);
  return action;
}

SentenceAction determine_action_of_verb(const langpipe::Token& verb, const std::vector<std::string>& objects,
                                        const std::string& locale, const SynonymsTable& synonyms_df) {
  const std::string lemma = verb.lemma_();
  if (!lemma.empty() && !verb_keywords(lemma, locale, synonyms_df).empty())
    return determine_action_to_execute(lemma, objects, locale, synonyms_df);
  return determine_action_to_execute(std::string(verb.text()), objects, locale, synonyms_df);
}

}  // namespace zembrota::sro_query_builder
