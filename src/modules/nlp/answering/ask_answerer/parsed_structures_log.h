// The summary an answering pass logs of what it parsed: every sentence's SVO
// sub-sentences, then every sentence's sentence schemas, at relevance 2.
#pragma once

#include <vector>

#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"

namespace zembrota::ask_answerer {

using SchemaGroups = std::vector<std::vector<sro_query_builder::SRO_sentence_schema_class>>;
using SVOGroups = std::vector<std::vector<svo_reader::SVO_sub_sentence_class>>;

// Schemas first as arguments, although the log shows the sub-sentences first.
// An empty schema group logs only its blank line and rule.
void log_SVO_SRO_sentence_structures_parsed(const SchemaGroups& SRO_sentence_schemas_in_all_ask_sentences,
                                            const SVOGroups& SVO_sub_sentences_structures_in_all_ask_sentences);

}  // namespace zembrota::ask_answerer
