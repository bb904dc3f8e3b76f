// "the number of operators with more than 10 trips": the records a count
// condition keeps are counted themselves when the words of the grouped
// records ask for their number. The grouped query becomes a derived table
// and its rows are counted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "modules/nlp/native_road/sro_query_builder/composition/composition.h"
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"

namespace zembrota::sro_query_builder {

struct KeptGroupsCount {
  std::string label;  // of the count
  SelectItemLabels labels;
};

// The count of the groups of a query whose groups a count condition keeps,
// when one of the grouped entity types carries a count of its own ("number
// of", "how many"); none otherwise.
std::optional<KeptGroupsCount> count_of_the_kept_groups(const ConversionState& state,
                                                        std::string_view executable_command_type,
                                                        const ElementList& groups);

}  // namespace zembrota::sro_query_builder
