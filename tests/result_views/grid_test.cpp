// Grid positions of cards and charts.
#include <gtest/gtest.h>

#include "modules/nlp/platform/result_views/grid.h"

namespace zembrota::result_views {
namespace {

struct GridCase {
  std::int64_t sequence;
  std::optional<std::int64_t> columns;
  std::int64_t row, column;
};

TEST(GridPosition, RowsAndColumnsCountFromOne) {
  const GridCase cases[] = {
      {0, 2, 1, 1}, {1, 2, 1, 2}, {2, 2, 2, 1}, {3, 2, 2, 2},
      {5, std::nullopt, 3, 2},  // no width means 2
      {4, 0, 3, 1},             // 0 means 2
      {3, 3, 2, 1}, {8, 3, 3, 3}, {0, 1, 1, 1}, {7, 1, 8, 1},
      {-1, 2, 0, 2},            // floor division, remainder in range
  };
  for (const auto& c : cases) {
    const auto [row, column] = pn_position_within_table_with_max_columns(c.sequence, c.columns);
    EXPECT_EQ(row, c.row) << c.sequence;
    EXPECT_EQ(column, c.column) << c.sequence;
  }
}

}  // namespace
}  // namespace zembrota::result_views
