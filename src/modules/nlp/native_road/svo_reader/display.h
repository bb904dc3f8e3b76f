// What the extraction found in one sub-sentence, shown in the log and, on
// request, as an HTML fragment.
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"

namespace zembrota::svo_reader {

struct ShowSvoOptions {
  bool add_to_sentence_HTML = false;
  bool show_in_console = true;
};

// The HTML fragment (empty unless requested); twelve log lines when shown.
std::string show_sentence_SVO_and_predicate(const std::string& sentence_text,
                                            const std::vector<SVO_extraction_from_NL_sentence::SvoEntry>& SVOs,
                                            const TokenList& subs, const TokenList& verbs, const TokenList& objs,
                                            const ShowSvoOptions& options = {});

}  // namespace zembrota::svo_reader
