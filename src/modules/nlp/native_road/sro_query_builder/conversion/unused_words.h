// The content words of an ask that its sentence schemas leave unused, and what
// they cost the interpretation's match probability.
//
// A value word that names no stored value ("customers from Atlantis") stays a
// modifier of its entity type and yields no condition: the answer would list
// every customer as if the ask had been answered. Such words are reported
// with the answer, and the interpretation is not rated as a confident one.
#pragma once

#include <memory>

#include "modules/nlp/native_road/sro_query_builder/query/query.h"

#include "modules/nlp/native_road/sro_query_builder/reading/ask_reading.h"

#include <cstddef>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"

namespace zembrota::sro_query_builder {

// The columns read as keeping how many did what a verb of the ask says (see
// ConversionState::stored_counts), by their database names.
std::vector<query::Column> stored_count_columns(const ConversionState& state);

// The words those columns were read from, where a statement uses the column.
std::vector<std::string> words_read_as_stored_counts(
    const ConversionState& state, const std::vector<std::shared_ptr<const query::TypedQuery>>& statements);

// The words of the ends of the ask's phrases of order ("oldest" and "newest"
// of "from oldest to newest"), when a statement orders its rows: they say
// the order's direction, no extreme.
std::vector<std::string> words_of_order_phrases(
    const ConversionState& state, const std::vector<std::shared_ptr<const query::TypedQuery>>& statements);

// The words, in the order the schemas hold them and each once, of the
// entity types' modifier groups and of the unmatched sentence terms that are
// content words (a letter, no function word, no keyword of the vocabulary, no
// name of the schema, no date or period) and that no element uses: no
// attribute record compares or names them and no admissible value of their
// entity type is them.
std::vector<std::string> unused_content_words(const ConversionState& state,
                                              const std::vector<SRO_sentence_schema_class>& schemas);

// The reading of the sentence being converted, read once per parse and
// shared by the steps that ask for it (a reading is a few kilobytes of words
// and constructs: the steps of one conversion ask for it several times).
std::shared_ptr<const reading::AskReading> sentence_reading(const ConversionState& state);

// What a statement seeded from earlier sentences drops of their statements
// that no element of theirs carries (a condition a construct made, a row
// limit), as parts left unaccounted; empty when it keeps all.
std::vector<std::string> earlier_conditions_dropped(const ConversionState& state,
                                                    const std::vector<SRO_sentence_schema_class>& schemas);

// The parts of the ask the schemas' statements do not account for (see
// accounting/ask_accounting.h and accounting/demands_met.h): phrases asking
// for a construct the statement lacks, words naming what it does not touch,
// values it should not compare, tables no word names, demands of the
// reading left unmet. Empty when no statement was composed. The words read
// by a verb's link or a column's kind go to `read_by_constructs` when given.
std::vector<std::string> unaccounted_ask_parts(const ConversionState& state,
                                               const std::vector<SRO_sentence_schema_class>& schemas,
                                               std::vector<std::string>* read_by_constructs = nullptr);

// True when the word names a table or a column of the candidate's schema as
// a person reads their names ("runners" of a table tblRunner, "ages" of a
// column RunnerAge; see accounting/schema_naming.h).
bool names_an_element_of_the_schema(const ConversionState& state, const std::string& word);

// True when the command writes the number as a number of its own: not as
// part of a longer one ("10" in "100"), nor as one the composer writes itself
// (the precision and scale of a rounded summary, "DECIMAL(38, 10)), 2)").
bool command_writes_number(const std::string& command, const std::string& number);

// The rule: each unused content word halves the probability, and with any
// unused word it is at most 50, below the driver's default threshold (70)
// and below the confidence the answering process accepts (0.55), so that
// other candidate databases and other answering methods still get their turn.
double match_probability_with_unused_words(double probability, std::size_t unused_words);

}  // namespace zembrota::sro_query_builder
