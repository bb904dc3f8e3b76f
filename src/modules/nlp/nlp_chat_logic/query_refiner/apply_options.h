// Apply options: follow-up asks that change the ordering, grouping or filters
// of the previous sentence's query without rewriting it. Only the constants
// the query driver needs are here so far.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zembrota::query_refiner {

// Each apply option action and the sentence-schema option it replaces, in
// this order: "apply_order" -> "order", "apply_group" -> "group",
// "apply_filter" -> "filter".
const std::vector<std::pair<std::string, std::string>>& APPLY_OPTION_OF_ACTION();

// Exact, case-sensitive membership among the keys of APPLY_OPTION_OF_ACTION.
bool is_apply_option_action(std::string_view action);

}  // namespace zembrota::query_refiner
