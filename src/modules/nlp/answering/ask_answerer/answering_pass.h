// One answering pass over a stored sentence: the data schema it is answered
// against, the parse into sentence records, each record answered (replayed,
// its stored query reused, or through the answering-method cascade), the
// free-text asks, and the answer cards rendered once into the answer HTML.
// The retry loop of the entry (entry.h) runs it once per attempt.
#pragma once

#include "modules/nlp/answering/ask_answerer/entry.h"

namespace zembrota::ask_answerer {

// The pass resets `delimit_context` to `chat_vorodov_SVO_structures` before
// it parses; the cascade reads and extends it from there. A failure of the
// schema loading, the parse, a record step or the final rendering reaches the
// caller (the sentence's colloquial context and matching parse are restored
// first); the free-text step and the export never fail the pass.
AnsweringResult run_answering_pass(const hostkit::View* self, const hostkit::Record& entity,
                                                                  const AnsweringEntryOptions& options,
                                                                  const SVO_structures& chat_vorodov_SVO_structures,
                                                                  ChatDelimitContext& delimit_context);

// "Which garages employ more mechanics than average? Show me the
// garage names.": a record that says what to show of the answer of the record
// before it and is not answered leaves that answer without what was asked of
// it, so neither counts as answered; the earlier record's attempt tells why.
void withdraw_answers_left_without_their_follow_up(std::vector<RecordAnswer>& records);

}  // namespace zembrota::ask_answerer
