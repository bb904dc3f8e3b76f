/*
 * Turns the verb of a sentence into the action to execute by looking up its keywords in the
 * synonyms table. A parsed verb is tried by its lemma first and by its written form second; both
 * ways end in action_of_keywords. When the action found is the general apply action, the objects
 * of the sentence decide which specific one is meant.
 */
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/actions.h"

#include "modules/nlp/nlp_chat_logic/query_refiner/apply_options.h"
#include "modules/nlp/nlp_chat_logic/similarity_core/text.h"

namespace zembrota::sro_query_builder {
namespace {

// The lookup is limited to "action_to_execute" keywords and the verb is lower-cased first. The
// result is empty when the verb names no action.
std::vector<std::string> verb_keywords(const std::string& verb, const std::string& locale, const SynonymsTable& synonyms_df) {
  namespace text = similarity_core::text;
  return text::split(identify_keywords(locale, text::lower(verb),
                                       {.include_keyword_types = {"action_to_execute"}, .synonyms_df = synonyms_df})
                         .keywords);
}

// The action of a verb whose "action_to_execute" keywords are `words`.
SentenceAction action_of_keywords(const std::vector<std::string>& words, const std::vector<std::string>& objects,
                                  const std::string& locale, const SynonymsTable& synonyms_df) {
  namespace text = similarity_core::text;
  SentenceAction action;
  // Without keywords the action is returned as default-constructed.
  if (words.empty()) return action;
  // The first keyword decides; further ones are ignored.
  action.action_to_execute = words.front();
  if (action.action_to_execute != query_refiner::APPLY_ACTION) return action;
  // Holds one entry per object, in sentence order, with its "object_modifier" keywords.
  std::vector<std::string> objects_keywords;
  for (const std::string& object : objects)
    objects_keywords.push_back(identify_keywords(locale, text::lower(object),
                                                 {.include_keyword_types = {"object_modifier"}, .synonyms_df = synonyms_df})
                                   .keywords);
  // When no object names a specific apply action, or there are no objects, the fallback action is
  // used.
  action.action_to_execute =
      query_refiner::apply_action_named_by(objects_keywords).value_or(query_refiner::APPLY_FALLBACK_ACTION);
  return action;
}

}  // namespace

SentenceAction determine_action_to_execute(const std::string& verb, const std::vector<std::string>& objects,
                                           const std::string& locale, const SynonymsTable& synonyms_df) {
  return action_of_keywords(verb_keywords(verb, locale, synonyms_df), objects, locale, synonyms_df);
}

SentenceAction determine_action_of_verb(const langpipe::Token& verb, const std::vector<std::string>& objects,
                                        const std::string& locale, const SynonymsTable& synonyms_df) {
  // The lemma's keywords are looked up once: they decide the action when there are any.
  const std::string lemma = verb.lemma_();
  if (!lemma.empty())
    if (auto words = verb_keywords(lemma, locale, synonyms_df); !words.empty())
      return action_of_keywords(words, objects, locale, synonyms_df);
  // Reached when the lemma is empty or has no action keywords; the verb is then looked up as
  // written in the sentence.
  return determine_action_to_execute(std::string(verb.text()), objects, locale, synonyms_df);
}

}  // namespace zembrota::sro_query_builder
