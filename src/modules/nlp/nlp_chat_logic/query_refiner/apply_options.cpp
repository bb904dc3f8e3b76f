/*
 * Holds a fixed, ordered table of actions and the options they stand for, built on first use, and
 * tests an action against its keys by linear search.
 */
#include "modules/nlp/nlp_chat_logic/query_refiner/apply_options.h"

namespace zembrota::query_refiner {

const std::vector<std::pair<std::string, std::string>>& APPLY_OPTION_OF_ACTION() {
  static const std::vector<std::pair<std::string, std::string>> options = {
      {"apply_order", "order"}, {"apply_group", "group"}, {"apply_filter", "filter"}};
  return options;
}

bool is_apply_option_action(std::string_view action) {
  for (const auto& [key, option] : APPLY_OPTION_OF_ACTION())
    if (key == action) return true;
  return false;
}

}  // namespace zembrota::query_refiner
