// Conditions on the counts of grouped records ("the carriers that have at
// least 10 flights"): an entity type counted per group whose modifier groups
// hold a comparison of vocabulary terms and a number ("larger", "equal",
// "10") keeps the groups whose count compares so, as a HAVING condition.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/composition/clause_state.h"
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"

namespace zembrota::sro_query_builder {

// The conditions of the entries' counted entity types on their counts; none
// when there are none. The count is the one its select item writes
// (`aggregated`), of the record's key; an entity type with no single key
// column whose records each show in one row of the join (`counted_by_rows`)
// counts the rows. SQL only.
std::vector<query::Condition> count_conditions(const ConversionState& state, std::string_view executable_command_type,
                                               const std::vector<const ElementList*>& entries,
                                               const Frame& schema_entity_types,
                                               const AggregatedSelectElements& aggregated,
                                               const std::set<std::string>& counted_by_rows = {});

}  // namespace zembrota::sro_query_builder
