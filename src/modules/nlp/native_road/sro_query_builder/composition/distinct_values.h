// Each value once: "the different countries of the performers" (SELECT
// DISTINCT), "how many distinct nationalities" (COUNT(DISTINCT ...)). A word
// of keyword type "distinct_modifier" among an attribute's modifier words
// asks for it.
#pragma once

#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/composition/clause_state.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"

namespace zembrota::sro_query_builder {

// True when one of the attribute's modifier words asks for each value once.
// False for any other element.
bool asks_for_distinct_values(const ConversionState& state, const Element& element);

// True when the select list shows distinct values: an attribute of the
// entries asks for them, no element of the sentence names a summary function
// (`entries`: its attribute, subject and object entries), and the sentence
// has no groups. Then the rows are the attributes' distinct values, and
// entity types are not shown by their title columns (the records are not
// asked for).
bool shows_distinct_values(const ConversionState& state, const std::vector<const ElementList*>& entries,
                           const ElementList& groups);

// "Which specialties are there?", "Show all the job titles.", "¿Qué colores hay?":
// the ask names columns and no table, which only keeps their values; the
// rows are the values, each once. True when attributes are shown as they
// are (no condition, no summary), every entity type is an owner they brought
// in and no word of the ask names it, and nothing groups or orders the rows.
// Other tables may keep the rows by a value they hold ("which makers built
// the freight lifts", a kind's description), joined to the owners alone.
bool lists_the_values_of_columns_alone(const ConversionState& state, const ElementList& subjects,
                                       const ElementList& objects, const ElementList& relations,
                                       const ElementList& attributes, const ElementList& orders,
                                       const ElementList& groups);

// Under SELECT DISTINCT, an attribute that asks for no distinct values of
// its own and carries a condition ("performers above age 20") is compared, not
// shown: its values would make the rows distinct pairs.
bool only_compared_beside_distinct_values(const ConversionState& state, const Element& element);

// A count of the attribute's values counts each value once.
void count_distinct_values(SummaryDecision& summary);

// "how many tutors do the pupils have" over a column tutor of the pupils: the
// noun counted names a column that is neither its table's key nor its
// title, a value kept in many rows, so the count is of its values, each
// once. False for a count of the times something happened, for a column
// that tells the records apart (counting it counts them), and within groups.
bool counts_the_values_a_column_keeps(const ConversionState& state, const Element& element,
                                      const SummaryDecision& summary, const ElementList& groups);

}  // namespace zembrota::sro_query_builder
