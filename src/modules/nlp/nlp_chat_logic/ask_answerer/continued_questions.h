// An ask of several sentences often asks one question and then says what to
// show of its answer ("Which depots hold no trucks? Give me the depot names."):
// the later sentence continues the earlier one, and answered alone it leaves
// out what the earlier one asked.
#pragma once

#include <vector>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/ask.h"

namespace zembrota::ask_answerer {

// A claimed sentence that names again a noun of an earlier sentence of the
// ask that was not claimed continues that question: it is not claimed
// either, and its notes say why. Sentences of one text (the statements of
// one sentence) are no earlier sentence of each other.
void unclaim_continued_questions(std::vector<sro_query_builder::NativeSentenceAnswer>& sentences);

}  // namespace zembrota::ask_answerer
