// Values of a column whose rows fall on both sides of two bounds: "the
// clubs with both riders past 40 and riders under 20", "the hull colours
// with boats over 9 metres and boats under 5 metres". No
// one row is over the upper bound and under the lower one, so the two
// comparisons, joined by "and", are said of the rows of each value of the
// column the ask lists: a value is kept when one of its rows is over the one
// bound and one is under the other. Grouped by the listed column, its
// highest value says the first and its lowest the second.
#pragma once

#include <optional>
#include <string_view>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder {

struct BothBoundsKept {
  std::optional<query::Condition> where;  // the other conditions of the ask
  query::Column compared;                 // the column the bounds compare
  query::Column listed;                   // the column whose values are kept
  query::Condition having;                // its groups' highest and lowest
};

// The split, when `where` compares one column of numbers with an upper
// bound and a lower bound no row meets together (the composer writes them
// as alternatives), the ask joins the two by "and", and it lists another
// column of the compared rows' table that is not their key. None otherwise
// (SQL commands only).
std::optional<BothBoundsKept> with_both_bounds_kept(const ConversionState& state, std::string_view executable_command_type,
                                                   const ElementList& attributes,
                                                   const std::optional<query::Condition>& where);

}  // namespace zembrota::sro_query_builder
