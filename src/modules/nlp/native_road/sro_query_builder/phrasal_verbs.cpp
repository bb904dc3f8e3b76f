/*
 * Pairs a verb's lemma with the particle directly after it and asks the keyword table, at
 * threshold 100, whether the pair is an action. Using the lemma lets "summed up" be looked up as
 * "sum up".
 */
#include "modules/nlp/native_road/sro_query_builder/phrasal_verbs.h"

#include "modules/nlp/base/similarity_core/text.h"

namespace zembrota::sro_query_builder {
namespace {

bool is_particle(const langpipe::Token& t) { return t.dep_() == "prt" || t.dep_() == "compound:prt"; }

}  // namespace

std::optional<std::string> phrasal_action_verb(const langpipe::Token& verb, std::string_view locale,
                                               const SynonymsTable& synonyms_df) {
  for (const auto& child : verb.children()) {
    // Both conditions are needed: in "break the sales down" the particle is not the next token, so
    // the pair is not tried.
    if (!is_particle(child) || child.i() != verb.i() + 1) continue;
    const std::string phrase =
        similarity_core::text::lower(std::string(verb.lemma_()) + " " + std::string(child.text()));
    const auto found = identify_keywords(
        locale, phrase,
        {.match_probability_threshold = 100, .include_keyword_types = {"action_to_execute"}, .synonyms_df = synonyms_df});
    // The whole phrase must be one action word: "sum" alone is an aggregate.
    if (!found.keywords.empty() && found.keywords != " " && found.non_keywords.empty() &&
        found.keywords.find(' ') == std::string::npos)
      return phrase;
  }
  return std::nullopt;
}

}  // namespace zembrota::sro_query_builder
