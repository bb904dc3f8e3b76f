// The sentence a conversion reads, as the accounting of the ask reads it:
// its words, and which tables and columns of the candidate's schema they name.
#pragma once

#include <memory>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder {

// Each token of the sentence's parse with its lemma, part of speech and tag,
// quoted runs marked; the sentence's words without a parse when it has none.
std::vector<accounting::AskToken> sentence_ask_tokens(const ConversionState& state);

// The naming of the candidate's schema (kept while its tables live); null
// without an attribute table.
std::shared_ptr<const accounting::SchemaNaming> sentence_schema_naming(const ConversionState& state);

// A relation of the schema read from its many side: the column of the
// referring table and the one it refers to, by the names the statement uses.
struct TableLink {
  query::Column from, to;
};
std::vector<TableLink> table_links(const Frame& relations, const accounting::SchemaNaming& naming);

// Whether a relation of the candidate's schema has the column `referring`
// refer to `referred` (its many side to its one side), by the names the
// statement uses.
bool refers_to(const ConversionState& state, const query::Column& referring, const query::Column& referred);

}  // namespace zembrota::sro_query_builder
