// Re-parsed parts of a sentence. The extraction never works on a slice of a
// parse: every part is its tokens' texts joined with one blank after each
// token and parsed again, so punctuation stands apart and the text ends with a
// blank.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "modules/nlp/native_road/svo_reader/pipelines.h"

namespace zembrota::svo_reader {

// The tokens' texts, each followed by one blank.
std::string join_tokens_text(const std::vector<langpipe::Token>& tokens_list);

// A new parse of the joined text.
ParseHandle convert_tokens_into_corpus(const NlpPipeline& nlp, const std::vector<langpipe::Token>& tokens_list);

// The sentence cut before its first causal-modifier clause: (root part, rest),
// both new parses. A lead-in clause that opens the sentence and hangs on a
// word after it becomes the root together with the punctuation after it.
std::pair<ParseHandle, ParseHandle> SVO_sub_sentence_corpus_without_next_sub_sentences(const NlpPipeline& nlp,
                                                                                      const langpipe::Doc& sentence_corpus);

}  // namespace zembrota::svo_reader
