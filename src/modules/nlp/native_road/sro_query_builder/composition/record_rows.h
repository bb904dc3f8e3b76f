// Which entity types of a composed statement keep one row per record in its
// join. A table joined along a many-to-one relation read from its many side
// (each flight to its one depot) adds no rows: every record of the
// starting table still shows once, so its rows can be counted as records
// even when no single column tells them apart (a key of several columns).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"

namespace zembrota::sro_query_builder {

// The entity types (of the relation entries' subjects and objects) from
// which every table of `from_tables` is reached along relations that lead
// to one record each. Empty when the relations do not say (no cardinality
// known) or some table is reached otherwise.
std::set<std::string> entity_types_kept_one_row_per_record(const ConversionState& state,
                                                           const ElementList& relation_entries,
                                                           const std::vector<std::string>& from_tables);

}  // namespace zembrota::sro_query_builder
