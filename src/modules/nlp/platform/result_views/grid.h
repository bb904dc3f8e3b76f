// Places the n-th element of a sequence in a grid of a given width: the answer
// cards of a page and the charts of one figure are laid out this way.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace zembrota::result_views {

// (row, column), both counted from 1, of the element with the 0-based ordinal
// `element_sequence` in a grid of `max_columns` columns; no value or 0 columns
// count as 2: ordinal 3 of 2 columns is (2, 2), ordinal 5 of none is (3, 2).
// A negative ordinal or width follows floor division, like every other caller
// of this grid arithmetic expects.
std::pair<std::int64_t, std::int64_t> pn_position_within_table_with_max_columns(
    std::int64_t element_sequence, std::optional<std::int64_t> max_columns);

}  // namespace zembrota::result_views
