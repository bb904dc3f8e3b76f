// "Which roles have no staff member? Give the role descriptions.": a
// follow-up that says what to show of the records the sentence before it
// answered with. Its own statement, built from the elements seeded from the
// earlier one, can lose what the earlier statement kept those records by (a
// block of missing related rows, the top of a measure); the earlier
// statement itself, showing the columns the follow-up names as well, keeps
// them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"

namespace zembrota::sro_query_builder {

// The earlier statement showing the columns of `follow_up` too, where every
// column `follow_up` shows is a column of a table whose records the earlier
// statement shows, `follow_up` summarises, groups and limits nothing, and
// keeps its rows by nothing but links and the earlier statement's own
// conditions; none otherwise.
std::optional<query::TypedQuery> earlier_rows_showing(const query::TypedQuery& earlier,
                                                      const query::TypedQuery& follow_up);

// The schemas with their one statement put in the place of the earlier
// statement the conversion was seeded with, showing what the follow-up's
// statement shows (see earlier_rows_showing); none where there is no single
// seeded statement, no single statement, or no such rows.
std::optional<std::vector<SRO_sentence_schema_class>> schemas_on_the_earlier_rows(
    const ConversionState& state, const std::vector<SRO_sentence_schema_class>& schemas);

// `unaccounted`, an accounting of the follow-up on those schemas, without
// what the reading of the sentence before accounted for: the tables the
// earlier statement reads (the words that named them are that sentence's).
void drop_what_the_earlier_reading_accounted_for(const ConversionState& state, std::vector<std::string>& unaccounted);

}  // namespace zembrota::sro_query_builder
