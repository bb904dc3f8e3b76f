// The action a sentence asks for, from its verb: the "action_to_execute"
// keyword the verb names in the synonyms table ("query" when it names none).
// The apply verb becomes the apply option its objects name ("Apply the order
// of ..."), or "query". A delimit verb gives "vorodov".
#pragma once

#include <string>
#include <vector>

#include "langpipe/doc.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/keywords.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/sro_model.h"

namespace zembrota::sro_query_builder {

struct SentenceAction {
  std::string action_to_execute = "query";
  PyValue action_specifics = PyValue::list();
};

SentenceAction determine_action_to_execute(const std::string& verb, const std::vector<std::string>& objects,
                                           const std::string& locale, const SynonymsTable& synonyms_df);

// The same for a parsed verb: its lemma first and, when the lemma names no
// action, the word as typed (a lemma the pipeline got wrong, as for a word it
// never saw, must not turn a delimit sentence into a query).
SentenceAction determine_action_of_verb(const langpipe::Token& verb, const std::vector<std::string>& objects,
                                        const std::string& locale, const SynonymsTable& synonyms_df);

}  // namespace zembrota::sro_query_builder
