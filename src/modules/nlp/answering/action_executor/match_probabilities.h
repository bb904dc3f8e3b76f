// How well a sentence's interpretation went, term by term: one record per
// schema entity type or attribute matched with a positive probability, and a
// 0 record per sentence term the answer does not account for; whether a
// composed command filters; and whether an empty native result may stand.
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"

namespace zembrota::action_executor {

using confidence_ledger::PerEntityProbabilities;
using sro_query_builder::SRO_sentence_schema_class;

// Schema after schema: subjects, objects, attributes (each with a
// "match_probability" above 0), then the unmatched terms and, for a schema
// whose command has no WHERE clause, the modifier-consumed terms as 0 records.
// Each record is {"svo_name", "schema_name", "schema_label",
// "match_probability"}; the probability keeps its kind (0 stays an integer).
// A schema without its subject, object or attribute list throws
// std::invalid_argument.
PerEntityProbabilities _extract_per_entity_probabilities(
    const std::vector<SRO_sentence_schema_class>& SRO_sentence_schemas_for_one_sentence);

// Adds a 0 record for each content word the interpretation left unused (a
// filter value that matched nothing, as in "suppliers in Atlantis"), unless a
// record's term already holds the word: an answer that ignored a word of the
// ask must not count as fully understood.
void add_unused_word_records(PerEntityProbabilities& records, const std::vector<std::string>& unused_words);

// True when the command, upper-cased, holds "WHERE" anywhere (no parsing).
bool composed_command_has_where_clause(const SRO_sentence_schema_class& sro_schema);

// True keeps an empty native "query" result as the answer: the native
// confidence reaches get_zero_row_delegation_max_confidence, no term went
// unaccounted for (no 0 record), and every word of every consumed term occurs
// in its schema's command (lower case, as a substring).
bool native_zero_row_result_is_trustworthy(
    const std::vector<SRO_sentence_schema_class>& SRO_sentence_schemas_for_one_sentence,
    double SRO_to_SVO_match_probability);

}  // namespace zembrota::action_executor
