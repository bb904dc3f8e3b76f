/*
 * Looks up a colour name by scanning COLOR_MAP front to back, giving an empty view when no entry
 * equals it.
 */
#include "modules/nlp/platform/data_substrate/constants.h"

#include <algorithm>

namespace zembrota::data_substrate {

std::string_view color_code(std::string_view color_name) {
  const auto* it =
      std::find_if(COLOR_MAP.begin(), COLOR_MAP.end(), [&](const auto& entry) { return entry.first == color_name; });
  return it == COLOR_MAP.end() ? std::string_view{} : it->second;
}

}  // namespace zembrota::data_substrate
