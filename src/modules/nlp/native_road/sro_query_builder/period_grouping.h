// Breaking figures down by a period ("how many orders per month", "ventas
// mensuales"): the grouping is carried by the date attribute's record as one
// modifier group, which the query composition writes as the period of the
// column (select item, GROUP BY and ORDER BY) and the WHERE clause leaves
// alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/platform/data_substrate/dates.h"

namespace zembrota::sro_query_builder {

// The unit a modifier group asks to group by: a group word ("per", "each",
// "by", "por", "cada", any group word of the vocabulary) followed by a unit
// noun ("month", "mes"), or a unit adjective alone ("monthly", "mensual").
// None for any other group ("this month" is a period, not a grouping).
std::optional<data_substrate::PeriodUnit> period_grouping_of_group(std::string_view locale,
                                                                   const SynonymsTable& synonyms_df,
                                                                   const std::vector<std::string>& words);

// The unit the attribute's modifier groups ask to group it by; none when no
// group asks for one.
std::optional<data_substrate::PeriodUnit> grouping_period_of(const ConversionState& state,
                                                             const schema_attribute_class& attribute);

// The modifier list without the groups that ask for a period grouping (null
// stays null): what a condition on the attribute reads.
ModifierListPtr without_period_groupings(const ConversionState& state, const ModifierListPtr& modifiers);

}  // namespace zembrota::sro_query_builder
