// Verbs written with a particle ("sum up", "break down", "look up"): the
// parser makes the verb the sentence's verb and the particle a dependant of
// it, though only the two words together are the action the user names.
#pragma once

#include <optional>
#include <string>

#include "langpipe/doc.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"

namespace zembrota::sro_query_builder {

// The verb's lower-cased lemma and the particle right after it, joined by a
// blank, when together they are an "action_to_execute" word of the table;
// none for a verb without a particle, or when the two words name no action.
std::optional<std::string> phrasal_action_verb(const langpipe::Token& verb, std::string_view locale,
                                               const SynonymsTable& synonyms_df);

}  // namespace zembrota::sro_query_builder
