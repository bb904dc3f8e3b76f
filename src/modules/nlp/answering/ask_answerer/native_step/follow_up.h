// A sentence that says what to show of the answer of the sentence before it
// in the same ask: "Which country has the most truck makers? List the country
// name.", "How many orders does each customer have? Give me the customer
// name and the count." Read alone it would list every country; it is the
// sentence before it with the columns it names shown too.
//
// It is told by its form: a display verb ("list", "give", "show", "return";
// "muestra", "dame", "devuelve"), no value, number, condition, order or
// superlative of its own, and words that name columns (and their tables) of
// what the sentence before it read ("the count" or "the number" standing for
// that sentence's count).
#pragma once

#include "modules/nlp/answering/ask_answerer/native_step/state.h"

namespace zembrota::ask_answerer::native_step {

enum class FollowUp {
  None,                  // a sentence of its own
  OfAnsweredSentence,    // starts from the sentence before's schemas
  OfUnansweredSentence,  // the sentence before composed nothing: no answer
  // Points back to the sentence before ("their", "them") in words that do
  // not say what to show of it: read alone it would answer of every record.
  PointsBackUnread,
};

FollowUp follow_up_of_the_sentence_before(const State& s, const MainSubSentence& m);

// The schemas of a sentence were answered: some composed a command and none
// was read with its match lowered below what is answered.
bool schemas_were_answered(const SchemaList& schemas);

}  // namespace zembrota::ask_answerer::native_step
