// Tables joined for nothing the rows do not hold already. A statement that
// joins the rows of a table to the one record each refers to ("the bus of
// each trip", "the hint of each use of a hint") drops the rows whose
// reference is NULL or names no record, and its answer then looks right
// while it is not. When the record joined is read for nothing but its key,
// which the referring rows hold already ("how many different bus ids the
// trips show", "the number of hints each booking used"), the reference is
// read in its place and the record's table is not joined.
#pragma once

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder {

// Leaves out of `rows` (and of the blocks of related rows its conditions
// hold) every table joined along one reference alone and read only for the
// key that reference names. A table grouped by, read by a summary of its
// own rows or named by any other condition stays joined.
void leave_out_records_joined_for_their_key(const ConversionState& state, query::Query& rows);

}  // namespace zembrota::sro_query_builder
