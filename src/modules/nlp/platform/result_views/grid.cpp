#include "modules/nlp/platform/result_views/grid.h"

namespace zembrota::result_views {

std::pair<std::int64_t, std::int64_t> pn_position_within_table_with_max_columns(
    std::int64_t element_sequence, std::optional<std::int64_t> max_columns) {
  const std::int64_t m = max_columns.value_or(0) == 0 ? 2 : *max_columns;
  // Floor division and a remainder of the divisor's sign, so that the pair
  // stays within the grid whatever the signs.
  std::int64_t q = element_sequence / m;
  std::int64_t r = element_sequence % m;
  if (r != 0 && ((r < 0) != (m < 0))) {
    r += m;
    --q;
  }
  return {q + 1, r + 1};
}

}  // namespace zembrota::result_views
