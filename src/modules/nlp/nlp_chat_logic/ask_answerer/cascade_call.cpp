/*
 * Marks each sentence record as tried but unanswered, with the reason in its attempts, and still
 * updates the synonyms and schema list that the pass shares.
 */
#include "modules/nlp/nlp_chat_logic/ask_answerer/cascade_call.h"

#include "modules/nlp/nlp_chat_logic/schema_loader/synonyms.h"

namespace zembrota::ask_answerer {

void answer_record_through_cascade(PassState& pass, const svo_reader::SentenceRecord& record,
                                   std::size_t /*SVO_structure_sequence*/,
                                   std::vector<sro_query_builder::SRO_sentence_schema_class> existing) {
  pass.synonyms_df = schema_loader::initialize_synonyms(pass.locale.value_or("en"), nullptr, {.cache_synonyms = true});
  // Pushed even without an answer, so that the list's last entry is this record's own.
  pass.SRO_sentence_schemas_in_all_ask_sentences->push_back(std::move(existing));
  pass.record_answers.push_back(
      {.sentence_text = record.sentence_text,
       .attempts = {{"native_svo_sro", "unavailable", "the answering-method cascade is not in this build"}}});
}

// No method is tried: the caller gets nullopt, not an error.
std::optional<FreeTextAnswer> answer_free_text_with(FreeTextMethod, PassState&, const std::string&) { return std::nullopt; }

}  // namespace zembrota::ask_answerer
