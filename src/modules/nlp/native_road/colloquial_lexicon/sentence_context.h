// The colloquial context of one sentence piece: the terms found in it, the
// text to parse in their place, and the SVO sub-sentences of their
// interpretations.
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"

namespace zembrota::colloquial_lexicon {

// The SVO sub-sentences of an interpretation, parsed as the driver parses any
// sentence (a final mark added when missing) and otherwise as written: no
// colloquial term is looked for inside it, so definitions never expand into
// one another.
// Failures of the pipeline or the extraction reach the caller.
std::vector<svo_reader::SVO_sub_sentence_class> parse_interpretation_into_SVO_structures(
    const std::string& interpretation, const svo_reader::NlpPipeline& nlp);

// The context of `sentence_text`, or null when it holds no colloquial term of
// the table (or the table has none, or the text is empty). The registered
// terms are parsed once per pipeline and table (matching.h). With
// `parse_interpretations` false (a sentence answered from a stored answer)
// the interpretations are not parsed and the context has no sub-sentences.
// A sentence the term screen rules out (term_screen.h) is not parsed. A
// failure to look for terms, or to parse one interpretation, is logged and
// never reaches the caller.
SentenceContextPtr build_sentence_context(const std::string& sentence_text, const std::shared_ptr<const Frame>& synonyms_df,
                                          const svo_reader::Nlp& nlp, bool parse_interpretations = true);

}  // namespace zembrota::colloquial_lexicon
