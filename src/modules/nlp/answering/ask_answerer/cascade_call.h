// The answering pass's side of the answering-method cascade: one sentence
// record handed to the cascade (with the stored query to reuse, if any), and
// the language-model methods the free-text step shares with the cascade's
// fallbacks.
#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/answering/ask_answerer/pass_state.h"

namespace zembrota::ask_answerer {

// Loads the synonyms of the pass's locale, runs the cascade on the record,
// takes back its state (pool, database in use, schema, view records) and
// appends its sentence schemas to the pass's schema list and its report to
// the pass's record answers.
void answer_record_through_cascade(PassState& pass, const ask_answerer::SentenceRecord& record,
                                   std::size_t SVO_structure_sequence,
                                   std::vector<sro_query_builder::SRO_sentence_schema_class> existing_SRO_sentence_schemas_in_one_sentence);

// One free-text ask answered by a language-model method: the answer-content
// mapping, or none when the method is not available here. Table analysis
// also says whether it answered.
struct FreeTextAnswer {
  nlohmann::ordered_json answer_dict;
  bool success = true;
};
enum class FreeTextMethod { TableAnalysis, Agents, DirectLlm };
std::optional<FreeTextAnswer> answer_free_text_with(FreeTextMethod method, PassState& pass, const std::string& ask);

}  // namespace zembrota::ask_answerer
