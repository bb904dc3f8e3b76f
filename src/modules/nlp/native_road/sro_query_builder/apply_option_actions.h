// The names of the apply option actions: follow-up asks that change only the
// ordering, the grouping or the filters of the previous sentence's query
// ("Order the descending total amount"). The builder answers them on the
// previous sentence's database; the query refiner rewrites their schemas.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zembrota::sro_query_builder {

// Each apply option action and the sentence-schema option it replaces, in
// this order: "apply_order" -> "order", "apply_group" -> "group",
// "apply_filter" -> "filter".
const std::vector<std::pair<std::string, std::string>>& APPLY_OPTION_OF_ACTION();
// The option an apply option action replaces ("order", "group", "filter"), or none.
std::optional<std::string> apply_option_of(std::string_view action);
// Exact, case-sensitive membership among the keys of APPLY_OPTION_OF_ACTION.
bool is_apply_option_action(std::string_view action);

}  // namespace zembrota::sro_query_builder
