/*
 * Looks an action name up in one fixed table of pairs; the membership test goes through the same
 * lookup, so the two cannot disagree.
 */
#include "modules/nlp/native_road/sro_query_builder/apply_option_actions.h"

namespace zembrota::sro_query_builder {

const std::vector<std::pair<std::string, std::string>>& APPLY_OPTION_OF_ACTION() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::pair<std::string, std::string>> options = {
      {"apply_order", "order"}, {"apply_group", "group"}, {"apply_filter", "filter"}};
  return options;
}

std::optional<std::string> apply_option_of(std::string_view action) {
  for (const auto& [key, option] : APPLY_OPTION_OF_ACTION())
    if (key == action) return option;
  return std::nullopt;
}

bool is_apply_option_action(std::string_view action) { return apply_option_of(action).has_value(); }

}  // namespace zembrota::sro_query_builder
