// The chat delimit context a sentence of a chat would be answered with when
// the chat is answered as a whole, rebuilt for the sentence answered on its
// own: the earlier sentences are parsed (nothing is answered, stored or
// rendered), and the SVO structures of their delimit sentences collected.
#pragma once

#include <optional>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/answering/ask_answerer/delimit_context.h"

namespace zembrota::ask_answerer {

// `NLSentence_entities` in the order the chat answers them. A sentence with a
// stored answer is a delimit sentence when that answer's action was
// "vorodov"; otherwise when one of its main sub-sentences (type containing
// "Sentence", with a verb) determines the action "vorodov". Each delimit
// sentence contributes all its sub-sentences, then the structures of its
// colloquial terms' interpretations. Failures reach the caller.
SVO_structures collect_vorodov_SVO_structures_of_sentences(const std::vector<hostkit::Record>& NLSentence_entities,
                                                           const std::optional<hostkit::Record>& DbConnector_entity = std::nullopt);

}  // namespace zembrota::ask_answerer
