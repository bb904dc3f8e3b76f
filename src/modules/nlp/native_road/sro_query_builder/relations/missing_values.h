// Values the ask says its records lack: "which riders have no email?",
// "members without a phone", "¿qué socios no tienen teléfono?", "staff
// whose manager is unknown". A word of the vocabulary's "missing" rows
// before a column's noun (over a verb of having: "do not have", "no
// tienen") or after it (over a copula: "is unknown") says the column holds
// no value: NULL, or an empty text where the column keeps those. A noun
// that names a table is no column's ("no orders": related rows that do not
// exist), and a negation before a comparison or a state is theirs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder {

// Reads the values the sentence says the records of the entity types lack
// into state.missing_values (each column once), and takes the attribute
// each names out of `attributes`: the column is the condition's, not one
// more to show.
void read_missing_values(ConversionState& state, const std::vector<std::string>& entity_type_names,
                         ElementList& attributes);

// The condition of a missing value on its column, as the statement names
// the column.
query::Filter missing_value_filter(const ConversionState::MissingValue& missing, std::string table,
                                   std::string column);

// The words of the missing values whose condition the statements hold;
// those of a value no statement holds are left unread.
std::vector<std::string> missing_value_words(const ConversionState& state,
                                             const std::vector<std::shared_ptr<const query::TypedQuery>>& statements);

}  // namespace zembrota::sro_query_builder
