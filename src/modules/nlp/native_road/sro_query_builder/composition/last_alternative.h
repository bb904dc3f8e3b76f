// "either 5 points, or 2 points and 6 hours": a condition written after
// "and" right after the last of two alternatives written whole belongs to
// that alternative alone (see reading/alternatives.h). The conditions
// composed join it to the alternatives as a whole, "(points = 5 OR points
// = 2) AND hours = 6"; here it moves into the last one: "points = 5 OR
// (points = 2 AND hours = 6)".
#pragma once

#include <optional>
#include <string_view>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder {

// `where` with the condition moved into the last alternative, when the ask
// writes one and the conditions hold the alternatives' values in one chain
// of OR and the condition's value in a condition joined to it by AND; none
// otherwise (SQL commands only).
std::optional<query::Condition> with_the_last_alternative_condition(const ConversionState& state,
                                                                    std::string_view executable_command_type,
                                                                    const std::optional<query::Condition>& where);

}  // namespace zembrota::sro_query_builder
