// "how many times was <a title> rented": the times something happened to a
// record are the rows of another table that refer to it, the table whose
// name the ask's verb forms ("rentals" of "rented", "screenings" of
// "screened"). A count composed of the record's own rows (one, whatever
// happened to it) counts those rows instead, joined to the record.
#pragma once

#include <optional>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder {

// The query counting the rows that refer to the record the ask counts the
// times of; none where the ask counts no times, the query is no count of
// one table's records held to a value, or not exactly one referring table
// has a name the verb forms.
std::optional<query::TypedQuery> with_the_times_of_the_record(const ConversionState& state,
                                                              const query::TypedQuery& typed);

}  // namespace zembrota::sro_query_builder
